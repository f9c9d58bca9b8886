#pragma once

// Small widget helpers of the window: the property name controls are named
// after, the tag every control carries, the opacity of a row, look-up by object name without regard to case, and a
// label that can be clicked.

#include "camera/Catalogue.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;
class QTimer;

namespace tavelo {

// The camera list's entries show a label ("Twin Cam (2)"); this role holds
// the camera's name, which profiles, hotkeys, autoload and the keypad
// exchange use.
inline constexpr int CameraNameRole = Qt::UserRole;

// The catalogue name of a property ("Brightness"), which also names the
// controls of its row ("BrightnessSlider").
QString propertyName(PropNo no);

// The integer tag of a control (a dynamic property "tag"; 0 when unset).
int tagOf(const QObject* object);
void setTag(QObject* object, int tag);

// Opacity of a widget, drawn with an opacity effect; 1 when none is set.
double opacityOf(const QWidget* widget);
void setOpacity(QWidget* widget, double opacity);

// The descendant of root with this object name, compared without regard to
// case; nullptr when there is none.
QObject* findControl(const QObject* root, const QString& name);
template <typename T> T* findControlAs(const QObject* root, const QString& name) {
    return qobject_cast<T*>(findControl(root, name));
}

// Interval 0 stops the timer; any other interval (re)starts it.
void setTimerInterval(QTimer* timer, int milliseconds);

// No repaint of a widget until the freeze ends (at the end of its scope, or
// earlier by end()). Freezes nest, in any order of ending: the widget counts
// the freezes it is under and paints again when the last of them ends, and
// only if its own painting was on before the first. A widget's freeze inside
// its window's leaves the window's to the window's freeze.
class PaintFreeze {
public:
    explicit PaintFreeze(QWidget* widget);
    ~PaintFreeze() { end(); }
    PaintFreeze(const PaintFreeze&) = delete;
    PaintFreeze& operator=(const PaintFreeze&) = delete;
    void end();

private:
    QPointer<QWidget> m_widget;
};

// A one-line label whose text, when it does not fit, is shown elided in the
// middle and whole as its tool tip. text() is always the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Whether the whole text does not fit the label.
    bool elided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A picture or text that reacts to a click (lock images, links, pictures).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace tavelo
