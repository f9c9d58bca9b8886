#pragma once

// What a window test on cameras other than the simulated ones (fake V4L2
// cameras, the umockdev webcam) runs in: a private home, no simulated
// cameras named, no program arguments, every question answered yes. Made in
// a test's init() and dropped in its cleanup().

#include "PrivateHome.h"
#include "ScopedEnv.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"

#include <string>
#include <vector>

namespace tavelo::test {

class RealCameraHome {
public:
    RealCameraHome() {
        m_home.setIn(m_env);
        m_env.unset("TAVELO_SIM_CAMERAS");
        setProgramArgs(std::vector<std::string>{});
        Dialogs::setResponder([](Dialogs::Kind, const QString&) { return true; });
    }
    ~RealCameraHome() { Dialogs::setResponder({}); }
    RealCameraHome(const RealCameraHome&) = delete;
    RealCameraHome& operator=(const RealCameraHome&) = delete;

private:
    PrivateHome m_home;
    ScopedEnv m_env; // ends before the home it points into
};

} // namespace tavelo::test
