#pragma once

// The camera control facade: the only way the rest of the program reaches a
// camera. Cameras are addressed by their index in the camera list, properties
// by their catalogue number; every function answers with a fixed
// not-available result or passes the device layer's error on, as documented
// per function.

#include "camera/DeviceLayer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tavelo {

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
    // 1 friendly name, 2 device path, 3 description; "NIL - Driver error"
    // for an index outside the list.
    std::string cameraIdentity(CamIndex cam, std::int32_t kind) const;

    bool isCameraConfigurable(CamIndex cam);
    // Low light always answers true here (the window always shows it);
    // hasLowLightCompensation says whether the camera really has it.
    bool isPropertySupported(CamIndex cam, PropNo no);
    bool hasLowLightCompensation(CamIndex cam);
    std::int32_t propertyValue(CamIndex cam, PropNo no);
    // failure, when given, receives the driver's message of a failed write;
    // cameraGone, when given, whether the failure was the camera going away.
    // Low light on a camera that does not have it is no failure.
    bool setPropertyValue(CamIndex cam, PropNo no, std::int32_t value, std::string* failure = nullptr,
                          bool* cameraGone = nullptr);
    bool propertyAuto(CamIndex cam, PropNo no);
    // From the range the camera's binding knows.
    bool isPropertyAutoCapable(CamIndex cam, PropNo no);
    void setPropertyAuto(CamIndex cam, PropNo no, bool autoOn);
    std::int32_t cameraFrequency(CamIndex cam);
    void setCameraFrequency(CamIndex cam, std::int32_t hz);
    void resetCameraToDefaults(CamIndex cam);
    void showCameraPropertyDialog(CamIndex cam);

    // Beyond the classic set: one Get giving value and AUTO state together,
    // one GetRange giving the whole range, for callers that need both parts
    // and must not ask the driver twice. Errors pass to the caller; an entry
    // without a name or a number outside 1..17 gives nullopt.
    std::optional<PropertyReading> readProperty(CamIndex cam, PropNo no);
    std::optional<PropertyRange> propertyRange(CamIndex cam, PropNo no);
    // The range as the camera's binding knows it: read once per binding (a
    // camera keeps its binding until the list is built again or it answers
    // that it is gone) and again after the stack reports a range change (see
    // takeCameraEvents).
    std::optional<PropertyRange> knownPropertyRange(CamIndex cam, PropNo no);
    // Changes the camera reported on its own (other programs, unplugging);
    // empty on stacks without change events.
    std::vector<ControlEvent> takeCameraEvents(CamIndex cam);
    // A descriptor that becomes readable when takeCameraEvents has something;
    // -1 when the camera's stack has no change events.
    int cameraEventHandle(CamIndex cam);
    // Whether that descriptor signals events as priority data (POLLPRI)
    // rather than as readable data.
    bool cameraEventsArePriority(CamIndex cam);

    // The bound device of a camera (its settings dialog, change events);
    // null when it cannot be bound.
    std::shared_ptr<CaptureFilter> boundDevice(CamIndex cam);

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

    StackFactory m_factory;
    std::unique_ptr<DeviceLayer> m_camera;
    CaptureDeviceList m_list;
    int m_readingPasses = 0;
    std::function<void()> m_processMessages;
    std::function<void(std::chrono::milliseconds)> m_sleep;
};

// The program's one facade.
CameraControl& cameraControl();

// The free functions the rest of the program calls, on cameraControl().
void initCameraList();
void freeDeviceLayer();
std::int32_t cameraCount();
std::string cameraIdentity(CamIndex cam, std::int32_t kind);
bool isPropertySupported(CamIndex cam, PropNo no);
std::int32_t propertyValue(CamIndex cam, PropNo no);
bool setPropertyValue(CamIndex cam, PropNo no, std::int32_t value);
bool propertyAuto(CamIndex cam, PropNo no);
bool isPropertyAutoCapable(CamIndex cam, PropNo no);
void setPropertyAuto(CamIndex cam, PropNo no, bool autoOn);
std::int32_t cameraFrequency(CamIndex cam);
void setCameraFrequency(CamIndex cam, std::int32_t hz);
void resetCameraToDefaults(CamIndex cam);
void showCameraPropertyDialog(CamIndex cam);

} // namespace tavelo
