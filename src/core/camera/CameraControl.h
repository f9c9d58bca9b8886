#pragma once

// The camera control facade: the only way the rest of the program reaches a
// camera. Cameras are addressed by their index in the camera list, properties
// by their catalogue number. Every operation that asks a driver answers a
// CameraResult / CameraOutcome (camera/CameraResult.h): ok with the value, or
// refused / camera gone / unavailable with the message the user sees. Nothing
// here raises; the program holds one facade and passes it by reference.

#include "camera/CameraResult.h"
#include "camera/DeviceLayer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tavelo {

// Which text of a listed camera cameraIdentity answers.
enum class CameraIdentity { FriendlyName = 1, DevicePath = 2, Description = 3 };

class CameraControl {
public:
    using StackFactory = std::function<std::unique_ptr<CameraStack>()>;

    explicit CameraControl(StackFactory factory = createCameraStack);
    ~CameraControl();

    // Hooks the window installs: let pending window messages run; sleep.
    void setProcessMessagesHook(std::function<void()> hook) { m_processMessages = std::move(hook); }
    void setSleepHook(std::function<void(std::chrono::milliseconds)> hook) { m_sleep = std::move(hook); }

    void initCameraList();
    void freeDeviceLayer();

    // A reading pass (a window's start-up, a refresh): each property of a
    // camera is read from the driver once for the whole pass, until something
    // is written to the camera or it reports a change. Passes nest; the
    // answers are forgotten when the outermost ends.
    void beginReadingPass();
    void endReadingPass();
    class ReadingPass {
    public:
        explicit ReadingPass(CameraControl& facade) : m_facade(facade) { m_facade.beginReadingPass(); }
        ~ReadingPass() { m_facade.endReadingPass(); }
        ReadingPass(const ReadingPass&) = delete;
        ReadingPass& operator=(const ReadingPass&) = delete;

    private:
        CameraControl& m_facade;
    };

    std::int32_t cameraCount() const;
    const CaptureDeviceList& cameraList() const { return m_list; }
    // "NIL - Driver error" for an index outside the list.
    std::string cameraIdentity(CamIndex cam, CameraIdentity kind) const;

    // Whether any ordinary property is supported; a failing camera has none.
    bool isCameraConfigurable(CamIndex cam);
    // Low light always answers true here (the window always shows it);
    // hasLowLightCompensation says whether the camera really has it.
    CameraResult<bool> isPropertySupported(CamIndex cam, PropNo no);
    CameraResult<bool> hasLowLightCompensation(CamIndex cam);
    // Power-line frequency in Hz (50 or 60), low light 1 or 0.
    CameraResult<std::int32_t> propertyValue(CamIndex cam, PropNo no);
    // Low light on a camera that does not have it, or a number that is no
    // property, is no failure. A camera that cannot be selected is gone.
    CameraOutcome setPropertyValue(CamIndex cam, PropNo no, std::int32_t value);
    // The same for a setting the caller knows is out of AUTO (a slider the
    // window showed in manual): one driver call where the stack's write
    // otherwise reads the mode first.
    CameraOutcome setManualPropertyValue(CamIndex cam, PropNo no, std::int32_t value);
    CameraResult<bool> propertyAuto(CamIndex cam, PropNo no);
    // From the range the camera's binding knows.
    CameraResult<bool> isPropertyAutoCapable(CamIndex cam, PropNo no);
    // An entry that is no ordinary property, or a camera that cannot be
    // selected, changes nothing and is no failure.
    CameraOutcome setPropertyAuto(CamIndex cam, PropNo no, bool autoOn);
    CameraResult<std::int32_t> cameraFrequency(CamIndex cam);
    CameraOutcome setCameraFrequency(CamIndex cam, std::int32_t hz);
    CameraOutcome resetCameraToDefaults(CamIndex cam);
    // Nothing to show (a device without pages, or one that went away) shows nothing.
    void showCameraPropertyDialog(CamIndex cam);

