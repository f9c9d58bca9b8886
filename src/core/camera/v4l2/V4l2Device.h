#pragma once

// The ioctl layer under the V4L2 stack: one open video node. Every call
// answers 0 or a negative errno (never the global errno), so a fake device
// can stand in for the kernel in tests.

#include <linux/videodev2.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelo {

class V4l2Device {
public:
    virtual ~V4l2Device() = default;

    virtual int queryCap(v4l2_capability& cap) = 0;
    // VIDIOC_QUERY_EXT_CTRL; query.id may carry the NEXT_CTRL flags.
    virtual int queryExtCtrl(v4l2_query_ext_ctrl& query) = 0;
    // VIDIOC_QUERYCTRL, the fallback for drivers without QUERY_EXT_CTRL.
    virtual int queryCtrl(v4l2_queryctrl& query) = 0;
    virtual int queryMenu(v4l2_querymenu& item) = 0;
    // One control through G_EXT_CTRLS / S_EXT_CTRLS (wide: a 64-bit control).
    // A write hands back the value the driver really used.
    virtual int getControl(std::uint32_t id, std::int64_t& value, bool wide) = 0;
    virtual int setControl(std::uint32_t id, std::int64_t& value, bool wide) = 0;
    // A string control through G_EXT_CTRLS, into a buffer of `size` bytes
    // (its maximum length + 1).
    virtual int getText(std::uint32_t id, std::uint32_t size, std::string& text) = 0;
    // Several 32-bit controls of one control class in one G_EXT_CTRLS; the
    // values land in controls[i].value. 0 or a negative errno for the batch.
    virtual int getControls(std::vector<v4l2_ext_control>& controls) = 0;
    virtual int subscribe(std::uint32_t id, std::uint32_t flags) = 0;
    virtual int unsubscribeAll() = 0;
    // VIDIOC_DQEVENT; -EAGAIN when the queue is empty.
    virtual int dequeueEvent(v4l2_event& event) = 0;
    // The descriptor to wait on for events (POLLPRI) and hang-ups; -1 when none.
    virtual int pollHandle() const = 0;
    // poll() without waiting: the revents bits (POLLPRI, POLLERR, POLLHUP).
    virtual short pollNow() = 0;

    // Streaming (the live picture), memory-mapped buffers. Each answers 0 or
    // a negative errno like the calls above; a device that cannot stream
    // keeps these, which answer ENOTTY.
    virtual int enumFormat(v4l2_fmtdesc& format) { return ignore(format); }              // VIDIOC_ENUM_FMT
    virtual int enumFrameSizes(v4l2_frmsizeenum& size) { return ignore(size); }          // VIDIOC_ENUM_FRAMESIZES
    virtual int getFormat(v4l2_format& format) { return ignore(format); }                // VIDIOC_G_FMT
    virtual int setFormat(v4l2_format& format) { return ignore(format); }                // VIDIOC_S_FMT
    virtual int setStreamParm(v4l2_streamparm& parm) { return ignore(parm); }            // VIDIOC_S_PARM
    virtual int requestBuffers(v4l2_requestbuffers& request) { return ignore(request); } // VIDIOC_REQBUFS
    virtual int queryBuffer(v4l2_buffer& buffer) { return ignore(buffer); }              // VIDIOC_QUERYBUF
    virtual int queueBuffer(v4l2_buffer& buffer) { return ignore(buffer); }              // VIDIOC_QBUF
    // VIDIOC_DQBUF; -EAGAIN when no buffer is done yet (never waits).
    virtual int dequeueBuffer(v4l2_buffer& buffer) { return ignore(buffer); }
    virtual int streamOn(std::uint32_t type) { return ignore(type); }  // VIDIOC_STREAMON
    virtual int streamOff(std::uint32_t type) { return ignore(type); } // VIDIOC_STREAMOFF
    // mmap() of a buffer QUERYBUF described (read and write, shared); null
    // with error set to the errno on failure.
    virtual void* mapBuffer(std::size_t length, std::uint32_t offset, int& error) {
        (void)length;
        (void)offset;
        error = ENOTTY;
        return nullptr;
    }
    virtual int unmapBuffer(void* address, std::size_t length) {
        (void)address;
        (void)length;
        return -EINVAL;
    }

private:
    template <typename T> static int ignore(const T&) { return -ENOTTY; }
};

// The capabilities of this node: device_caps when the driver reports them.
inline std::uint32_t effectiveCaps(const v4l2_capability& cap) {
    return (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
}

// A node that captures pictures itself: not a codec, not a raw pipeline node.
inline bool isCameraCaptureNode(const v4l2_capability& cap) {
    const std::uint32_t caps = effectiveCaps(cap);
    if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
        return false;
    return !(caps & (V4L2_CAP_VIDEO_M2M | V4L2_CAP_VIDEO_M2M_MPLANE | V4L2_CAP_IO_MC));
}

} // namespace tavelo
