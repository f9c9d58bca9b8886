// The window program: everything but a script's windowless apply, which the
// program's main runs without loading this module (and the UI toolkit).

#include "camera/CameraControl.h"
#include "desktop/SingleInstance.h"
#include "desktop/TerminationSignals.h"
#include "desktop/WindowActivation.h"
#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "profiles/ScriptRun.h"
#include "system/InstanceRole.h"
#include "system/PlatformHelp.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QThread>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <string>

// The module's entry, which the program's main looks up by this name.
extern "C" Q_DECL_EXPORT int tavelo_run_window(int argc, char* argv[]);

int tavelo_run_window(int argc, char* argv[]) {
    // This module keeps its own copy of the core's state.
    tavelo::setProgramArgs(argc, argv);
    const bool silent = tavelo::firstTwoArgsEqual("-silent");
    const bool display = tavelo::displayReachable();
    if (tavelo::readCommandLine(tavelo::programArgs()).help) {
        // The help goes to the terminal as well as into the window's log.
        std::fputs(tavelo::commandLineUsage().c_str(), stdout);
        std::fflush(stdout);
        // Without a display there is no window to show it in: the help is all.
        if (!silent && !display)
            return tavelo::exitcode::Applied;
    }
    if (!display) {
        // Scripts run from ssh, cron or a login script often have no display;
        // a hidden window needs none.
        if (silent) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else {
            std::fprintf(stderr,
                         "Tavelo: cannot open the window: %s (a script applies a profile without one: "
                         "tavelo -silent -file:PROFILE)\n",
                         tavelo::missingDisplayText().c_str());
            return tavelo::exitcode::NoDisplay;
        }
    }

    // Read before the UI toolkit takes the startup id out of the environment.
    const QString activationToken = tavelo::launchActivationToken();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelo"));
    QApplication::setDesktopFileName(QStringLiteral(TAVELO_DESKTOP_ID));
    // The desktop's icon theme first; where it has no icon, a common one, then our own pictures.
    tavelo::chooseIconThemes();
    QApplication::setWindowIcon(tavelo::applicationIcon());
    // The program's one camera facade; the window hands it to its parts.
    tavelo::CameraControl facade;
    tavelo::installFacadeHooks(facade);
    if (silent) {
        // Nobody is there to answer: messages go to standard error, questions are answered No.
        tavelo::Dialogs::setResponder([](tavelo::Dialogs::Kind kind, const QString& text) {
            std::fprintf(stderr, "Tavelo: %s\n", qPrintable(text));
            return kind == tavelo::Dialogs::Kind::Message;
        });
    }

    // One window per user and data folder: a second start brings the running
    // one forward and ends. Runs that apply a file or print help run on their own.
    std::unique_ptr<tavelo::SingleInstance> instance;
    if (tavelo::takesPartInSingleInstance(tavelo::programArgs())) {
        instance = std::make_unique<tavelo::SingleInstance>(
            tavelo::SingleInstance::serverNameFor(QString::fromStdString(tavelo::dataFolder().string())));
        instance->setActivationToken(activationToken);
        if (instance->claim() == tavelo::SingleInstance::Role::Second)
            return 0;
    }

    // Installed and connected before the window's start-up pass: an end asked
    // for while start-up runs (its profile loads process events) is kept and
    // carried out once the window is built.
    tavelo::TerminationSignals termination;
    tavelo::MainWindow* window = nullptr;
    bool endRequested = false;
    // Logout, kill and service managers end the program as "Exit Tavelo" does.
    QObject::connect(&termination, &tavelo::TerminationSignals::terminationRequested, &termination,
                     [&window, &endRequested] {
                         if (window) {
                             window->desktop().exitProgram();
                             return;
                         }
                         endRequested = true;
                         // A message box shown during start-up returns now.
                         if (QThread::currentThread()->loopLevel() > 0)
                             QCoreApplication::exit(0);
                     });
    tavelo::MainWindow form(facade);
    window = &form;
    if (endRequested) {
        form.desktop().exitProgram();
        return 0;
    }
    if (instance)
        QObject::connect(instance.get(), &tavelo::SingleInstance::activationRequested, &form,
                         [&form](const QString& token) { form.desktop().bringToFront(token); });
    form.desktop().showAtStart();
    const int exitCode = QApplication::exec();
    // An end asked for while a dialog was open lets the camera go only now.
    facade.freeDeviceLayer();
    return exitCode;
}
