#include "ui/FacadeHooks.h"

#include "camera/CameraControl.h"
#include "ui/WindowApplyHost.h"

#include <QCoreApplication>

namespace tavelo {

void installFacadeHooks(CameraControl& facade) {
    facade.setProcessMessagesHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    // The waits drivers need after a switch to AUTO keep the window painting and answering.
    facade.setSleepHook([](std::chrono::milliseconds ms) { waitKeepingWindowAlive(ms); });
}

} // namespace tavelo
