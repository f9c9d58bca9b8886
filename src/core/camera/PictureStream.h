#pragma once

// A camera's live picture, for the picture window: small frames while someone
// looks at them, nothing at all otherwise. A stack that can stream hands one
// out per bound camera (CaptureFilter::openPictureStream); the stream holds
// the camera only between start() and its end, and ending it (destroying the
// object) lets the camera go at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tavelo {

// One frame as the camera delivers it; the data lives only for the call that
// hands it over.
struct PictureFrame {
    enum class Encoding {
        Mjpeg, // one JPEG picture
        Yuyv,  // 4:2:2, Y0 U Y1 V per two pixels
        Rgb24, // R G B per pixel
    };
    Encoding encoding = Encoding::Rgb24;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0; // YUYV and RGB; 0 for MJPEG
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// What starting a stream or taking a frame came to.
struct PictureStatus {
    enum class Kind {
        Ok,
        Busy,   // another program streams from the camera
        Gone,   // the camera is unplugged
        Failed, // anything else; message says what
    };
    Kind kind = Kind::Ok;
    std::string message; // the driver's text for Failed

    bool ok() const { return kind == Kind::Ok; }
    static PictureStatus busy() { return {Kind::Busy, {}}; }
    static PictureStatus gone() { return {Kind::Gone, {}}; }
    static PictureStatus failed(std::string message) { return {Kind::Failed, std::move(message)}; }
};

class PictureStream {
public:
    virtual ~PictureStream() = default;

    // Takes the camera and starts the frames. Busy when another program holds
    // it; whatever was taken is let go again before this answers a failure.
    virtual PictureStatus start() = 0;
    // A descriptor that becomes readable when a frame is ready (or the camera
    // is gone); -1 for a stream that makes its frames when asked, which the
    // caller then asks every frameInterval().
    virtual int frameHandle() const { return -1; }
    virtual std::chrono::milliseconds frameInterval() const { return std::chrono::milliseconds(66); }
    // The frame that is ready, if any, handed to use (which must not keep the
    // data); Ok without a call when none is ready. Never waits.
    virtual PictureStatus takeFrame(const std::function<void(const PictureFrame&)>& use) = 0;
    // The format start() settled on, for texts ("YUYV 320×240").
    virtual PictureFrame::Encoding encoding() const = 0;
    virtual std::uint32_t width() const = 0;
    virtual std::uint32_t height() const = 0;
};

// "MJPEG", "YUYV", "RGB".
const char* encodingName(PictureFrame::Encoding encoding);

} // namespace tavelo
