/*
 * Keeps the wish to have the picture window open (m_open) apart from whether it is on screen, and
 * holds the camera only while the picture can be seen. Window events, camera changes, clicks and
 * list passes adjust a few flags and then call update(), which starts or releases the stream; some
 * release it directly. A failed stream sets m_waitForRetry, which holds off further starts until
 * something clears it. Decoded pictures go straight from the capture to the view by signal.
 */
#include "ui/PictureWindow.h"

#include "camera/CameraControl.h"
#include "profiles/SettingsFile.h"
#include "ui/Icons.h"
#include "ui/WindowState.h"

#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>
#include <QWindowStateChangeEvent>

namespace tavelo {

const QString PictureWindow::kBusyText =
    QStringLiteral("The camera is in use by another program.\nClick here to try again.");
const QString PictureWindow::kGoneText =
    QStringLiteral("The camera is no longer available.\nIts picture comes back when it is plugged in again.");

namespace {
const QKeySequence kShortcut(Qt::CTRL | Qt::Key_P);
} // namespace

// ---- PictureView

PictureView::PictureView(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window) {
    setObjectName(QStringLiteral("pictureWindow"));
    setWindowTitle(QStringLiteral("Picture"));
    setWindowIcon(applicationIcon());
    // Qt no longer clears the background, so paintEvent() must fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 120);
    resize(480, 360);
}

// Picture and text replace each other, so paintEvent() need only test the picture.
void PictureView::showPicture(const QImage& image) {
    m_picture = image;
    m_text.clear();
    update();
}

void PictureView::showText(const QString& text) {
    m_picture = QImage();
    m_text = text;
    update();
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(32, 32, 32));
    if (!m_picture.isNull()) {
        // A 640×480 picture in a 480×300 view becomes 400×300, with 40 pixels of background on
        // either side.
        const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_picture);
        return;
    }
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // A button let go outside the view does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

// ---- PictureWindow

PictureWindow::PictureWindow(QWidget& mainWindow, QToolButton& button, WindowState& state, CameraControl& camera)
    : m_mainWindow(mainWindow), m_button(button), m_state(state), m_camera(camera) {
    m_view = new PictureView(&mainWindow);
    // Both windows are watched from eventFilter(), which is where showing, hiding and minimising
    // start or stop the stream.
    m_view->installEventFilter(this);
    m_mainWindow.installEventFilter(this);
    connect(&m_button, &QToolButton::clicked, this, [this] { toggle(); });
    for (QWidget* window : {&m_mainWindow, static_cast<QWidget*>(m_view)}) {
        // A QShortcut works by default only while its own window is active, so each window gets
        // one.
        auto* shortcut = new QShortcut(kShortcut, window);
        connect(shortcut, &QShortcut::activated, this, [this] { toggle(); });
    }
    connect(m_view, &PictureView::clicked, this, [this] { retry(); });
    connect(&m_capture, &PictureCapture::pictureReady, m_view, &PictureView::showPicture);
    connect(&m_capture, &PictureCapture::ended, this, [this](const PictureStatus& status) { streamEnded(status); });
}

PictureWindow::~PictureWindow() {
    // The main window and its child view are both still used here, so this object must be
    // destroyed before them.
    m_capture.stop();
    m_mainWindow.removeEventFilter(this);
    if (m_view)
        m_view->removeEventFilter(this);
}

void PictureWindow::toggle() {
    if (m_camera.streamsPictures()) // no picture, no window (the button is hidden then)
        setOpen(!m_open);
}

void PictureWindow::showView() {
    // Returning here loses nothing: m_open stays set, and the main window's next show or restore
    // calls this again.
    if (!m_camera.streamsPictures() || !m_mainWindow.isVisible() || m_mainWindow.isMinimized())
        return;
    if (!m_placed) { // beside the main window, the first time
        m_placed = true;
        const QRect main = m_mainWindow.frameGeometry();
        // Later openings keep the place the user gave the window. A main window with left edge 100
        // and width 800 has right() 899, so the view starts at 907.
        m_view->move(main.right() + 8, main.top());
    }
    m_view->show();
}

void PictureWindow::setOpen(bool open) {
    m_open = open;
    // setChecked() does not emit clicked, so this does not lead back into toggle().
    m_button.setChecked(open);
    storeOpen();
    if (!open) {
        // No stream call is needed in this method: hiding and showing the view send events on
        // which eventFilter() releases the camera or calls update().
        m_view->hide();
        return;
    }
    showView();
    m_view->raise();
}

void PictureWindow::storeOpen() {
    // A settings file that cannot be written keeps the state for this run;
    // the window's own settings report such a file when they are written.
    (void)writePictureWindowOpen(m_open);
}

bool PictureWindow::seen() const {
    // Qt counts a minimised window as visible, hence the separate tests.
    return m_open && m_view->isVisible() && !m_view->isMinimized() && m_mainWindow.isVisible() &&
           !m_mainWindow.isMinimized();
}

void PictureWindow::followCamera() {
    // The end of the running list pass calls update() with the camera shown then.
    if (m_listPasses > 0)
        return;
    // update() leaves a running stream alone, so the old camera's stream has to be stopped first.
    release();
    m_waitForRetry = false;
    update();
}

