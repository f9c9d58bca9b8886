/*
 * Carries out the device calls on one open file descriptor. open() yields an object only once the
 * kernel has handed out a descriptor, and the destructor closes it. The ioctl calls go through
 * xioctl, which turns the C convention of -1 plus errno into 0 or a negative errno; poll, mmap and
 * munmap are called directly. Most methods pass the caller's struct straight through, so results
 * land in it, while the control and text calls build the kernel structs themselves.
 */
#include "camera/v4l2/KernelV4l2Device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavelo {

std::unique_ptr<V4l2Device> KernelV4l2Device::open(const std::string& devnode, int& error) {
    // Non-blocking mode makes the two dequeue calls answer -EAGAIN instead of waiting. Read-write
    // access is needed for the shared writable mapping in mapBuffer, and close-on-exec keeps child
    // programs from inheriting the camera.
    const int fd = ::open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<V4l2Device>(new KernelV4l2Device(fd));
}

KernelV4l2Device::~KernelV4l2Device() {
    ::close(m_fd);
}

// Repeats the request while a signal interrupts it, so callers don't see -EINTR. A positive ioctl
// result is folded into 0, and errno is read at once, before another call can change it.
int KernelV4l2Device::xioctl(unsigned long request, void* arg) {
    for (;;) {
        if (::ioctl(m_fd, request, arg) >= 0)
            return 0;
        if (errno != EINTR)
            return -errno;
    }
}

int KernelV4l2Device::queryCap(v4l2_capability& cap) {
    return xioctl(VIDIOC_QUERYCAP, &cap);
}

int KernelV4l2Device::queryExtCtrl(v4l2_query_ext_ctrl& query) {
    return xioctl(VIDIOC_QUERY_EXT_CTRL, &query);
}

int KernelV4l2Device::queryCtrl(v4l2_queryctrl& query) {
    return xioctl(VIDIOC_QUERYCTRL, &query);
}

int KernelV4l2Device::queryMenu(v4l2_querymenu& item) {
    return xioctl(VIDIOC_QUERYMENU, &item);
}

// Tries the extended interface first, then the older single-control one. On failure value keeps
// what the caller had in it.
int KernelV4l2Device::getControl(std::uint32_t id, std::int64_t& value, bool wide) {
    v4l2_ext_control control{};
    control.id = id;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    int result = xioctl(VIDIOC_G_EXT_CTRLS, &controls);
    // -ENOTTY means that the driver lacks the extended call. The older struct holds just 32 bits,
    // so a wide control has no such fallback and its error is returned.
    if (result == -ENOTTY && !wide) {
        v4l2_control single{};
        single.id = id;
        result = xioctl(VIDIOC_G_CTRL, &single);
        if (result == 0)
            value = single.value;
        return result;
    }
    // value and value64 share storage in a union, so wide must match the control's real type or
    // the wrong bits are read.
    if (result == 0)
        value = wide ? control.value64 : control.value;
    return result;
}

// value is both input and output: after a successful write it holds what the driver left in the
// struct, which may be a clamped or rounded number. A control that isn't wide is narrowed to 32
// bits before it is sent.
int KernelV4l2Device::setControl(std::uint32_t id, std::int64_t& value, bool wide) {
    v4l2_ext_control control{};
    control.id = id;
    if (wide)
        control.value64 = value;
    else
        control.value = static_cast<std::int32_t>(value);
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    int result = xioctl(VIDIOC_S_EXT_CTRLS, &controls);
    if (result == -ENOTTY && !wide) {
        v4l2_control single{};
        single.id = id;
        single.value = static_cast<std::int32_t>(value);
        result = xioctl(VIDIOC_S_CTRL, &single);
        if (result == 0)
            value = single.value;
        return result;
    }
    if (result == 0)
        value = wide ? control.value64 : control.value;
    return result;
}

int KernelV4l2Device::getText(std::uint32_t id, std::uint32_t size, std::string& text) {
    std::vector<char> buffer(size, '\0');
    v4l2_ext_control control{};
    control.id = id;
    control.size = size;
    control.string = buffer.data();
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    const int result = xioctl(VIDIOC_G_EXT_CTRLS, &controls);
    // The length search is bounded by the buffer, so text that fills it without a terminator is
    // still read within its limits. text is only touched on success.
    if (result == 0)
        text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return result;
}

