#pragma once

// A fake V4L2 device layer: cameras modelled as control tables that behave
// as uvcvideo does (auto masters making their slaves inactive, EACCES on
// inactive slaves, menus with holes, one-slot event queues with writer
// suppression, ENODEV after unplug), served through the ioctl seam.

#include "camera/v4l2/V4l2Device.h"
#include "camera/v4l2/V4l2NodeSource.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavelo::test {

struct FakeControl {
    std::uint32_t id = 0;
    std::string name;
    std::uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t step = 1;
    std::int64_t defaultValue = 0;
    std::int64_t value = 0;
    std::string text; // a string control's value (min and max: its length)
    std::uint32_t flags = 0;
    std::set<std::int64_t> offered;            // menu items that exist; empty: all
    std::map<std::int64_t, std::string> texts; // menu item names
    std::uint32_t master = 0;                  // an auto master this control is a slave of
    std::set<std::int64_t> manualWhen;         // master values that leave the slave active
    // Cameras built from a v4l2-ctl listing: an integer menu's item values, by index.
    std::map<std::int64_t, std::int64_t> menuValues;
};

class FakeV4l2Device;

// Streaming (the live picture): what the camera offers, the buffers of the
// one handle that streams, and the frames a test delivers to it.
struct FakeStreamFormat {
    std::uint32_t pixelFormat = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes; // discrete
    std::optional<v4l2_frmsize_stepwise> stepwise;              // or a range
};

struct FakeStreaming {
    std::vector<FakeStreamFormat> formats; // empty: the node cannot stream (ENOTTY)
    bool heldElsewhere = false;            // another program streams: S_FMT and REQBUFS answer EBUSY
    int streamOnError = 0;                 // errno STREAMON answers
    // The handle that holds the buffers and its format.
    FakeV4l2Device* owner = nullptr;
    v4l2_pix_format format{};
    std::vector<std::vector<std::uint8_t>> buffers;
    std::vector<std::uint32_t> bytesUsed;
    std::deque<std::uint32_t> queued; // given to the camera, empty
    std::deque<std::uint32_t> done;   // filled, not yet taken
    bool streaming = false;
    int mapped = 0;                     // buffers mapped now
    std::uint32_t framesPerSecond = 30; // as S_PARM last set it
    long streamOns = 0;                 // every STREAMON that succeeded
    long framesTaken = 0;               // every DQBUF that handed out a frame
};

// One camera node with its control model; every open of the node shares it.
class FakeCamera {
public:
    struct Write {
        std::uint32_t id;
        std::int64_t value;
        int result; // 0 or -errno
        bool operator==(const Write&) const = default;
    };

    V4l2Node node;
    v4l2_capability cap{};
    std::map<std::uint32_t, FakeControl> controls;
    int openError = 0; // errno open() answers, 0 to succeed
    bool unplugged = false;
    bool noControlIoctls = false;               // ENOTTY for every control ioctl (metadata nodes)
    bool noEvents = false;                      // ENOTTY for SUBSCRIBE_EVENT
    bool noExtQuery = false;                    // ENOTTY for QUERY_EXT_CTRL; QUERYCTRL answers
    bool noWalk = false;                        // EINVAL for the NEXT_CTRL flags (a driver that cannot walk)
    bool noBatch = false;                       // EINVAL for G_EXT_CTRLS of several controls
    std::map<std::uint32_t, int> setErrors;     // errno for every write of a control
    std::map<std::uint32_t, int> setErrorsOnce; // errno for the next write only
    std::map<std::uint32_t, int> getErrors;     // errno for every read of a control
    std::vector<Write> writes;                  // every S_EXT_CTRLS, in order
    long calls = 0;                             // every ioctl on any open handle
    long queries = 0;                           // QUERY_EXT_CTRL and QUERYCTRL among them
    long batchReads = 0;                        // G_EXT_CTRLS of several controls among them
    long menuQueries = 0;                       // QUERYMENU among them
    long reads = 0;                             // every G_EXT_CTRLS among them
    // Runs before the next write of that control reaches the model (once).
    std::map<std::uint32_t, std::function<void()>> beforeWrite;
    // Cameras built from a v4l2-ctl listing: the headers of their control
    // classes, by class (V4L2_CTRL_ID2WHICH). Where it names any, only
    // these classes have a class entry (uvcvideo gives none to the ranges
    // of the controls a vendor maps); otherwise every class has one, with
    // the standard name.
    std::map<std::uint32_t, std::string> classNames;

