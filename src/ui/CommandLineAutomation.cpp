// The command-line branch of the start-up pass: "-help", "-file:" and
// "-silent", the application of a profile file, and the exit codes a script
// reads in silent mode.

#include "ui/CommandLineAutomation.h"

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileEngine.h"
#include "profiles/StartupSteps.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowApplyHost.h"
#include "ui/WindowState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace tavelo {

namespace {

// Ends the program with code once control is back in its event loop. The
// start-up pass lets pending events run in between its steps (the autoload
// step among them), where no event loop is running yet and an exit would be
// lost, so there the request is queued again.
void exitFromEventLoop(int code) {
    QMetaObject::invokeMethod(
        qApp,
        [code] {
            if (QThread::currentThread()->loopLevel() == 0)
                exitFromEventLoop(code);
            else
                QCoreApplication::exit(code);
        },
        Qt::QueuedConnection);
}

} // namespace

CommandLineAutomation::CommandLineAutomation(QWidget& window, MainWindowUi& ui, WindowState& state,
                                             CameraControl& facade, LogPanel& log, CommandLineHost& host)
    : m_window(window), m_ui(ui), m_state(state), m_facade(facade), m_log(log), m_host(host) {}

void CommandLineAutomation::run() {
    m_appliedCamera = -1;
    const auto branch = readCommandLine(programArgs());
    if (branch.help)
        m_applyFile = false;
    if (branch.applyFile) {
        m_applyFile = true;
        m_fileName = QString::fromStdString(branch.fileName);
    }
    for (const auto& line : branch.logLines)
        m_log.addLogLine(QString::fromStdString(line));
    if (branch.silent) {
        m_state.silent = true;
        m_window.hide();
    }
    if (branch.showLog)
        m_log.show();
    if (m_applyFile) {
        applyFile(m_fileName);
        m_log.show();
    }
}

void CommandLineAutomation::applyFile(const QString& fileName) {
    WindowApplyHost host(m_ui, m_state, [this](const QString& line) { m_log.addLogLine(line); });
    // In silent mode this ends the program with the script's exit code.
    const ProfileFileResult result = applyCommandLineProfile(m_facade, fileName.toStdString(), m_state.silent, host);
    // Outside silent mode a camera failure stops the apply and is shown; the
    // window goes on as usual.
    if (m_host.showCameraFailure(result.failure))
        return;
    if (result.outcome != ProfileFileOutcome::Applied)
        return;
    // A script's run ends once the start-up pass is over and the event loop runs.
    if (m_state.silent)
        exitFromEventLoop(appliedExitCode(result));
    // The autoload step of this pass leaves this camera as the file set it.
    m_appliedCamera = result.camera;
    m_host.listCameras();
    m_host.showCameraInRows(QStringLiteral("LoadParamFile"));
}

} // namespace tavelo
