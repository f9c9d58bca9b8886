#pragma once

// Closing the window by hand: with "Never exit" on (and a tray to go to) the
// window goes to the tray instead, an open camera settings dialog holds it
// open, and cameras with unsaved settings are named in a question.

#include <QString>

#include <vector>

class QWidget;

namespace tavelo {

class DesktopIntegration;
struct MainWindowUi;
struct WindowState;

class CloseQuery {
public:
    // stackName: the camera system's name, as the dialog's button says it.
    CloseQuery(QWidget& window, const MainWindowUi& ui, const WindowState& state, DesktopIntegration& desktop,
               QString stackName);

    // Whether the window may close now; false when it went to the tray or the user said No.
    bool allowsClose() const;

    // The question for the cameras with unsaved settings, in list order; empty for none.
    static QString question(const std::vector<QString>& unsavedCameras);

private:
    QWidget& m_window;
    const MainWindowUi& ui;
    const WindowState& m_state;
    DesktopIntegration& m_desktop;
    QString m_stackName;
};

} // namespace tavelo
