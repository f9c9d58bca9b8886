#pragma once

// The picture window: the camera shown in the main window, live and small,
// in a window of its own beside the main window. It streams only while a
// person can see it: hidden, minimised, closed, with the main window in the
// tray or while the camera list is read again, the camera is let go at once,
// so Tavelo never holds a camera that a call or a recorder needs.

#include "camera/CameraResult.h"
#include "ui/PictureCapture.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QWidget>

class QToolButton;

namespace tavelo {

class CameraControl;
struct WindowState;

// The window itself: the picture fitted to it, or a line saying why there is none.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* mainWindow);

    void showPicture(const QImage& image);
    // No picture, the text instead.
    void showText(const QString& text);
    const QImage& picture() const { return m_picture; }
    const QString& text() const { return m_text; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
    QString m_text;
};

class PictureWindow : public QObject {
    Q_OBJECT
public:
    // mainWindow: the window whose camera is shown and beside which this one
    // opens; button: the tool bar's picture button.
    PictureWindow(QWidget& mainWindow, QToolButton& button, WindowState& state, CameraControl& camera);
    ~PictureWindow() override;

    // The button or the shortcut: open or close the window.
    void toggle();
    // The main window shows another camera.
    void followCamera();

    // While the camera list is read again (start-up, refresh, a camera
    // plugged in or out) the camera is let go; the pass's end shows the
    // camera shown then, and hides the button where the stack cannot stream.
    class ListPass {
    public:
        explicit ListPass(PictureWindow& window);
        ~ListPass();
        ListPass(const ListPass&) = delete;
        ListPass& operator=(const ListPass&) = delete;

    private:
        PictureWindow& m_window;
    };

    static const QString kBusyText;
    static const QString kGoneText;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setOpen(bool open);
    void storeOpen();
    // Shows the window where a person can see it (the main window is shown).
    void showView();
    // Whether a person can see the picture now.
    bool seen() const;
    // Streams when the window is seen and nothing stands in the way; lets the camera go otherwise.
    void update();
    void startStream();
    void release();
    void streamEnded(const PictureStatus& status);
    void showStatus(const PictureStatus& status);
    void retry();

    QWidget& m_mainWindow;
    QToolButton& m_button;
    WindowState& m_state;
    CameraControl& m_camera;
    PictureView* m_view = nullptr; // a child window of the main window, deleted with it
    PictureCapture m_capture;
    bool m_open = false;         // the person wants the window (stored)
    int m_listPasses = 0;        // camera list passes running
    bool m_placed = false;       // put beside the main window once
    bool m_stateRead = false;    // the stored state read (at the first camera list pass)
    bool m_waitForRetry = false; // busy or gone: tried again when shown again or clicked
};

} // namespace tavelo