void PictureWindow::retry() {
    // A click on a live picture changes nothing; it counts only after a failure.
    if (!m_waitForRetry)
        return;
    m_waitForRetry = false;
    update();
}

void PictureWindow::update() {
    const bool camera = m_state.cameraCount > 0;
    const QString name =
        camera ? QString::fromStdString(m_camera.cameraIdentity(m_state.activeCamera, CameraIdentity::FriendlyName))
               : QString();
    m_view->setWindowTitle(name.isEmpty() ? QStringLiteral("Picture") : QStringLiteral("Picture - ") + name);
    // This test precedes the ones below, so an unseen window gives up the camera even when a
    // stream is running or a retry is pending.
    if (!seen() || m_listPasses > 0) {
        release();
        return;
    }
    // Makes repeated calls harmless: a live stream is not restarted and a failed one is not
    // reopened on every event.
    if (m_capture.running() || m_waitForRetry)
        return;
    if (!camera) {
        m_view->showText(QStringLiteral("No camera to show."));
        return;
    }
    startStream();
}

void PictureWindow::startStream() {
    m_view->unsetCursor();
    // A failed start is only returned, not signalled through ended, so it is shown here. After a
    // good start the view keeps its old content until the first picture arrives.
    const PictureStatus status = m_capture.start(m_camera.openPictureStream(m_state.activeCamera));
    // Read after the start; on a failure it is empty and so clears the old tool tip.
    m_view->setToolTip(m_capture.formatText()); // "YUYV 320×240": what the camera sends
    if (!status.ok())
        showStatus(status);
}

void PictureWindow::release() {
    // Leaves m_waitForRetry and the view's content as they are; stopping twice does no harm.
    m_capture.stop();
}

void PictureWindow::streamEnded(const PictureStatus& status) {
    // The capture has already let the camera go before it emits ended.
    showStatus(status);
}

void PictureWindow::showStatus(const PictureStatus& status) {
    if (!status.ok())
        m_view->setCursor(Qt::PointingHandCursor); // a click tries again
    switch (status.kind) {
    case PictureStatus::Kind::Ok:
        return;
    case PictureStatus::Kind::Busy:
        m_waitForRetry = true;
        m_view->showText(kBusyText);
        return;
    case PictureStatus::Kind::Gone:
        // Besides a click, the end of a list pass clears this flag, so a camera plugged in again
        // is tried without one.
        m_waitForRetry = true;
        m_view->showText(kGoneText);
        return;
    case PictureStatus::Kind::Failed:
        m_waitForRetry = true;
        m_view->showText(QStringLiteral("The camera's picture cannot be shown: %1.\nClick here to try again.")
                             .arg(QString::fromStdString(status.message)));
        return;
    }
}

bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_view) {
        switch (type) {
        case QEvent::Close:
            // Closed by its own title bar: closed for good, until opened again.
            if (m_open) {
                // Only closing the view clears the wish here; with m_open false, the main window's
                // next show does not bring it back.
                m_open = false;
                m_button.setChecked(false);
                storeOpen();
            }
            release();
            break;
        case QEvent::Show:
            m_waitForRetry = false; // shown again: try the camera again
            update();
            break;
        case QEvent::Hide:
            release();
            break;
        case QEvent::WindowStateChange:
            // Minimising keeps the flag and update() releases the camera; restoring or maximising
            // also tries a failed camera again.
            if (!m_view->isMinimized())
                m_waitForRetry = false;
            update();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched == &m_mainWindow) {
        switch (type) {
        case QEvent::Hide: // the tray, the end of the program
            // m_open stays set, so the view returns with the main window.
            m_view->hide();
            break;
        case QEvent::Show:
            if (m_open)
                showView();
            break;
        case QEvent::WindowStateChange:
            if (m_mainWindow.isMinimized())
                m_view->hide();
            else if (m_open)
                showView();
            break;
        default:
            break;
        }
    }
    // False lets the event go on to its window; this filter only observes.
    return false;
}

// ---- ListPass

PictureWindow::ListPass::ListPass(PictureWindow& window) : m_window(window) {
    // Passes may nest: the first one (count 0 to 1) releases the camera, and only the last to end
    // (1 to 0) goes on to update().
    if (m_window.m_listPasses++ == 0)
        m_window.release();
}

PictureWindow::ListPass::~ListPass() {
    if (--m_window.m_listPasses > 0)
        return;
    // The stored state, read with the settings of the first pass (the program's start).
    if (!m_window.m_stateRead) {
        m_window.m_stateRead = true;
        // Sets only the wish; the view itself appears on the main window's show event.
        m_window.m_open = readPictureWindowOpen();
        m_window.m_button.setChecked(m_window.m_open);
    }
    m_window.m_button.setVisible(m_window.m_camera.streamsPictures());
    if (!m_window.m_camera.streamsPictures() && m_window.m_open)
        m_window.m_view->hide();
    // The list has just been read anew, so an earlier failure no longer holds back a start.
    m_window.m_waitForRetry = false;
    m_window.update();
}

} // namespace tavelo
