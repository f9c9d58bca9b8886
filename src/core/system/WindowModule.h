#pragma once

// The window and everything else that needs the UI toolkit live in a module
// of their own, loaded only when the program needs them: a script's
// windowless apply never loads the toolkit.

namespace tavelo {

// The module's entry point, exported under this name:
// int tavelo_run_window(int argc, char* argv[]).
inline constexpr const char* WindowModuleEntry = "tavelo_run_window";
using WindowModuleMain = int (*)(int argc, char* argv[]);

// Loads the window module (beside the program, else in the installed
// library folder) and runs it; answers its exit code, or 1 with a message on
// standard error when it cannot be loaded.
int runWindowModule(int argc, char* argv[]);

} // namespace tavelo
