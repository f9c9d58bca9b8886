#include "ui/PictureCapture.h"

#include "ui/PictureDecoder.h"

#include <QSocketNotifier>
#include <QTimer>

namespace tavelo {

namespace {
// Frames closer together than this are taken from the camera and dropped
// undecoded: at most fifteen a second are shown, with room for a camera's
// own jitter.
constexpr qint64 kShortestGapMs = 55;
} // namespace

PictureCapture::PictureCapture(QObject* parent) : QObject(parent) {}

PictureCapture::~PictureCapture() {
    stop();
}

PictureStatus PictureCapture::start(std::unique_ptr<PictureStream> stream) {
    stop();
    if (!stream)
        return PictureStatus::failed("the camera cannot show a picture");
    const PictureStatus started = stream->start();
    if (!started.ok())
        return started; // the stream let go of the camera itself
    m_stream = std::move(stream);
    m_sinceShown.invalidate();
    if (const int handle = m_stream->frameHandle(); handle >= 0) {
        m_notifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PictureCapture::takeFrame);
    } else {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        connect(m_timer, &QTimer::timeout, this, &PictureCapture::takeFrame);
        m_timer->start(static_cast<int>(m_stream->frameInterval().count()));
        QTimer::singleShot(0, this, &PictureCapture::takeFrame); // the first picture at once
    }
    return {};
}

void PictureCapture::stop() {
    // The notifier goes before the descriptor it watches is closed.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_stream.reset();
}

QString PictureCapture::formatText() const {
    if (!m_stream)
        return {};
    return QStringLiteral("%1 %2×%3")
        .arg(QString::fromLatin1(encodingName(m_stream->encoding())))
        .arg(m_stream->width())
        .arg(m_stream->height());
}

void PictureCapture::takeFrame() {
    if (!m_stream)
        return;
    QImage image;
    const bool due = !m_sinceShown.isValid() || m_sinceShown.elapsed() >= kShortestGapMs;
    const PictureStatus status = m_stream->takeFrame([&](const PictureFrame& frame) {
        if (due)
            image = decodePicture(frame);
    });
    if (!status.ok()) {
        stop();
        emit ended(status);
        return;
    }
    if (image.isNull())
        return;
    m_sinceShown.start();
    emit pictureReady(image);
}

} // namespace tavelo
