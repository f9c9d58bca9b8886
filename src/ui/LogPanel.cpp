/*
 * Shows time-stamped or plain text in a hidden-by-default frame that the user can drag by its own
 * surface. Both ways of adding text end in appendPlain, which also scrolls. A drag runs from press
 * through moves to release and shares the dragging flag and the grab point.
 */
#include "ui/LogPanel.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace tavelo {

LogPanel::LogPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("logPanel"));
    setGeometry(22, 96, 403, 299);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#LogPanel { background: #e9edf1; border: 1px solid #7f8c8d; }"));
    setCursor(Qt::SizeAllCursor);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("logMemo"));
    // Leaves a strip of 25 pixels on top for the close button and for dragging; at 403 by 299 the
    // memo gets 393 by 269.
    m_memo->setGeometry(5, 25, width() - 10, height() - 30);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setMaximumBlockCount(kMaxLines);
    m_memo->setCursor(Qt::IBeamCursor);
    QFont font = m_memo->font();
    font.setPointSize(8);
    m_memo->setFont(font);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("logCloseButton"));
    m_close->setGeometry(width() - 25, 2, 21, 21);
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::ArrowCursor);
    // CornerButton4Click
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

QString LogPanel::logLine(const QTime& time, const QString& text, const QLocale& locale) {
    // The long format may end in a time-zone name ("t"); a log line has none.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Turns a format such as "HH:mm:ss t" into "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    // Zero padding keeps the milliseconds at three digits: 7 ms after 14:05:09 gives "14:05:09.007
    // " before the text.
    return time.toString(format.trimmed()) + QLatin1Char('.') +
           QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0')) + QLatin1Char(' ') + text;
}

void LogPanel::addLogLine(const QString& text) {
    appendPlain(logLine(QTime::currentTime(), text));
}

void LogPanel::appendPlain(const QString& text) {
    m_memo->appendPlainText(text);
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

void LogPanel::mousePressEvent(QMouseEvent* event) {
    dragging = true;
    dragStartX = static_cast<float>(event->position().x());
    dragStartY = static_cast<float>(event->position().y());
    // Keeps moves and the release coming to the panel even when the pointer leaves it.
    grabMouse();
}

void LogPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging || !parentWidget())
        return;
    const int clientWidth = parentWidget()->width();
    const int clientHeight = parentWidget()->height();
    // Positions are relative to the panel, which moves along, so this is the distance still to go
    // from the grab point and dragStartX stays unchanged.
    const double dx = event->position().x() - dragStartX;
    const double dy = event->position().y() - dragStartY;
    int left = x();
    int top = y();
    const int newLeft = static_cast<int>(x() + dx);
    // A step out of range is dropped, not clamped, and each axis is judged alone. In a parent 439
    // wide, a panel 403 wide may have left from 3 to 33.
    if (newLeft >= 3 && newLeft + width() <= clientWidth - 3)
        left = newLeft;
    const int newTop = static_cast<int>(y() + dy);
    // Only the top 25 pixels have to stay above the parent's lower edge; the rest may hang below
    // it.
    if (newTop >= 3 && newTop <= clientHeight - 25)
        top = newTop;
    move(left, top);
}

void LogPanel::mouseReleaseEvent(QMouseEvent*) {
    dragging = false;
    releaseMouse();
}

} // namespace tavelo
