// The command-line branch of the start-up pass: "-help", "-file:" and
// "-silent", the application of a profile file, and the exit codes a script
// reads in silent mode.

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileEngine.h"
#include "profiles/StartupSteps.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/WindowApplyHost.h"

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

void MainWindow::runCommandLine() {
    m_commandLineCamera = -1;
    const auto branch = readCommandLine(programArgs());
    if (branch.help)
        m_state.applyCommandLineFile = false;
    if (branch.applyFile) {
        m_state.applyCommandLineFile = true;
        m_commandLineFile = QString::fromStdString(branch.fileName);
    }
    for (const auto& line : branch.logLines)
        addLogLine(QString::fromStdString(line));
    if (branch.silent) {
        m_state.silent = true;
        hide();
    }
    if (branch.showLog)
        ui.logPanel->show();
    if (m_state.applyCommandLineFile) {
        applyCommandLineFile(m_commandLineFile);
        ui.logPanel->show();
    }
}

void MainWindow::applyCommandLineFile(const QString& fileName) {
    WindowApplyHost host(*this);
    // In silent mode this ends the program with the script's exit code.
    const ProfileFileResult result = applyCommandLineProfile(m_facade, fileName.toStdString(), m_state.silent, host);
    // Outside silent mode a camera failure stops the apply and is shown; the
    // window goes on as usual.
    if (showCameraFailure(result.failure))
        return;
    if (result.outcome != ProfileFileOutcome::Applied)
        return;
    // A script's run ends once the start-up pass is over and the event loop runs.
    if (m_state.silent)
        exitFromEventLoop(appliedExitCode(result));
    // The autoload step of this pass leaves this camera as the file set it.
    m_commandLineCamera = result.camera;
    fillCameraList();
    rebuildRows(QStringLiteral("LoadParamFile"));
}

} // namespace tavelo