    // Streaming: the formats offered and the handle streaming (see FakeStreaming).
    FakeStreaming streaming;
    // The camera fills the next empty buffer with bytes and the streaming
    // handle's descriptor becomes readable; false when nothing streams or
    // every buffer is full.
    bool deliverFrame(const std::vector<std::uint8_t>& bytes);
    // Handles open on the node now.
    std::size_t openHandles() const { return m_devices.size(); }
    void releaseStream(FakeV4l2Device* device);

    FakeControl& add(FakeControl control);
    bool inactive(const FakeControl& control) const;
    // Another program writes a control: every subscribed handle hears of it.
    void changeFromOutside(std::uint32_t id, std::int64_t value);
    void unplug();

    // Internal, for the devices.
    void attach(FakeV4l2Device* device) { m_devices.insert(device); }
    void detach(FakeV4l2Device* device) { m_devices.erase(device); }
    int write(std::uint32_t id, std::int64_t& value, FakeV4l2Device* writer);

private:
    void notify(std::uint32_t id, std::uint32_t changes, FakeV4l2Device* writer);
    std::set<FakeV4l2Device*> m_devices;
};

class FakeV4l2Device final : public V4l2Device {
public:
    explicit FakeV4l2Device(std::shared_ptr<FakeCamera> camera);
    ~FakeV4l2Device() override;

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
    int pollHandle() const override { return m_eventFd; }
    short pollNow() override;

    // Streaming (FakeStreaming).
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
    // Wakes the handle (a frame is ready).
    void signal();

    // Internal, for the camera.
    bool subscribed(std::uint32_t id) const { return m_subscriptions.count(id) != 0; }
    // Priority events for other openers: whether events wait to be dequeued.
    bool eventsPending() const { return !m_order.empty(); }
    void queue(const FakeControl& control, std::uint32_t changes, bool inactive);

private:
    int enter(); // counts the call; -ENODEV after unplug
    // A control's description; the NEXT flags in `asked` walk.
    int describe(std::uint32_t asked, v4l2_query_ext_ctrl& query);
    // wide: through value64; a 64-bit control read through value keeps its low 32 bits.
    int readValue(std::uint32_t id, std::int64_t& value, bool wide);
    std::shared_ptr<FakeCamera> m_camera;
    std::set<std::uint32_t> m_subscriptions;
    std::map<std::uint32_t, v4l2_event> m_pending; // one slot per control
    std::vector<std::uint32_t> m_order;
    std::uint32_t m_sequence = 0;
    int m_eventFd = -1;
};

class FakeNodeSource final : public V4l2NodeSource {
public:
    std::vector<std::shared_ptr<FakeCamera>> cameras;

    std::vector<V4l2Node> nodes() override;
    std::unique_ptr<V4l2Device> open(const V4l2Node& node, int& error) override;
};

// A control of any type whose value is its default.
FakeControl fakeControl(std::uint32_t id, const char* name, std::uint32_t type, std::int64_t min, std::int64_t max,
                        std::int64_t step, std::int64_t value);

// Canned cameras.
// A typical UVC webcam: brightness, contrast, saturation, sharpness, gain,
// white balance with auto, backlight, power line 0..2, exposure menu offering
// only MANUAL and APERTURE_PRIORITY, exposure time, AE priority, focus with
// autofocus. Its metadata twin is a separate node (uvcMetadataTwin).
std::shared_ptr<FakeCamera> uvcWebcam(int number, const std::string& devicePath,
                                      const std::string& card = "HD Webcam C270");
std::shared_ptr<FakeCamera> uvcMetadataTwin(const FakeCamera& capture, int number);
// A camera with an iris and all four exposure modes, in AUTO.
std::shared_ptr<FakeCamera> irisCamera(int number, const std::string& devicePath);
// A v4l2loopback relay with one private control.
std::shared_ptr<FakeCamera> loopbackNode(int number);
// A raw pipeline node of an IPU6 ISP (IO_MC).
std::shared_ptr<FakeCamera> mediaControllerNode(int number);

} // namespace tavelo::test
