/*
 * Reads and changes small pieces of state that Qt stores on the controls themselves: the tag as a
 * dynamic property, the opacity as a graphics effect. Nothing is kept here, so a getter reads back
 * what its setter left on the object.
 */
#include "ui/Widgets.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QTimer>
#include <QVariant>

namespace tavelo {

int tagOf(const QObject* object) { return object ? object->property("tag").toInt() : 0; }

void setTag(QObject* object, int tag) {
    if (object)
        object->setProperty("tag", tag);
}

double opacityOf(const QWidget* widget) {
    if (!widget)
        return 1.0;
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setOpacity(QWidget* widget, double opacity) {
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr); // deletes the effect
        return;
    }
    // Later calls find this effect and just change its opacity.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

QObject* findControl(const QObject* root, const QString& name) {
    if (!root)
        return nullptr;
    for (QObject* child : root->findChildren<QObject*>()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

void setTimerInterval(QTimer* timer, int milliseconds) {
    if (!timer)
        return;
    // Qt fires a timer of interval 0 on every pass of the event loop, so zero has to stop it
    // explicitly.
    if (milliseconds <= 0) {
        timer->stop();
        return;
    }
    timer->start(milliseconds);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label is no click, so dragging off it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace tavelo
