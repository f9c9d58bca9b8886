#pragma once

// The autoload step of every start-up pass: each camera gets its autoload
// profile, in list order, the way a user would load it.

#include "camera/Catalogue.h"

class QString;

namespace tavelo {

struct MainWindowUi;
class ProfileBar;
struct WindowState;

// What the autoload step asks of the window.
class AutoloadHost {
public:
    virtual ~AutoloadHost() = default;
    // Shows the camera selected in the camera list, its profiles listed.
    virtual void showSelectedCamera() = 0;
};

class Autoload {
public:
    Autoload(MainWindowUi& ui, WindowState& state, ProfileBar& profileBar, AutoloadHost& host);

    // Each camera's autoload profile, in list order, when "Autoload" is on.
    // keepCamera: the camera a command-line file was applied to in this
    // pass; it keeps the file's settings (-1: none).
    void run(CamIndex keepCamera);

private:
    void trace(const QString& text) const;

    MainWindowUi& m_ui;
    WindowState& m_state;
    ProfileBar& m_profileBar;
    AutoloadHost& m_host;
};

} // namespace tavelo
