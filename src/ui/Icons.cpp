#include "ui/Icons.h"

#include <QDir>
#include <QFileInfo>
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

namespace {

constexpr const char* kCommonTheme = "Adwaita";

bool themeInstalled(const QString& name) {
    for (const QString& folder : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral("/index.theme"))))
            return true;
    return false;
}

} // namespace

void chooseIconThemes() {
    const QString common = QString::fromLatin1(kCommonTheme);
    QIcon::setFallbackThemeName(common);
    // A desktop that names no theme leaves Qt on "hicolor", which holds only
    // programs' own icons and, without an up-to-date cache, is searched folder
    // by folder (hundreds of them) for every name it lacks. The common theme
    // goes on to hicolor itself, so taking it as the theme then shows the same
    // icons and finds them in its cache.
    const QString desktopTheme = QIcon::themeName();
    if ((desktopTheme.isEmpty() || desktopTheme == QLatin1String("hicolor")) && themeInstalled(common))
        QIcon::setThemeName(common);
}

QIcon applicationIcon() {
    return QIcon::fromTheme(QStringLiteral("tavelo"), ownIcon("tavelo.svg"));
}

} // namespace tavelo
