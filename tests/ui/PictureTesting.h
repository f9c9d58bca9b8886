#pragma once

// What the picture window shows, measured: the window found under the main
// window, the mean luminance and colour shares of what it paints on screen.

#include "ScreenCheck.h"
#include "ui/MainWindow.h"
#include "ui/PictureWindow.h"

#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace tavelo::test {

// Shown, raised and (where the platform does so) made the active window.
inline void showActive(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window); // a window the platform does not activate still takes keys
}

// Keys pressed in that window, as the window system hands them to it.
inline void pressIn(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

inline PictureView* pictureViewOf(const MainWindow& form) {
    return form.findChild<PictureView*>(QStringLiteral("pictureWindow"));
}

// The screen's pixels of the picture window, the picture's part only (the
// picture is fitted to the window, keeping its shape, centred).
inline QImage pictureOnScreen(PictureView* view) {
    const QImage screen = painted(view);
    const QImage& picture = view->picture();
    if (picture.isNull())
        return screen;
    const QSize fitted = picture.size().scaled(view->size(), Qt::KeepAspectRatio);
    const QRect inside(QPoint((view->width() - fitted.width()) / 2, (view->height() - fitted.height()) / 2), fitted);
    const qreal ratio = screen.devicePixelRatio();
    return screen.copy(QRect(inside.topLeft() * ratio, inside.size() * ratio).adjusted(2, 2, -2, -2));
}

inline double meanLuma(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            sum += qGray(image.pixel(x, y));
    return sum / ((image.height() + 1) / 2 * ((image.width() + 1) / 2));
}

// The share of the pixels of the upper part for which test holds.
inline double shareOf(const QImage& image, const std::function<bool(QRgb)>& test, double upper = 0.4) {
    int hits = 0;
    int all = 0;
    for (int y = 0; y < image.height() * upper; y += 2)
        for (int x = 0; x < image.width(); x += 2, ++all)
            hits += test(image.pixel(x, y)) ? 1 : 0;
    return all ? static_cast<double>(hits) / all : 0;
}

} // namespace tavelo::test
