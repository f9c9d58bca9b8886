#pragma once

// The live picture of a V4L2 camera: a handle of its own on the node (a node
// can be opened many times, so the settings keep their handle), the smallest
// MJPEG or YUYV format of at least 320×240, a few memory-mapped buffers, and
// frames taken as the descriptor says they are ready. Ending the stream
// stops it, unmaps and frees the buffers and closes the handle at once.

#include "camera/PictureStream.h"
#include "camera/v4l2/V4l2Device.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavelo {

// The format a stream asks the camera for.
struct V4l2StreamFormat {
    std::uint32_t pixelFormat = 0; // V4L2_PIX_FMT_MJPEG or V4L2_PIX_FMT_YUYV
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The smallest size of at least 320×240 the camera offers in MJPEG or YUYV
// (YUYV where both offer it: no decoding to speak of); the largest of them
// when every size is smaller. Other formats are not shown. nullopt when the
// camera offers neither; error set to the errno when the camera could not be
// asked.
std::optional<V4l2StreamFormat> chooseStreamFormat(V4l2Device& device, int& error);

class V4l2PictureStream final : public PictureStream {
public:
    using NodeOpener = std::function<std::unique_ptr<V4l2Device>(int& error)>;
    explicit V4l2PictureStream(NodeOpener open);
    ~V4l2PictureStream() override;
    V4l2PictureStream(const V4l2PictureStream&) = delete;
    V4l2PictureStream& operator=(const V4l2PictureStream&) = delete;

    PictureStatus start() override;
    int frameHandle() const override;
    PictureStatus takeFrame(const std::function<void(const PictureFrame&)>& use) override;
    PictureFrame::Encoding encoding() const override { return m_encoding; }
    std::uint32_t width() const override { return m_width; }
    std::uint32_t height() const override { return m_height; }

    // Buffers asked of the driver.
    static constexpr std::uint32_t kBuffers = 3;

private:
    PictureStatus fail(int error);
    void release();

    struct Mapped {
        void* address = nullptr;
        std::size_t length = 0;
    };

    NodeOpener m_open;
    std::unique_ptr<V4l2Device> m_device;
    std::vector<Mapped> m_buffers;
    bool m_streaming = false;
    PictureFrame::Encoding m_encoding = PictureFrame::Encoding::Yuyv;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_bytesPerLine = 0;
};

} // namespace tavelo
