/*
 * Helpers shared by the window's parts: a control's tag and its count of paint freezes are kept as
 * dynamic properties, its opacity as a graphics effect, and controls are found by object name. As
 * these values sit on the widget itself, separate callers see the same state without a table of
 * their own. The two label classes override Qt's event handlers to cut long text and to report
 * clicks.
 */
#include "ui/Widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QVariant>

namespace tavelo {

QString propertyName(PropNo no) {
    // The entry is used at once, so no must be in the catalogue. The name is copied by its length
    // and needs no terminating null.
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

int tagOf(const QObject* object) {
    return object ? object->property("tag").toInt() : 0;
}

void setTag(QObject* object, int tag) {
    if (object)
        object->setProperty("tag", tag);
}

double opacityOf(const QWidget* widget) {
    if (!widget)
        return 1.0;
    // An effect of another kind fails the cast and counts as fully opaque.
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setOpacity(QWidget* widget, double opacity) {
    if (!widget)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // Full opacity removes the effect rather than setting it to 1, so the widget paints directly
    // again.
    if (opacity >= 1.0) {
        if (effect)
            widget->setGraphicsEffect(nullptr); // deletes the effect
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

QObject* findControl(const QObject* root, const QString& name) {
    if (!root)
        return nullptr;
    // Searches the whole subtree, without root itself. The first match wins, so findControlAs
    // gives nullptr when that match has another type.
    for (QObject* child : root->findChildren<QObject*>()) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

void setTimerInterval(QTimer* timer, int milliseconds) {
    if (!timer)
        return;
    if (milliseconds <= 0) {
        timer->stop();
        return;
    }
    timer->start(milliseconds);
}

namespace {

// The freezes a widget is under, and whether its own painting was off before the first.
constexpr const char* kFreezeCount = "tavelo.paintFreezes";
constexpr const char* kFreezeFoundOff = "tavelo.paintFreezeFoundOff";

} // namespace

PaintFreeze::PaintFreeze(QWidget* widget) : m_widget(widget) {
    // Nested freezes share this count: two take it to 1 and 2, their ends to 1 and 0.
    const int count = widget->property(kFreezeCount).toInt();
    if (count == 0) {
        // The attribute tells of the widget's own switch; updatesEnabled() is also false under a
        // frozen parent, which would leave this widget off afterwards.
        widget->setProperty(kFreezeFoundOff, widget->testAttribute(Qt::WA_ForceUpdatesDisabled));
        widget->setUpdatesEnabled(false);
    }
    widget->setProperty(kFreezeCount, count + 1);
}

void PaintFreeze::end() {
    if (!m_widget)
        return;
    QWidget* widget = m_widget;
    // Cleared first, so the destructor after an explicit end() does not count down twice.
    m_widget = nullptr;
    const int count = widget->property(kFreezeCount).toInt() - 1;
    widget->setProperty(kFreezeCount, count > 0 ? QVariant(count) : QVariant());
    // A widget whose own painting was on gets it back; while its window is
    // still frozen it then paints again with the window.
    if (count <= 0 && !widget->property(kFreezeFoundOff).toBool())
        widget->setUpdatesEnabled(true);
}

namespace {
// Used for both the fit test and the painting, so the two agree on the width.
QRect textArea(const QLabel& label) {
    const int m = label.margin();
    return label.contentsRect().adjusted(m, m, -m, -m);
}
} // namespace

bool ElidedLabel::elided() const {
    return fontMetrics().horizontalAdvance(text()) > textArea(*this).width();
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    if (!elided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = textArea(*this);
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // Without a tool tip of its own the label shows its whole text as one
    // while the text is cut.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (elided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, so dragging off the label before
    // letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace tavelo
