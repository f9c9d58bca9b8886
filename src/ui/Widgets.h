#pragma once

// Small widget helpers of the window: the tag every control carries, the
// opacity of a row, look-up by object name without regard to case, and a
// label that can be clicked.

#include <QLabel>
#include <QString>

class QObject;
class QWidget;
class QTimer;

namespace tavelo {

// The camera list's entries show a label ("Twin Cam (2)"); this role holds
// the camera's name, which profiles, hotkeys, autoload and the keypad
// exchange use.
inline constexpr int CameraNameRole = Qt::UserRole;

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
