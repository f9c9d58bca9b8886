#include "ui/FacadeHooks.h"

#include "camera/CameraControl.h"

#include <QCoreApplication>
#include <QThread>

namespace tavelo {

void installFacadeHooks() {
    auto& facade = cameraControl();
    facade.setProcessMessagesHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    facade.setSleepHook([](std::chrono::milliseconds ms) { QThread::msleep(static_cast<unsigned long>(ms.count())); });
}

} // namespace tavelo
