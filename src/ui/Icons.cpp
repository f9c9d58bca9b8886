#include "ui/Icons.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QString>

#include <utility>

// The pictures are compiled into the window's static library, whose resources
// must be registered by hand (outside any namespace).
static void registerPictures() {
    Q_INIT_RESOURCE(tavelo);
}

namespace tavelo {

namespace {

// Our own picture, its drawing read now.
QIcon loadedOwnIcon(const char* name) {
    static const bool registered = (registerPictures(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(name));
}

// A theme icon (or, without a theme name, our own picture) looked up when it
// is first drawn or asked about, not when the button is built: a picture out
// of sight at start-up (a panel, a menu) costs nothing until it is shown.
class ThemeIconOnFirstUse : public QIconEngine {
public:
    ThemeIconOnFirstUse(QString themeName, const char* fallback)
        : m_themeName(std::move(themeName)), m_fallback(fallback) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("ThemeIconOnFirstUse"); }
    QIconEngine* clone() const override { return new ThemeIconOnFirstUse(*this); }

private:
    const QIcon& icon() {
        if (!m_looked) {
            m_icon = m_themeName.isEmpty() ? loadedOwnIcon(m_fallback)
                                           : QIcon::fromTheme(m_themeName, loadedOwnIcon(m_fallback));
            m_looked = true;
        }
        return m_icon;
    }

    QString m_themeName;
    const char* m_fallback;
    QIcon m_icon;
    bool m_looked = false;
};

} // namespace

QIcon themedIcon(const char* themeName, const char* fallback) {
    return QIcon(new ThemeIconOnFirstUse(QString::fromLatin1(themeName ? themeName : ""), fallback));
}

QIcon ownIcon(const char* name) {
    return themedIcon(nullptr, name);
}

QPixmap ownPixmap(const char* name, int width, int height) {
    // Drawn once per size: the rows' twenty padlocks are one picture.
    const QString key = QStringLiteral("tavelo:%1@%2x%3").arg(QString::fromLatin1(name)).arg(width).arg(height);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = loadedOwnIcon(name).pixmap(width, height);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

namespace {

// Gives its label the picture at the label's first Show event, then goes.
class PictureOnShow : public QObject {
public:
    PictureOnShow(QLabel* label, const char* name, int width, int height)
        : QObject(label), m_name(name), m_width(width), m_height(height) {
        label->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            static_cast<QLabel*>(watched)->setPixmap(ownPixmap(m_name, m_width, m_height));
            deleteLater();
        }
        return false;
    }

private:
    const char* m_name;
    int m_width;
    int m_height;
};

} // namespace

void setOwnPictureWhenShown(QLabel* label, const char* name, int width, int height) {
    if (label->isVisible())
        label->setPixmap(ownPixmap(name, width, height));
    else
        new PictureOnShow(label, name, width, height);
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
