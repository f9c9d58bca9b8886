/*
 * Picks a small picture format, sets up memory-mapped buffers and lends each filled one to a
 * callback. start works on a fresh handle and goes strictly from format to buffers to streaming;
 * takeFrame then takes one buffer from the driver and gives it back once the callback returns. Any
 * error on the way passes through fail, which releases everything before it reports, so after a
 * failure the stream is stopped and start may be called again.
 */
#include "camera/v4l2/V4l2PictureStream.h"

#include <cerrno>
#include <cstring>

namespace tavelo {

namespace {

constexpr std::uint32_t kCapture = V4L2_BUF_TYPE_VIDEO_CAPTURE;
constexpr std::uint32_t kMinWidth = 320;
constexpr std::uint32_t kMinHeight = 240;
constexpr std::uint32_t kFramesPerSecond = 15;

bool shown(std::uint32_t pixelFormat) {
    return pixelFormat == V4L2_PIX_FMT_MJPEG || pixelFormat == V4L2_PIX_FMT_YUYV;
}

// The first value of min + k·step that is at least wanted, or nullopt above max.
std::optional<std::uint32_t> stepAtLeast(std::uint32_t wanted, std::uint32_t min, std::uint32_t max,
                                         std::uint32_t step) {
    // A range that begins above the wanted value has its minimum as the nearest choice.
    if (wanted <= min)
        return min;
    // Avoids a division by zero below when a driver reports no step.
    if (step == 0)
        step = 1;
    // Rounds up to the next step: wanted 320 with min 176 and step 32 gives (144 + 31) / 32 = 5
    // steps, so 176 + 160 = 336.
    const std::uint32_t value = min + (wanted - min + step - 1) / step * step;
    if (value > max)
        return std::nullopt;
    return value;
}

// The sizes to consider for one format: every discrete size, or from a
// range the smallest of at least 320×240 and its largest.
std::vector<V4l2StreamFormat> sizesOf(V4l2Device& device, std::uint32_t pixelFormat) {
    std::vector<V4l2StreamFormat> sizes;
    // The limit ends the loop even if a driver never reports the end of its list.
    for (std::uint32_t index = 0; index < 256; ++index) {
        v4l2_frmsizeenum size{};
        size.index = index;
        size.pixel_format = pixelFormat;
        if (device.enumFrameSizes(size) != 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back({pixelFormat, size.discrete.width, size.discrete.height});
            continue;
        }
        const auto& range = size.stepwise;
        const auto width = stepAtLeast(kMinWidth, range.min_width, range.max_width, range.step_width);
        const auto height = stepAtLeast(kMinHeight, range.min_height, range.max_height, range.step_height);
        // Width and height are rounded separately, so the shape may shift: 160×120 to 1280×960 in
        // steps of 16 gives 320×248.
        if (width && height)
            sizes.push_back({pixelFormat, *width, *height});
        // The largest size matters when the range never reaches 320×240; otherwise the smaller
        // candidate above wins the comparison.
        sizes.push_back({pixelFormat, range.max_width, range.max_height});
        break; // a range is the only entry
    }
    if (sizes.empty()) // a driver that does not list sizes: it fits the format to what it can
        sizes.push_back({pixelFormat, kMinWidth, kMinHeight});
    return sizes;
}

std::uint64_t area(const V4l2StreamFormat& format) {
    // Widened before multiplying, since two 32-bit sides can exceed 32 bits.
    return std::uint64_t{format.width} * format.height;
}

bool bigEnough(const V4l2StreamFormat& format) {
    return format.width >= kMinWidth && format.height >= kMinHeight;
}

bool meansGone(int error) {
    // ENOENT counts too: the node vanishes when the camera is unplugged.
    return error == ENODEV || error == ENXIO || error == ENOENT;
}

} // namespace

std::optional<V4l2StreamFormat> chooseStreamFormat(V4l2Device& device, int& error) {
    error = 0;
    std::vector<V4l2StreamFormat> candidates;
    for (std::uint32_t index = 0; index < 64; ++index) {
        v4l2_fmtdesc format{};
        format.index = index;
        format.type = kCapture;
        if (const int result = device.enumFormat(format); result != 0) {
            // EINVAL is the normal end of the list. Another error matters only on the first
            // question; later on, the formats already found are used.
            if (result != -EINVAL && index == 0)
                error = -result;
            break;
        }
        if (!shown(format.pixelformat))
            continue;
        for (const V4l2StreamFormat& size : sizesOf(device, format.pixelformat))
            candidates.push_back(size);
    }
    const V4l2StreamFormat* best = nullptr;
    // Sizes that are big enough come first, the smaller the better; among those too small, the
    // larger wins. So 640×480 beats 1280×720, and both beat 320×180, which is too low. YUYV
    // decides only between equal areas, and a full tie keeps the earlier candidate.
    const auto better = [](const V4l2StreamFormat& a, const V4l2StreamFormat& b) {
        if (bigEnough(a) != bigEnough(b))
            return bigEnough(a);
        if (area(a) != area(b))
            return bigEnough(a) ? area(a) < area(b) : area(a) > area(b);
        return a.pixelFormat == V4L2_PIX_FMT_YUYV && b.pixelFormat != V4L2_PIX_FMT_YUYV;
    };
    for (const V4l2StreamFormat& candidate : candidates)
        if (!best || better(candidate, *best))
            best = &candidate;
    if (!best)
        return std::nullopt;
    return *best;
}

V4l2PictureStream::V4l2PictureStream(NodeOpener open) : m_open(std::move(open)) {}

V4l2PictureStream::~V4l2PictureStream() {
    release();
}

// Does nothing without a device, so it can be called at any point, including halfway through
// start. The order matters: streaming stops before the memory is unmapped, and the mappings go
// before the buffers are freed, because a driver may refuse to free mapped ones. The handle is
// needed for all of it and closes last.
void V4l2PictureStream::release() {
    if (!m_device)
        return;
    if (m_streaming)
        m_device->streamOff(kCapture);
    m_streaming = false;
    for (const Mapped& buffer : m_buffers)
        m_device->unmapBuffer(buffer.address, buffer.length);
    if (!m_buffers.empty()) {
        v4l2_requestbuffers none{};
        none.type = kCapture;
        none.memory = V4L2_MEMORY_MMAP;
        // A count of 0 asks the driver to free its buffers.
        none.count = 0;
        m_device->requestBuffers(none);
    }
    m_buffers.clear();
    m_device.reset(); // closes the handle
}

PictureStatus V4l2PictureStream::fail(int error) {
    release();
    if (error == EBUSY)
        return PictureStatus::busy();
    if (meansGone(error))
        return PictureStatus::gone();
    return PictureStatus::failed(std::strerror(error));
}

PictureStatus V4l2PictureStream::start() {
    release();
    int error = 0;
    m_device = m_open ? m_open(error) : nullptr;
    // An opener that gives neither a device nor an error is treated as a missing camera.
    if (!m_device)
        return fail(error ? error : ENODEV);
    const std::optional<V4l2StreamFormat> chosen = chooseStreamFormat(*m_device, error);
    if (!chosen) {
        // Tells a camera that could not be asked from one that answered but offers neither format.
        if (error)
            return fail(error);
        release();
        return PictureStatus::failed("the camera offers its picture neither as MJPEG nor as YUYV");
    }
    v4l2_format format{};
    format.type = kCapture;
    format.fmt.pix.pixelformat = chosen->pixelFormat;
    format.fmt.pix.width = chosen->width;
    format.fmt.pix.height = chosen->height;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (const int result = m_device->setFormat(format); result != 0)
        return fail(-result);
    // The driver's own answer: it may have fitted the size.
    if (const int result = m_device->getFormat(format); result != 0)
        return fail(-result);
    // The driver may have substituted a pixel format that cannot be shown here.
    if (!shown(format.fmt.pix.pixelformat))
        return fail(EINVAL);
    m_encoding =
        format.fmt.pix.pixelformat == V4L2_PIX_FMT_MJPEG ? PictureFrame::Encoding::Mjpeg : PictureFrame::Encoding::Yuyv;
    m_width = format.fmt.pix.width;
    m_height = format.fmt.pix.height;
    // YUYV takes two bytes per pixel, so without a reported line length 320 pixels make 640 bytes.
    m_bytesPerLine = format.fmt.pix.bytesperline != 0 ? format.fmt.pix.bytesperline : m_width * 2;
    // Fifteen frames a second where the camera can be asked; a camera that
    // cannot is thinned out by whoever shows the frames.
    v4l2_streamparm parm{};
    parm.type = kCapture;
    parm.parm.capture.timeperframe.numerator = 1;
    parm.parm.capture.timeperframe.denominator = kFramesPerSecond;
    // The frame rate is only a wish, so other errors are ignored; a lost camera ends the start.
    if (const int result = m_device->setStreamParm(parm); result == -ENODEV)
        return fail(ENODEV);

    v4l2_requestbuffers request{};
    request.type = kCapture;
    request.memory = V4L2_MEMORY_MMAP;
    request.count = kBuffers;
    if (const int result = m_device->requestBuffers(request); result != 0)
        return fail(-result);
    // The driver may grant a different number than asked and writes it back into count, which the
    // loop below follows.
    if (request.count == 0)
        return fail(ENOMEM);
    for (std::uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = kCapture;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (const int result = m_device->queryBuffer(buffer); result != 0)
            return fail(-result);
        void* address = m_device->mapBuffer(buffer.length, buffer.m.offset, error);
        if (!address)
            return fail(error);
        // Recorded before queueing, so that a failure in the next call still unmaps it. Its
        // position equals the driver's buffer index, which takeFrame relies on.
        m_buffers.push_back({address, buffer.length});
        if (const int result = m_device->queueBuffer(buffer); result != 0)
            return fail(-result);
    }
    if (const int result = m_device->streamOn(kCapture); result != 0)
        return fail(-result);
    // Set only after success, so release does not stop a stream that never ran.
    m_streaming = true;
    return {};
}

int V4l2PictureStream::frameHandle() const {
    return m_device ? m_device->pollHandle() : -1;
}

// The frame points straight into the mapped buffer and is valid only during the callback; whoever
// needs it longer must copy it. The callback must not restart or destroy the stream, whose device
// is used again afterwards.
PictureStatus V4l2PictureStream::takeFrame(const std::function<void(const PictureFrame&)>& use) {
    if (!m_streaming)
        return PictureStatus::failed("the picture is not streaming");
    v4l2_buffer buffer{};
    buffer.type = kCapture;
    buffer.memory = V4L2_MEMORY_MMAP;
    const int result = m_device->dequeueBuffer(buffer);
    // No frame is ready yet: this counts as success, and the callback is not called.
    if (result == -EAGAIN)
        return {};
    if (result != 0)
        return fail(-result);
    if (buffer.index >= m_buffers.size())
        return fail(EINVAL);
    const Mapped& mapped = m_buffers[buffer.index];
    // The reported size is held to the mapped length, so the frame never reaches past the buffer.
    const std::size_t used = std::min<std::size_t>(buffer.bytesused, mapped.length);
    // Damaged or empty frames are not shown, but their buffer still goes back below; kept buffers
    // would leave the driver with none to fill.
    if (!(buffer.flags & V4L2_BUF_FLAG_ERROR) && used > 0) {
        PictureFrame frame;
        frame.encoding = m_encoding;
        frame.width = m_width;
        frame.height = m_height;
        frame.bytesPerLine = m_encoding == PictureFrame::Encoding::Mjpeg ? 0 : m_bytesPerLine;
        frame.data = static_cast<const std::uint8_t*>(mapped.address);
        frame.size = used;
        use(frame);
    }
    if (const int again = m_device->queueBuffer(buffer); again != 0)
        return fail(-again);
    return {};
}

} // namespace tavelo
