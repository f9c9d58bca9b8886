/*
 * Tells whether a widget's pixels on screen are up to date, by comparing a grab of the screen with
 * a fresh drawing of the same area. Both images are converted to RGB32, so a difference in format
 * or alpha cannot make them unequal.
 */
#include "ScreenCheck.h"

#include <QPixmap>
#include <QScreen>
#include <QSet>

namespace tavelo::test {

QImage onScreen(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    // The position is relative to the window, as grabWindow expects when given a window id.
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage painted(QWidget* widget) {
    // The window drawn anew over the widget's area: the widget with what
    // shows through it (its parents' backgrounds).
    QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// One attempt without waiting, so a test polls it until the repaint has arrived.
bool screenShowsCurrent(QWidget* widget) {
    const QImage screen = onScreen(widget);
    const QImage now = painted(widget);
    if (qEnvironmentVariableIsSet("TAVELO_TEST_IMAGES")) {
        const QString dir = qEnvironmentVariable("TAVELO_TEST_IMAGES");
        screen.save(dir + QStringLiteral("/screen-%1.png").arg(widget->objectName()));
        now.save(dir + QStringLiteral("/painted-%1.png").arg(widget->objectName()));
    }
    return screen == now;
}

// One flat colour gives 1, an empty image 0.
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

} // namespace tavelo::test
