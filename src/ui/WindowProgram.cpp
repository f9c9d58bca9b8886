// The window program: everything but a script's windowless apply, which the
// program's main runs without loading this module (and the UI toolkit).

#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "system/InstanceRole.h"
#include "system/ProgramArgs.h"
#include "system/SingleInstance.h"
#include "system/TerminationSignals.h"
#include "system/WindowActivation.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"
#include "profiles/ScriptRun.h"

#include <QApplication>
#include <QIcon>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Whether a display server can be reached: a Wayland socket, or an X display
// whose local socket exists (a display on another host is taken as reachable).
bool displayReachable() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        fs::path socket = wayland;
        if (socket.is_relative()) {
            const char* runtime = std::getenv("XDG_RUNTIME_DIR");
            socket = fs::path(runtime ? runtime : "") / socket;
        }
        if (fs::exists(socket, ec))
            return true;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return false;
    const std::string name = display;
    if (name.front() != ':')
        return true;
    const std::string number = name.substr(1, name.find('.') - 1);
    return fs::exists("/tmp/.X11-unix/X" + number, ec);
}

} // namespace

// The module's entry, which the program's main looks up by this name.
extern "C" Q_DECL_EXPORT int tavelo_run_window(int argc, char* argv[]);

int tavelo_run_window(int argc, char* argv[]) {
    // This module keeps its own copy of the core's state.
    tavelo::setProgramArgs(argc, argv);
    const bool silent = tavelo::firstTwoArgsEqual("-silent");
    if (tavelo::readCommandLine(tavelo::programArgs()).help) {
        // The help goes to the terminal as well as into the window's log.
        const auto& lines = tavelo::commandLineHelpLines();
        for (auto line = lines.begin() + 1; line != lines.end(); ++line)
            std::printf("%s\n", line->c_str());
        std::fflush(stdout);
        // Without a display there is no window to show it in: the help is all.
        if (!silent && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !displayReachable())
            return 0;
    }
    // Scripts run from ssh, cron or a login script often have no display.
    if (silent && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !displayReachable())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Read before the UI toolkit takes the startup id out of the environment.
    const QString activationToken = tavelo::launchActivationToken();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelo"));
    QApplication::setDesktopFileName(QStringLiteral("tavelo"));
    // The desktop's icon theme first; where it has no icon, a common one, then our own pictures.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(tavelo::applicationIcon());
    tavelo::installFacadeHooks();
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

    // Installed before the window's start-up pass, so an end asked for during
    // it is carried out as soon as the event loop runs.
    tavelo::TerminationSignals termination;
    tavelo::MainWindow form;
    if (instance)
        QObject::connect(instance.get(), &tavelo::SingleInstance::activationRequested, &form,
                         [&form](const QString& token) { form.bringToFront(token); });
    // Logout, kill and service managers end the program as "Exit Tavelo" does.
    QObject::connect(&termination, &tavelo::TerminationSignals::terminationRequested, &form,
                     [&form] { form.exitProgram(); });
    form.showAtStart();
    return QApplication::exec();
}
