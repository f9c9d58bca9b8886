#pragma once

// The live picture's frames on Qt's event loop: a started stream is waited
// on through its descriptor (a socket notifier) or, for a stream that makes
// its frames when asked, a timer at its frame rate; each frame is decoded and
// handed on, at most fifteen a second. Nothing runs while no stream does.

#include "camera/PictureStream.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <memory>

class QSocketNotifier;
class QTimer;

namespace tavelo {

class PictureCapture : public QObject {
    Q_OBJECT
public:
    explicit PictureCapture(QObject* parent = nullptr);
    ~PictureCapture() override;

    // Starts stream; on a failure the stream is let go again and the status
    // says why. A capture already running stops first.
    PictureStatus start(std::unique_ptr<PictureStream> stream);
    // Lets the camera go at once.
    void stop();
    bool running() const { return m_stream != nullptr; }
    // "YUYV 320×240": the format of the stream running; empty when none runs.
    QString formatText() const;

signals:
    void pictureReady(const QImage& image);
    // The stream ended by itself (the camera gone, a driver failure); the
    // camera has been let go.
    void ended(const tavelo::PictureStatus& status);

private:
    void takeFrame();

    std::unique_ptr<PictureStream> m_stream;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_sinceShown;
};

} // namespace tavelo
