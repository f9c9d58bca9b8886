#pragma once

// The window benchmarks' process set-up once QApplication exists: no program
// arguments, the facade on Qt's event loop, every message answered.

#include "camera/CameraControl.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"

#include <string>
#include <vector>

namespace tavelo::bench {

inline void prepareWindowProcess(CameraControl& facade) {
    setProgramArgs(std::vector<std::string>{});
    installFacadeHooks(facade);
    Dialogs::setResponder([](Dialogs::Kind, const QString&) { return true; });
}

} // namespace tavelo::bench
