// The command-line branch of the start-up pass: "-help", "-file:" and
// "-silent", the application of a profile file, and the exit codes a script
// reads in silent mode.

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileEngine.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/WindowApplyHost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace tavelo {

namespace {

// Ends the program at once with a script's exit code: no further step, no
// settings written.
[[noreturn]] void endAtOnce(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Ends the program with code once control is back in its event loop. The
// request is queued; start-up lets pending events run in between its steps
// (the autoload step among them), where no event loop is running yet and an
// exit would be lost, so there the request is queued again.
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
    ProfileFileResult result;
    try {
        result = tavelo::applyProfileFile(cameraControl(), fileName.toStdString(), m_state.silent, host);
    } catch (const std::exception& e) {
        // Outside silent mode a driver error stops the application here and
        // is shown; the window goes on as usual.
        Dialogs::showMessage(this, QString::fromStdString(e.what()));
        return;
    }
    if (m_state.silent) {
        switch (result.outcome) {
        case ProfileFileOutcome::FileNotFound:
        case ProfileFileOutcome::FileUnreadable:
            endAtOnce(exitcode::FileNotFound);
        case ProfileFileOutcome::NoIdentityKeys:
            endAtOnce(exitcode::NoIdentityKeys);
        case ProfileFileOutcome::NoMatchingCamera:
            // Also the answer when no camera is attached at all.
            std::fprintf(stderr, "Tavelo: No camera found that matches file data (name or id)\n");
            endAtOnce(exitcode::NoMatchingCamera);
        case ProfileFileOutcome::Applied: {
            // Ends once the start-up pass is over and the event loop runs.
            exitFromEventLoop(result.hadErrors ? exitcode::AppliedWithErrors : exitcode::Applied);
            break;
        }
        }
    }
    if (result.outcome != ProfileFileOutcome::Applied)
        return;
    // The autoload step of this pass leaves this camera as the file set it.
    m_commandLineCamera = result.camera;
    fillCameraList(QStringLiteral("LoadParamFile"));
    rebuildRows(QStringLiteral("LoadParamFile"));
}

} // namespace tavelo
