/*
 * Declares the V4l2Device implementation that talks to the kernel. Instances come from the static
 * open(), which hands them out as the base type, so callers depend on the interface alone. One
 * descriptor is the only state, and all calls share it.
 */
#pragma once

// The real ioctl layer: a video node opened read-write, non-blocking.

#include "camera/v4l2/V4l2Device.h"

#include <memory>
#include <string>

namespace tavelo {

class KernelV4l2Device final : public V4l2Device {
public:
    // Opens the node; null with error set to the errno when that fails.
    static std::unique_ptr<V4l2Device> open(const std::string& devnode, int& error);
    ~KernelV4l2Device() override;
    // A copy would hold the same descriptor number and close it a second time, perhaps after the
    // system had given that number to another file.
    KernelV4l2Device(const KernelV4l2Device&) = delete;
    KernelV4l2Device& operator=(const KernelV4l2Device&) = delete;

    int queryCap(v4l2_capability& cap) override;
    int queryExtCtrl(v4l2_query_ext_ctrl& query) override;
    int queryCtrl(v4l2_queryctrl& query) override;
    int queryMenu(v4l2_querymenu& item) override;
    int getControl(std::uint32_t id, std::int64_t& value, bool wide) override;
    int setControl(std::uint32_t id, std::int64_t& value, bool wide) override;
    int getText(std::uint32_t id, std::uint32_t size, std::string& text) override;
    int getControls(std::vector<v4l2_ext_control>& controls) override;
    int subscribe(std::uint32_t id, std::uint32_t flags) override;
    int unsubscribeAll() override;
    int dequeueEvent(v4l2_event& event) override;
    // The descriptor is lent for waiting; it stays owned by this object and must not be closed by
    // the caller.
    int pollHandle() const override { return m_fd; }
    short pollNow() override;

    // Streaming.
    int enumFormat(v4l2_fmtdesc& format) override;
    int enumFrameSizes(v4l2_frmsizeenum& size) override;
    int getFormat(v4l2_format& format) override;
    int setFormat(v4l2_format& format) override;
    int setStreamParm(v4l2_streamparm& parm) override;
    int requestBuffers(v4l2_requestbuffers& request) override;
    int queryBuffer(v4l2_buffer& buffer) override;
    int queueBuffer(v4l2_buffer& buffer) override;
    int dequeueBuffer(v4l2_buffer& buffer) override;
    int streamOn(std::uint32_t type) override;
    int streamOff(std::uint32_t type) override;
    void* mapBuffer(std::size_t length, std::uint32_t offset, int& error) override;
    int unmapBuffer(void* address, std::size_t length) override;

private:
    // Takes over fd, which open() has already checked to be valid.
    explicit KernelV4l2Device(int fd) : m_fd(fd) {}
    int xioctl(unsigned long request, void* arg);

    // Set once at construction and closed in the destructor.
    int m_fd;
};

} // namespace tavelo
