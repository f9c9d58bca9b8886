#include "camera/CameraControl.h"
#include "system/ProgramArgs.h"
#include "ui/FacadeHooks.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    tavelo::setProgramArgs(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavelo");
    tavelo::installFacadeHooks();

    tavelo::InitCameraList();
    QMainWindow window;
    window.setWindowTitle("Tavelo 7.4.3");
    auto* list = new QListWidget(&window);
    for (int i = 0; i < tavelo::GetCameraCount(); ++i)
        list->addItem(QString::fromStdString(tavelo::GetCameraIdentity(i, 1)));
    window.setCentralWidget(list);
    window.resize(455, 604);
    window.show();
    const int code = QApplication::exec();
    tavelo::FreeCameraComponent();
    return code;
}
