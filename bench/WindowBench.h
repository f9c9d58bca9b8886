#pragma once

// The window benchmarks' process set-up once QApplication exists: no program
// arguments, the facade on Qt's event loop, every message answered.

#include "camera/CameraControl.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QTimer>

#include <iostream>

#include <string>
#include <vector>

namespace tavelo::bench {

// Shows the camera named camera in the window; false (and a line on standard
// error) when the cameras of file list none of that name.
inline bool showCamera(MainWindow& form, const char* camera, const char* file) {
    const int index = form.ui.cameraCombo->findText(QString::fromLatin1(camera));
    if (index < 0) {
        std::cerr << "no camera named " << camera << " in " << file << "\n";
        return false;
    }
    form.ui.cameraCombo->setCurrentIndex(index);
    return true;
}

// One tick of a timer the bench runs in its place: what its timeout reaches runs.
inline void fire(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
}

inline void prepareWindowProcess(CameraControl& facade) {
    setProgramArgs(std::vector<std::string>{});
    installFacadeHooks(facade);
    Dialogs::setResponder([](Dialogs::Kind, const QString&) { return true; });
}

} // namespace tavelo::bench
