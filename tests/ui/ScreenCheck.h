#pragma once

// What a person sees of a window on the offscreen platform: the part of the
// window's backing store a widget covers, compared with what the widget
// itself would paint now.

#include <QImage>
#include <QWidget>

namespace tavelo::test {

// The screen's pixels where the widget is, from its window's backing store.
QImage onScreen(const QWidget* widget);
// What the window paints now where the widget is, in the screen image's format.
QImage painted(QWidget* widget);
// Whether the screen shows what the widget paints now.
bool screenShowsCurrent(QWidget* widget);
// The number of distinct colours of the image: 1 for a blank panel.
int colourCount(const QImage& image);

} // namespace tavelo::test
