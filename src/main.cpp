// The program's start. A script's "-silent -file:<profile>", "--help" and
// "--version" run here on the core alone; every other start loads the window
// module.

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
#include "profiles/ScriptRun.h"
#include "system/ProgramArgs.h"
#include "system/WindowModule.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    tavelo::setProgramArgs(argc, argv);
    if (tavelo::firstTwoArgsEqual("--version")) {
        std::printf("%s\n", tavelo::versionLine("tavelo").c_str());
        return 0;
    }
    // "-help" also opens the window with the help in its log; "--help" only prints it.
    if (tavelo::firstTwoArgsEqual("--help")) {
        std::fputs(tavelo::commandLineUsage().c_str(), stdout);
        return 0;
    }
    // It runs beside a running instance, and a signal ends it at once: it has
    // no settings of its own to write.
    if (tavelo::ScriptRun::requested()) {
        tavelo::CameraControl facade;
        return tavelo::ScriptRun(facade).run();
    }
    return tavelo::runWindowModule(argc, argv);
}