    // Beyond the classic set: one Get giving value and AUTO state together,
    // one GetRange giving the whole range, for callers that need both parts
    // and must not ask the driver twice. A number outside the ordinary
    // properties or a camera that cannot be selected is Unavailable.
    CameraResult<PropertyReading> readProperty(CamIndex cam, PropNo no);
    CameraResult<PropertyRange> propertyRange(CamIndex cam, PropNo no);
    // The range as the camera's binding knows it: read once per binding (a
    // camera keeps its binding until the list is built again or it answers
    // that it is gone) and again after the stack reports a range change (see
    // takeCameraEvents).
    CameraResult<PropertyRange> knownPropertyRange(CamIndex cam, PropNo no);
    // Changes the camera reported on its own (other programs, unplugging);
    // empty on stacks without change events.
    CameraResult<std::vector<ControlEvent>> takeCameraEvents(CamIndex cam);
    // A descriptor that becomes readable when takeCameraEvents has something;
    // Unavailable when the camera's stack has no change events.
    CameraResult<int> cameraEventHandle(CamIndex cam);
    // Whether that descriptor signals events as priority data (POLLPRI)
    // rather than as readable data.
    bool cameraEventsArePriority(CamIndex cam);

    // The bound device of a camera (its settings dialog, change events);
    // null when it cannot be bound.
    std::shared_ptr<CaptureFilter> boundDevice(CamIndex cam);

    // The camera's controls beyond the nineteen (camera/OtherControls.h):
    // each with its type, range, menu items and flags, in the driver's order.
    // Empty on a stack that cannot list controls (DirectShow). A camera that
    // cannot be selected is Unavailable.
    CameraResult<std::vector<DeviceControl>> otherControls(CamIndex cam);
    // Every control the camera lists, the nineteen's values and AUTO
    // switches included (catalogueNumber tells them).
    CameraResult<std::vector<DeviceControl>> listControls(CamIndex cam);
    // One control's value; a control the camera does not list is Unavailable.
    CameraResult<std::int64_t> controlValue(CamIndex cam, std::uint32_t id);
    // Writes one control after checking the value against the camera's
    // description: a read-only control, a value outside its range or a menu
    // item the camera lacks is Refused with a message naming the control
    // (valueProblem) and nothing is written; a control the camera does not
    // list is Unavailable. A control of the nineteen is written as its
    // setting is (its AUTO switched off first).
    CameraOutcome setControlValue(CamIndex cam, std::uint32_t id, std::int64_t value);
    // The same for a control just listed (no listing again).
    CameraOutcome setControlValue(CamIndex cam, const DeviceControl& control, std::int64_t value);

    // How the camera stack reports exposure values.
    ExposureUnit exposureUnit() const;
    // "V4L2", "simulated", ...; empty before initCameraList.
    std::string stackName() const;

    // The Gets of several ordinary properties at once (readMany in
    // DeviceLayer.h); out[i] answers nos[i], Fail for what is not a
    // property or a camera that cannot be selected. Power-line frequency and
    // low light answer the driver's raw value (see frequencyHz and
    // lowLightOn). Never raises.
    std::vector<PropertyValue> readProperties(CamIndex cam, const std::vector<PropNo>& nos);
    // What cameraFrequency and propertyValue answer for those raw values.
    static std::int32_t frequencyHz(std::int32_t raw) { return raw == 1 ? 50 : 60; }
    static std::int32_t lowLightOn(std::int32_t raw) { return raw == 1 ? 1 : 0; }

private:
    // Selects the camera of an entry; false when the entry has no name (or
    // the index is outside the list, or there is no component).
    bool select(CamIndex cam);
    // Runs a device layer call; its error becomes the failed result.
    template <typename Call> auto attempt(Call&& call) -> CameraResult<decltype(call())>;
    template <typename Call> CameraOutcome attemptAction(Call&& call);
    // Sets the power-line filter; one the camera refuses is switched off.
    void setFrequencyOrSwitchOff(std::int32_t hz);

    StackFactory m_factory;
    std::unique_ptr<DeviceLayer> m_camera;
    CaptureDeviceList m_list;
    int m_readingPasses = 0;
    std::function<void()> m_processMessages;
    std::function<void(std::chrono::milliseconds)> m_sleep;
};

} // namespace tavelo
