/*
 * Plain Qt version: it has no launch token to offer and ignores one passed in.
 */
#include "desktop/WindowActivation.h"

#include <QWidget>

namespace tavelo {

QString launchActivationToken() {
    return {};
}

void bringWindowForward(QWidget& window, const QString&) {
    window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace tavelo
