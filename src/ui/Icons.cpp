#include "ui/Icons.h"

#include <QString>

// The pictures are compiled into the window's static library, whose resources
// must be registered by hand (outside any namespace).
static void registerPictures() {
    Q_INIT_RESOURCE(tavelo);
}

namespace tavelo {

QIcon ownIcon(const char* name) {
    static const bool registered = (registerPictures(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name));
}

QIcon themedIcon(const char* themeName, const char* fallback) {
    if (!themeName || !*themeName)
        return ownIcon(fallback);
    return QIcon::fromTheme(QString::fromLatin1(themeName), ownIcon(fallback));
}

QPixmap ownPixmap(const char* name, int width, int height) {
    return ownIcon(name).pixmap(width, height);
}

QIcon applicationIcon() {
    return QIcon::fromTheme(QStringLiteral("tavelo"), ownIcon("tavelo.svg"));
}

} // namespace tavelo
