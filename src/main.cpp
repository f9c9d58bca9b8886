// The program's start. A script's "-silent -file:<profile>" runs here on the
// core alone; every other start loads the window module.

#include "profiles/ScriptRun.h"
#include "system/ProgramArgs.h"
#include "system/WindowModule.h"

int main(int argc, char* argv[]) {
    tavelo::setProgramArgs(argc, argv);
    // It runs beside a running instance, and a signal ends it at once: it has
    // no settings of its own to write.
    if (tavelo::ScriptRun::requested())
        return tavelo::ScriptRun().run();
    return tavelo::runWindowModule(argc, argv);
}
