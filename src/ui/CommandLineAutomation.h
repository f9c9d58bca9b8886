#pragma once

// The command-line branch of the start-up pass: "-help", "-file:" and
// "-silent", the application of a profile file, and the exit codes a script
// reads in silent mode.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"

#include <QString>

class QWidget;

namespace tavelo {

class CameraControl;
class LogPanel;
struct MainWindowUi;
struct WindowState;

// What the command line asks of the window.
class CommandLineHost {
public:
    virtual ~CommandLineHost() = default;
    // The camera list read again (a file applied may change what a camera shows).
    virtual void listCameras() = 0;
    // The rows show again what the camera holds now.
    virtual void showCameraInRows(const QString& caller) = 0;
    // Shows a camera failure the way the window shows them; false when the
    // outcome is a success.
    virtual bool showCameraFailure(const CameraOutcome& outcome) = 0;
};

class CommandLineAutomation {
public:
    // window: hidden for "-silent", the parent of the message of a failed apply.
    CommandLineAutomation(QWidget& window, MainWindowUi& ui, WindowState& state, CameraControl& facade, LogPanel& log,
                          CommandLineHost& host);

    // Reads the program's arguments and carries them out: the log lines of
    // "-help", the window hidden for "-silent", the "-file:" profile applied.
    void run();
    // The camera the command-line file was applied to in this start-up pass
    // (-1: none); the autoload step leaves it as the file set it.
    CamIndex appliedCamera() const { return m_appliedCamera; }

private:
    void applyFile(const QString& fileName);

    QWidget& m_window;
    MainWindowUi& m_ui;
    WindowState& m_state;
    CameraControl& m_facade;
    LogPanel& m_log;
    CommandLineHost& m_host;
    // "-file:" names a profile file to apply, and its name.
    bool m_applyFile = false;
    QString m_fileName;
    CamIndex m_appliedCamera = -1;
};

} // namespace tavelo
