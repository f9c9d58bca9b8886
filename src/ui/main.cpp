#include "system/ProgramArgs.h"
#include "ui/FacadeHooks.h"
#include "ui/Icons.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    tavelo::setProgramArgs(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelo"));
    QApplication::setDesktopFileName(QStringLiteral("tavelo"));
    // The desktop's icon theme first; where it has no icon, a common one, then our own pictures.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(tavelo::applicationIcon());
    tavelo::installFacadeHooks();

    tavelo::TForm1 form;
    form.show();
    return QApplication::exec();
}
