// The command-line branch of the start-up pass: "-help", "-file:" and
// "-silent", the application of a profile file, and the exit codes a script
// reads in silent mode.

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileEngine.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/TForm1.h"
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

void TForm1::CommandLineBranch() {
    const auto branch = readCommandLine(programArgs());
    if (branch.help)
        Auto_Doit = false;
    if (branch.Auto_Doit) {
        Auto_Doit = true;
        m_commandLineFile = QString::fromStdString(branch.fileName);
    }
    for (const auto& line : branch.logLines)
        SetLastmessage(QString::fromStdString(line));
    if (branch.Auto_Silent) {
        Auto_Silent = true;
        hide();
    }
    if (branch.showLog)
        ui.logPanel->show();
    if (Auto_Doit) {
        LoadParamFile(m_commandLineFile);
        ui.logPanel->show();
    }
}

void TForm1::LoadParamFile(const QString& fileName) {
    WindowApplyHost host(*this);
    ParamFileResult result;
    try {
        result = tavelo::LoadParamFile(cameraControl(), fileName.toStdString(), Auto_Silent, host);
    } catch (const std::exception& e) {
        // Outside silent mode a driver error stops the application here and
        // is shown; the window goes on as usual.
        Dialogs::showMessage(this, QString::fromStdString(e.what()));
        return;
    }
    if (Auto_Silent) {
        switch (result.outcome) {
        case ParamFileOutcome::FileNotFound: endAtOnce(exitcode::FileNotFound);
        case ParamFileOutcome::NoIdentityKeys: endAtOnce(exitcode::NoIdentityKeys);
        case ParamFileOutcome::NoMatchingCamera: endAtOnce(exitcode::NoMatchingCamera);
        case ParamFileOutcome::Applied: {
            // Ends once the start-up pass is over and the event loop runs.
            exitFromEventLoop(result.hadErrors ? exitcode::AppliedWithErrors : exitcode::Applied);
            break;
        }
        }
    }
    if (result.outcome != ParamFileOutcome::Applied)
        return;
    FillCamList(QStringLiteral("LoadParamFile"));
    CreateUI(QStringLiteral("LoadParamFile"));
}

} // namespace tavelo
