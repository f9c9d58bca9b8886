#pragma once

// The floating log panel: the user-visible log of what the program did, and
// the drag handling that keeps the panel within the window.

#include <QFrame>
#include <QLocale>
#include <QString>
#include <QTime>

class QPlainTextEdit;
class QToolButton;

namespace tavelo {

class LogPanel : public QFrame {
    Q_OBJECT
public:
    // The log keeps its last lines only, so that a program running for days
    // (force mode logs every 400 ms) does not grow: the oldest line goes.
    static constexpr int kMaxLines = 1000;

    explicit LogPanel(QWidget* parent);

    QPlainTextEdit* memo() const { return m_memo; }

    // Appends one time-stamped line and scrolls to the end.
    void addLogLine(const QString& text);
    // Appends a line as it is, without time stamp.
    void appendPlain(const QString& text);

    // One log line as addLogLine writes it: the time in the locale's
    // long time format (without a time-zone part), ".", the milliseconds as
    // three digits, a space, the text.
    static QString logLine(const QTime& time, const QString& text, const QLocale& locale = QLocale::system());

    // The drag state.
    bool dragging = false;
    float dragStartX = 0;
    float dragStartY = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPlainTextEdit* m_memo;
    QToolButton* m_close;
};

} // namespace tavelo