// The kernel writes into the vector's own storage, so the caller fills in the ids beforehand and
// reads the values from the same elements.
int KernelV4l2Device::getControls(std::vector<v4l2_ext_control>& controls) {
    v4l2_ext_controls batch{};
    batch.which = V4L2_CTRL_WHICH_CUR_VAL;
    batch.count = static_cast<std::uint32_t>(controls.size());
    batch.controls = controls.data();
    return xioctl(VIDIOC_G_EXT_CTRLS, &batch);
}

int KernelV4l2Device::subscribe(std::uint32_t id, std::uint32_t flags) {
    v4l2_event_subscription sub{};
    sub.type = V4L2_EVENT_CTRL;
    sub.id = id;
    sub.flags = flags;
    return xioctl(VIDIOC_SUBSCRIBE_EVENT, &sub);
}

// The ALL type clears the subscriptions in one call, so there is no list of subscribed ids to keep
// here.
int KernelV4l2Device::unsubscribeAll() {
    v4l2_event_subscription sub{};
    sub.type = V4L2_EVENT_ALL;
    return xioctl(VIDIOC_UNSUBSCRIBE_EVENT, &sub);
}

int KernelV4l2Device::dequeueEvent(v4l2_event& event) {
    return xioctl(VIDIOC_DQEVENT, &event);
}

// A timeout of 0 returns at once. Only POLLPRI is requested, but poll reports POLLERR and POLLHUP
// unasked. Both a quiet descriptor and a failed poll give 0.
short KernelV4l2Device::pollNow() {
    pollfd p{m_fd, POLLPRI, 0};
    const int n = ::poll(&p, 1, 0);
    return n > 0 ? p.revents : 0;
}

// Streaming.
int KernelV4l2Device::enumFormat(v4l2_fmtdesc& format) {
    return xioctl(VIDIOC_ENUM_FMT, &format);
}

int KernelV4l2Device::enumFrameSizes(v4l2_frmsizeenum& size) {
    return xioctl(VIDIOC_ENUM_FRAMESIZES, &size);
}

int KernelV4l2Device::getFormat(v4l2_format& format) {
    return xioctl(VIDIOC_G_FMT, &format);
}

int KernelV4l2Device::setFormat(v4l2_format& format) {
    return xioctl(VIDIOC_S_FMT, &format);
}

int KernelV4l2Device::setStreamParm(v4l2_streamparm& parm) {
    return xioctl(VIDIOC_S_PARM, &parm);
}

// Buffers follow a fixed order: request them, query each one for its length and offset, map it,
// queue it, then start the stream.
int KernelV4l2Device::requestBuffers(v4l2_requestbuffers& request) {
    return xioctl(VIDIOC_REQBUFS, &request);
}

int KernelV4l2Device::queryBuffer(v4l2_buffer& buffer) {
    return xioctl(VIDIOC_QUERYBUF, &buffer);
}

int KernelV4l2Device::queueBuffer(v4l2_buffer& buffer) {
    return xioctl(VIDIOC_QBUF, &buffer);
}

int KernelV4l2Device::dequeueBuffer(v4l2_buffer& buffer) {
    return xioctl(VIDIOC_DQBUF, &buffer);
}

int KernelV4l2Device::streamOn(std::uint32_t type) {
    // The ioctl expects a pointer to an int, hence the signed local copy.
    int value = static_cast<int>(type);
    return xioctl(VIDIOC_STREAMON, &value);
}

int KernelV4l2Device::streamOff(std::uint32_t type) {
    int value = static_cast<int>(type);
    return xioctl(VIDIOC_STREAMOFF, &value);
}

// offset is the token the driver returned from queryBuffer, not a position in a file. The caller
// owns the mapping and must hand the same address and length to unmapBuffer, as the destructor
// only closes the descriptor.
void* KernelV4l2Device::mapBuffer(std::size_t length, std::uint32_t offset, int& error) {
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return address;
}

int KernelV4l2Device::unmapBuffer(void* address, std::size_t length) {
    return ::munmap(address, length) == 0 ? 0 : -errno;
}

} // namespace tavelo
