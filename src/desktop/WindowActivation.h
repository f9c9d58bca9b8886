#pragma once

// Bringing the program's window to the front when another start of the
// program asks for it: shown, out of the tray or the minimised state, raised
// and given the focus. The other start hands over the activation token its
// launcher gave it (XDG_ACTIVATION_TOKEN on Wayland, the startup id on X11),
// which lets a desktop that guards against focus stealing accept it. One
// implementation per platform.

#include <QString>

class QWidget;

namespace tavelo {

// The token this process was started with, read before the UI toolkit takes
// it out of the environment; empty when the launcher gave none.
QString launchActivationToken();

// Shows, restores, raises and activates the window.
void bringWindowForward(QWidget& window, const QString& activationToken);

} // namespace tavelo
