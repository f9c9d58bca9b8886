// The V4L2 stack's device list, binding, unplugging, permissions, change
// events and the full control list, over fake nodes.

#include "CameraResultTesting.h"
#include "V4l2Rig.h"

#include "camera/CameraErrors.h"
#include "camera/v4l2/V4l2Session.h"

#include <poll.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace tavelo::test {
namespace {

// The two paths differ only in the USB port part, 1:1.0 against 2:1.0. Since nothing in them comes
// from the /dev/videoN number, tests can renumber or reorder the nodes and still say which camera
// they expect.
const std::string kPortA = "pci-0000:00:14.0-usbv2-0:1:1.0-video-index0";
const std::string kPortB = "pci-0000:00:14.0-usbv2-0:2:1.0-video-index0";

// A codec node that converts buffers in memory and captures nothing. It gets a brightness control
// on purpose: a listing that merely dropped nodes without controls would let this one through, so
// it has to be turned away by its capabilities.
std::shared_ptr<FakeCamera> m2mCodec(int number) {
    auto codec = std::make_shared<FakeCamera>();
    codec->node.sysName = "video" + std::to_string(number);
    codec->node.devnode = "/dev/" + codec->node.sysName;
    codec->node.devicePath = "platform-codec-video-index0";
    // V4L2_CAP_DEVICE_CAPS announces that device_caps is filled in. In V4L2, capabilities covers
    // the whole device and device_caps the opened node; here neither carries a capture bit.
    codec->cap.capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_M2M_MPLANE | V4L2_CAP_STREAMING;
    codec->cap.device_caps = V4L2_CAP_VIDEO_M2M_MPLANE | V4L2_CAP_STREAMING;
    FakeControl c;
    c.id = V4L2_CID_BRIGHTNESS;
    c.max = 10;
    codec->add(c);
    return codec;
}

// Puts one real webcam among four kinds of node that must stay out: its own metadata twin, a
// loopback, a media controller node and a codec. Five nodes go in and one comes out, and the
// identity checks then prove that the survivor is the webcam.
TEST(V4l2Stack, OnlyCameraCaptureNodesAreListed) {
    V4l2Rig rig;
    auto webcam = rig.add(uvcWebcam(0, kPortA));
    rig.add(uvcMetadataTwin(*webcam, 1));
    rig.add(loopbackNode(2));
    rig.add(mediaControllerNode(3));
    rig.add(m2mCodec(4));
    ASSERT_EQ(rig.init(), 1);
    EXPECT_EQ(rig.facade.cameraIdentity(0, CameraIdentity::FriendlyName), "HD Webcam C270");
    EXPECT_EQ(rig.facade.cameraIdentity(0, CameraIdentity::DevicePath), kPortA);
    EXPECT_EQ(rig.facade.cameraIdentity(0, CameraIdentity::Description),
              "uvcvideo: Logitech HD Webcam C270 (046d:0825)");
}

// A loopback relay with a camera control of its own is still a virtual
// camera: the stack marks its path and its device filter leaves it out.
TEST(V4l2Stack, LoopbackWithCameraControlsIsFilteredAsVirtual) {
    V4l2Rig rig;
    auto loopback = rig.add(loopbackNode(0));
    FakeControl brightness;
    brightness.id = V4L2_CID_BRIGHTNESS;
    brightness.max = 255;
    loopback->add(brightness);
    // A second stack over the same nodes, used without the facade, so that the two stages can be
    // seen apart: enumeration still returns the loopback, and the path filter is what rejects it.
    V4l2CameraStack stack(rig.source);
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    ASSERT_EQ(stack.enumerateVideoInputs(monikers), hr::Ok);
    ASSERT_EQ(monikers.size(), 1u);
    std::string path;
    ASSERT_EQ(monikers[0]->readProperty("DevicePath", path), hr::Ok);
    EXPECT_FALSE(stack.acceptsDevicePath(path)) << path;
    EXPECT_TRUE(stack.acceptsDevicePath(kPortA));
    EXPECT_TRUE(stack.acceptsDevicePath("pci-0000:00:05.0-video-index0")) << "integrated cameras stay";
    // The facade joins both stages, so the node that was enumerated above no longer counts as a
    // camera here.
    EXPECT_EQ(rig.init(), 0);
}

// Both cameras report the same name, so the device path is what distinguishes them. The test
// checks that writes by index reach the right camera, then lets node names and order change and
// checks that the index follows the new listing while the path stays with its camera.
TEST(V4l2Stack, TwoIdenticalCamerasAreToldApartByDevicePath) {
    V4l2Rig rig;
    auto a = rig.add(uvcWebcam(0, kPortA));
    auto b = rig.add(uvcWebcam(2, kPortB));
    ASSERT_EQ(rig.init(), 2);
    EXPECT_EQ(rig.facade.cameraIdentity(0, CameraIdentity::FriendlyName),
              rig.facade.cameraIdentity(1, CameraIdentity::FriendlyName));
    EXPECT_NE(rig.facade.cameraIdentity(0, CameraIdentity::DevicePath),
              rig.facade.cameraIdentity(1, CameraIdentity::DevicePath));

    // Different values go to the two cameras, 10 to index 1 and -5 to index 0. Were both indexes
    // bound to one node, one of the two checks below would find the other's value.
    EXPECT_TRUE(rig.facade.setPropertyValue(1, prop::Brightness, 10).ok());
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Brightness, -5).ok());
    EXPECT_EQ(b->controls[V4L2_CID_BRIGHTNESS].value, 10);
    EXPECT_EQ(a->controls[V4L2_CID_BRIGHTNESS].value, -5);

    // After a replug the node numbers swap; the path still finds camera B.
    std::swap(a->node.devnode, b->node.devnode);
    std::swap(a->node.sysName, b->node.sysName);
    // The source's order is swapped along with the node names, so B is now first and holds the
    // name A had. The device paths were left alone, which is why index 0 must report kPortB after
    // the next init().
    std::swap(rig.source->cameras[0], rig.source->cameras[1]);
    ASSERT_EQ(rig.init(), 2);
    EXPECT_EQ(rig.facade.cameraIdentity(0, CameraIdentity::DevicePath), kPortB);
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Brightness, 33).ok());
    EXPECT_EQ(b->controls[V4L2_CID_BRIGHTNESS].value, 33);
    // A still holds the -5 from before the swap, so the write of 33 through index 0 did not go to
    // a binding left over from the first listing.
    EXPECT_EQ(a->controls[V4L2_CID_BRIGHTNESS].value, -5);
}

// The controls are walked once per bound camera and the walk answers every
// later question, "no such control" included. A driver that knows only the
// old query, or cannot walk at all, gives the same answers.
TEST(V4l2Stack, OneWalkOfTheControlsAnswersEveryQuery) {
    enum class Driver { Walks, OldQueryOnly, CannotWalk };
    // Holds the answers of the first round as the reference for the other two, so Walks has to
    // stay first in the loop.
    std::vector<bool> walked;
    for (Driver driver : {Driver::Walks, Driver::OldQueryOnly, Driver::CannotWalk}) {
        SCOPED_TRACE(static_cast<int>(driver));
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPortA));
        camera->noExtQuery = driver == Driver::OldQueryOnly;
        camera->noWalk = driver == Driver::CannotWalk;
        ASSERT_EQ(rig.init(), 1);
        // Listing the cameras may query controls itself, so the count starts after init() and
        // covers just the support questions.
        const long afterEnumeration = camera->queries;
        std::vector<bool> supported;
        // Two passes over the catalogue: the second must be answered without asking the driver, or
        // the count below would exceed 17. The vector holds both passes one after the other, so
        // the later comparison covers the repeated answers too.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& entry : catalogue())
                supported.push_back(rig.facade.isPropertySupported(0, entry.number).valueOr(false));
        if (driver == Driver::Walks) {
            EXPECT_EQ(camera->queries - afterEnumeration, 14 + 2 + 1)
                << "one walk: the 14 controls, 2 class entries and the answer that ends it";
            // Entries were pushed in catalogue order, so indexing by number minus one relies on
            // catalogue() listing the properties in order from number 1. A reordered catalogue
            // would make these two checks look at other properties.
            EXPECT_TRUE(supported[prop::Brightness - 1]);
            EXPECT_FALSE(supported[prop::Zoom - 1]);
            walked = supported;
        } else {
            EXPECT_EQ(supported, walked);
        }
    }
}

// One G_EXT_CTRLS per control class reads every value and auto state; a
// driver that refuses the batch is read one control at a time. Either way
// the answers are those of the single reads.
TEST(V4l2Stack, BatchedReadAnswersAsTheSingleReads) {
    for (bool refuses : {false, true}) {
        SCOPED_TRACE(refuses);
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPortA));
        camera->noBatch = refuses;
        // A value set before binding, so that the batch has to fetch it from the camera; it is
        // checked by number at the end, as comparing batch and single reads alone would miss an
        // error common to both.
        camera->controls[V4L2_CID_BRIGHTNESS].value = -7;
        ASSERT_EQ(rig.init(), 1);
        std::vector<PropNo> nos;
        for (const auto& entry : catalogue())
            if (isOrdinaryProperty(entry.number))
                nos.push_back(entry.number);
        const auto reads = rig.facade.readProperties(0, nos);
        // The expected count is 2 in both rounds, so a refused batch counts as well: one attempt
        // per class, with no repeat. It is checked before the single reads below can touch the
        // camera.
        EXPECT_EQ(camera->batchReads, 2) << "user and camera class";
        ASSERT_EQ(reads.size(), nos.size());
        for (std::size_t i = 0; i < nos.size(); ++i) {
            SCOPED_TRACE(nos[i]);
            // An unsupported property fails in its own slot and leaves the others readable. The
            // results run parallel to the numbers asked for, so reads[i] belongs to nos[i] even
            // when some slots hold errors.
            if (!rig.facade.isPropertySupported(0, nos[i]).valueOr(false)) {
                EXPECT_EQ(reads[i].result, hr::PropIdUnsupported);
                continue;
            }
            ASSERT_EQ(reads[i].result, hr::Ok);
            const auto single = rig.facade.readProperty(0, nos[i]);
            EXPECT_EQ(reads[i].value, single->value);
            EXPECT_EQ(reads[i].flags, single->flags);
        }
        // Position of Brightness within the filtered list. The property number cannot serve as the
        // index here, because properties that are not ordinary were left out of nos.
        const auto brightness = std::find(nos.begin(), nos.end(), prop::Brightness) - nos.begin();
        EXPECT_EQ(reads[static_cast<std::size_t>(brightness)].value, -7);
    }
}

// Works on a session directly to pin down its cache: a missing control is remembered as missing,
// forget() drops the answer for one id, and forgetAll() drops the whole walk.
TEST(V4l2Stack, ForgottenControlIsAskedForOnItsOwnAndForgetAllWalksAgain) {
    auto camera = uvcWebcam(0, kPortA);
    V4l2Session session(std::make_unique<FakeV4l2Device>(camera));
    v4l2_query_ext_ctrl q{};
    // The first question sets off the walk. Zoom is not found, and that -EINVAL is kept as an
    // answer, which the next query for it shows.
    ASSERT_EQ(session.query(V4L2_CID_ZOOM_ABSOLUTE, q), -EINVAL);

    FakeControl zoom;
    zoom.id = V4L2_CID_ZOOM_ABSOLUTE;
    zoom.max = 500;
    camera->add(zoom); // appears, as after a range or flags change
    const long queries = camera->queries;
    EXPECT_EQ(session.query(V4L2_CID_ZOOM_ABSOLUTE, q), -EINVAL) << "answered from the walk";
    session.forget(V4L2_CID_ZOOM_ABSOLUTE);
    EXPECT_EQ(session.query(V4L2_CID_ZOOM_ABSOLUTE, q), 0);
    EXPECT_EQ(q.maximum, 500);
    // Two queries were made since the count was taken: the remembered one cost nothing and the one
    // after forget() cost one. A fresh walk would have cost many more.
    EXPECT_EQ(camera->queries, queries + 1) << "that control alone";

    // Brightness was present in the first walk, so a session still using that walk would answer 0.
    // Getting -EINVAL shows that forgetAll() made it look at the camera again.
    camera->controls.erase(V4L2_CID_BRIGHTNESS);
    session.forgetAll();
    EXPECT_EQ(session.query(V4L2_CID_BRIGHTNESS, q), -EINVAL) << "walked again";
}

// The camera vanishes before the session has learned anything, so the walk itself runs into
// -ENODEV. That must be taken as the device being gone and not as a camera without controls.
TEST(V4l2Stack, CameraGoneBeforeTheWalkIsNotAskedAgain) {
    auto camera = uvcWebcam(0, kPortA);
    V4l2Session session(std::make_unique<FakeV4l2Device>(camera));
    camera->unplug();
    v4l2_query_ext_ctrl q{};
    EXPECT_EQ(session.query(V4L2_CID_BRIGHTNESS, q), -ENODEV);
    EXPECT_TRUE(session.gone());
    const long calls = camera->calls;
    // A different control is asked for, so the answer cannot come from a result stored for
    // Brightness: the session as a whole remembers that the device is gone.
    EXPECT_EQ(session.query(V4L2_CID_CONTRAST, q), -ENODEV);
    EXPECT_EQ(camera->calls, calls);
}

// Follows an unplugged camera through the facade and the bound filter. The first failing call
// finds the loss; from then on reads, writes and listings fail without touching the device, one
// event tells the listener, and a new listing no longer shows the camera.
TEST(V4l2Stack, UnpluggedCameraFailsEveryCallWithDeviceGone) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    ASSERT_EQ(rig.init(), 1);
    ASSERT_EQ(valueOf(rig.facade.propertyValue(0, prop::Brightness)), 0);
    auto filter = rig.facade.boundDevice(0);
    ASSERT_GE(filter->eventHandle(), 0);
    // Empties the queue of the initial control states. Without this they could stand beside the
    // DeviceGone event and break the check for exactly one event.
    filter->takeEvents();

    camera->unplug();
    EXPECT_TRUE(rig.facade.propertyValue(0, prop::Brightness).cameraGone());
    EXPECT_EQ(static_cast<std::uint32_t>(hr::DeviceNotConnected), 0x8007048Fu);
    // Taken after the call that discovered the loss, since that call has to reach the device. The
    // six operations that follow must leave the counter where it is.
    const long callsAfterFirstFailure = camera->calls;
    EXPECT_TRUE(rig.facade.propertyValue(0, prop::Contrast).cameraGone());
    EXPECT_TRUE(rig.facade.propertyRange(0, prop::Gain).cameraGone());
    EXPECT_TRUE(rig.facade.setPropertyAuto(0, prop::WhiteBalance, false).cameraGone());
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Brightness, 3).failed());
    std::vector<DeviceControl> controls;
    EXPECT_EQ(filter->listControls(controls), hr::DeviceNotConnected);
    EXPECT_EQ(filter->setControl(V4L2_CID_BRIGHTNESS, 1), hr::DeviceNotConnected);
    EXPECT_EQ(camera->calls, callsAfterFirstFailure) << "a gone camera is not asked again";

    // The loss was found by a property read and not by the event queue, yet the event side still
    // has to report it, once, so that a listener learns of it too.
    const auto events = filter->takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ControlEvent::Kind::DeviceGone);
    EXPECT_TRUE(filter->takeEvents().empty()) << "reported once";

    EXPECT_EQ(rig.init(), 0);
}

// The opposite way round to the previous test: no property is touched between unplugging and
// takeEvents(), so the event path has to discover the loss itself and then share it with the
// property calls.
TEST(V4l2Stack, HangUpSeenByPollMarksTheCameraGone) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    ASSERT_GE(filter->eventHandle(), 0);
    camera->unplug();
    const auto events = filter->takeEvents();
    ASSERT_FALSE(events.empty());
    // The initial states were not drained here and may come first, so only the last event is
    // required to be DeviceGone.
    EXPECT_EQ(events.back().kind, ControlEvent::Kind::DeviceGone);
    EXPECT_TRUE(rig.facade.propertyValue(0, prop::Brightness).cameraGone());
}

// When opening is refused, the driver cannot be asked for name or capabilities. The camera must
// still be listed, with name and path taken from what the node source knows, and with a problem
// text that names the node and the group that grants access.
TEST(V4l2Stack, NodeWithoutPermissionIsListedWithTheFix) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    auto twin = rig.add(uvcMetadataTwin(*camera, 1));
    camera->openError = EACCES;
    twin->openError = EACCES;
    ASSERT_EQ(rig.init(), 1) << "the metadata twin (index 1) stays out";
    const auto& entry = rig.facade.cameraList()[0];
    EXPECT_EQ(entry.name, "HD Webcam C270");
    EXPECT_EQ(entry.path, kPortA);
    EXPECT_NE(entry.problem.find("'video' group"), std::string::npos) << entry.problem;
    EXPECT_NE(entry.problem.find("/dev/video0"), std::string::npos) << entry.problem;
    EXPECT_FALSE(rig.facade.isCameraConfigurable(0));
    // Although the camera is still plugged in, a listed node that could not be opened answers
    // property reads as gone.
    EXPECT_TRUE(rig.facade.propertyValue(0, prop::Brightness).cameraGone());

    // With udev's capabilities the decision does not rest on the index.
    camera->node.udevCapabilities = ":";
    // The path still ends in index0 but the capability string names no capture, so the node drops
    // out; with ":capture:" it returns. The string therefore outranks the index when it is
    // present.
    EXPECT_EQ(rig.init(), 0);
    camera->node.udevCapabilities = ":capture:";
    EXPECT_EQ(rig.init(), 1);

    V4l2CameraStack stack(rig.source);
    EXPECT_NE(stack.errorText(hr::AccessDenied).value_or("").find("video"), std::string::npos);
}

// Looks for one matching event anywhere in the list, so other events may surround it. Without a
// value, any value matches, which makes a negative check stricter: has(events, Value,
// VideoProcAmp, 0) is true for a brightness event carrying 7 or any other number.
bool has(const std::vector<ControlEvent>& events, ControlEvent::Kind kind, PropertyInterface which, std::int32_t id,
         std::optional<std::int64_t> value = std::nullopt) {
    for (const auto& e : events)
        if (e.kind == kind && e.interface == which && e.propertyId == id && (!value || e.value == *value))
            return true;
    return false;
}

// Plays another program changing controls and checks how each change is translated into the
// facade's properties: a plain control gives a Value event, while an auto switch gives a Flags
// event on the property or properties it governs.
TEST(V4l2Stack, ChangesByOtherProgramsArriveAsEvents) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    const int handle = filter->eventHandle();
    ASSERT_GE(handle, 0);
    // The initial state of every subscribed control arrives first.
    EXPECT_TRUE(has(filter->takeEvents(), ControlEvent::Kind::Value, PropertyInterface::VideoProcAmp, 0, 0));
    // A second call right away finds nothing, so one takeEvents() drains the whole queue and what
    // follows can only stem from the changes made below.
    EXPECT_TRUE(filter->takeEvents().empty());

    camera->changeFromOutside(V4L2_CID_BRIGHTNESS, 20);
    // The timeout of 0 means poll does not wait: the change must already have made the handle
    // ready. POLLPRI is included because V4L2 signals control events as priority data.
    pollfd p{handle, POLLIN | POLLPRI, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 1) << "the handle wakes a poll";
    auto events = filter->takeEvents();
    EXPECT_TRUE(has(events, ControlEvent::Kind::Value, PropertyInterface::VideoProcAmp, 0, 20));

    // Auto white balance switched off elsewhere: the temperature's auto state changed.
    camera->changeFromOutside(V4L2_CID_AUTO_WHITE_BALANCE, 0);
    events = filter->takeEvents();
    EXPECT_TRUE(has(events, ControlEvent::Kind::Flags, PropertyInterface::VideoProcAmp, 7));
    // The property read must agree with the event: a remembered auto state from before the outside
    // change would still say true.
    EXPECT_EQ(valueOf(rig.facade.propertyAuto(0, prop::WhiteBalance)), false);

    // The exposure menu concerns Exposure and Iris alike.
    camera->changeFromOutside(V4L2_CID_EXPOSURE_AUTO, 1);
    events = filter->takeEvents();
    EXPECT_TRUE(has(events, ControlEvent::Kind::Flags, PropertyInterface::CameraControl, 4));
    EXPECT_TRUE(has(events, ControlEvent::Kind::Flags, PropertyInterface::CameraControl, 5));

    // Our own value writes are not echoed.
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Brightness, 7).ok());
    events = filter->takeEvents();
    // No value is passed, so a brightness Value event with any number would fail this. Events of
    // other kinds may still arrive after our own write.
    EXPECT_FALSE(has(events, ControlEvent::Kind::Value, PropertyInterface::VideoProcAmp, 0));
}

// The camera's other controls (beyond the nineteen) are subscribed too:
// another program's change arrives as an event of that control.
TEST(V4l2Stack, OtherControlsReportTheirChangesToo) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    // Range -16 to 16 in steps of 1, starting at 0; the change to 5 below is therefore a real
    // change within the range.
    camera->add(fakeControl(V4L2_CID_PAN_SPEED, "Pan, Speed", V4L2_CTRL_TYPE_INTEGER, -16, 16, 1, 0));
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    ASSERT_GE(filter->eventHandle(), 0);
    static_cast<void>(filter->takeEvents()); // the initial state

    camera->changeFromOutside(V4L2_CID_PAN_SPEED, 5);
    const auto events = filter->takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ControlEvent::Kind::Value);
    // A control outside the known properties carries no interface, so a receiver has to test for
    // that first and then go by controlId.
    EXPECT_FALSE(events[0].interface);
    EXPECT_EQ(events[0].controlId, static_cast<std::uint32_t>(V4L2_CID_PAN_SPEED));
    EXPECT_EQ(events[0].value, 5);
}

// Control events come as priority data; an empty queue is never asked, so a
// wake-up without an event costs one poll and no dequeue.
TEST(V4l2Stack, EventsAreWaitedForAsPriorityDataAndOnlyPendingOnesDequeued) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    ASSERT_GE(filter->eventHandle(), 0);
    EXPECT_EQ(filter->eventSignal(), CaptureFilter::EventSignal::Priority);
    EXPECT_TRUE(rig.facade.cameraEventsArePriority(0));
    EXPECT_FALSE(filter->takeEvents().empty()); // the initial state

    // The fake counts the poll as a call as well, so an idle takeEvents() costs exactly one.
    const long before = camera->calls;
    EXPECT_TRUE(filter->takeEvents().empty());
    EXPECT_EQ(camera->calls, before + 1) << "only the poll, no dequeue of an empty queue";

    camera->changeFromOutside(V4L2_CID_BRIGHTNESS, 20);
    camera->changeFromOutside(V4L2_CID_CONTRAST, 30);
    const long beforeTwo = camera->calls;
    const auto events = filter->takeEvents();
    EXPECT_TRUE(has(events, ControlEvent::Kind::Value, PropertyInterface::VideoProcAmp, 0, 20));
    EXPECT_TRUE(has(events, ControlEvent::Kind::Value, PropertyInterface::VideoProcAmp, 1, 30));
    // Two changes give 1 poll + 2 dequeues = 3 calls. Dequeuing until the driver says the queue is
    // empty would take a fourth.
    EXPECT_EQ(camera->calls, beforeTwo + 3) << "one poll and one dequeue per pending event";
}

// A driver that cannot deliver events is no error: the handle is -1, which callers must check
// before polling, and takeEvents() simply returns nothing.
TEST(V4l2Stack, DriverWithoutEventsSaysSo) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    camera->noEvents = true;
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    EXPECT_EQ(filter->eventHandle(), -1);
    EXPECT_TRUE(filter->takeEvents().empty());
}

// The dialog sees the camera's own controls beyond the known properties, here a vendor menu, with
// types, menu items and flags. Writes by control id go through the same filter, including the step
// that turns an auto mode off first.
TEST(V4l2Stack, FullControlListForTheSettingsDialog) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, kPortA));
    FakeControl led;
    led.id = 0x0a046d05;
    led.name = "LED1 Mode";
    led.type = V4L2_CTRL_TYPE_MENU;
    led.max = 3;
    led.texts = {{0, "Off"}, {1, "On"}, {2, "Blink"}, {3, "Auto"}};
    camera->add(led);
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    std::vector<DeviceControl> controls;
    ASSERT_EQ(filter->listControls(controls), hr::Ok);
    EXPECT_EQ(controls.size(), camera->controls.size()) << "every control, no class entries";
    for (const auto& c : controls)
        EXPECT_NE(c.name, "User Controls");

    // Returns a reference into controls, so the vector must not be refilled while a result is in
    // use. A missing id throws, which fails the test at once instead of handing back an invalid
    // reference.
    auto find = [&](std::uint32_t id) -> const DeviceControl& {
        for (const auto& c : controls)
            if (c.id == id)
                return c;
        throw std::runtime_error("control missing");
    };
    const auto& plf = find(V4L2_CID_POWER_LINE_FREQUENCY);
    EXPECT_EQ(plf.type, DeviceControl::Type::Menu);
    const std::vector<std::pair<std::int64_t, std::string>> items{{0, "Disabled"}, {1, "50 Hz"}, {2, "60 Hz"}};
    EXPECT_EQ(plf.menu, items);
    EXPECT_TRUE(find(V4L2_CID_WHITE_BALANCE_TEMPERATURE).inactive) << "white balance is in auto";
    EXPECT_EQ(find(V4L2_CID_AUTO_WHITE_BALANCE).type, DeviceControl::Type::Boolean);
    EXPECT_EQ(find(led.id).menu.size(), 4u);

    // A value control written from the dialog switches its auto off first.
    camera->writes.clear();
    EXPECT_EQ(filter->setControl(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3000), hr::Ok);
    // The order matters as much as the content: the temperature is inactive while auto is on, so
    // auto has to be written as 0 before the 3000.
    const std::vector<FakeCamera::Write> expected{{V4L2_CID_AUTO_WHITE_BALANCE, 0, 0},
                                                  {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3000, 0}};
    EXPECT_EQ(camera->writes, expected);
    EXPECT_EQ(filter->setControl(led.id, 2), hr::Ok);
    EXPECT_EQ(camera->controls[led.id].value, 2);
    EXPECT_NE(filter->setControl(0x0a046dff, 1), hr::Ok) << "unknown control";
}

// Selects how the fake driver answers in the tests below: OldQueryOnly sets noExtQuery, CannotWalk
// sets noWalk, and Walks sets neither.
enum class Driver { Walks, OldQueryOnly, CannotWalk };

// The webcam with a vendor menu, an integer menu and a button beside its
// fourteen controls.
std::shared_ptr<FakeCamera> webcamWithExtras() {
    auto camera = uvcWebcam(0, kPortA);
    FakeControl& led = camera->add(fakeControl(0x0a046d05, "LED1 Mode", V4L2_CTRL_TYPE_MENU, 0, 3, 1, 3));
    led.texts = {{0, "Off"}, {1, "On"}, {2, "Blink"}, {3, "Auto"}};
    camera->add(fakeControl(0x0a046d06, "Link Frequency", V4L2_CTRL_TYPE_INTEGER_MENU, 0, 1, 1, 1));
    // A button has no value to read, hence write-only. It brings the total to 14 + 3 = 17
    // controls, and as a camera class control it adds no class of its own.
    camera->add(fakeControl(V4L2_CID_PAN_RESET, "Pan, Reset", V4L2_CTRL_TYPE_BUTTON, 0, 0, 0, 0)).flags =
        V4L2_CTRL_FLAG_WRITE_ONLY;
    return camera;
}

// Everything the dialog is told about one control, for comparing lists.
std::string described(const DeviceControl& c) {
    // Turning a control into text lets whole lists be compared with one check, and a failure
    // prints the differing control readably. Flags appear only when set, so a change from inactive
    // to active also changes the text.
    std::string text = std::to_string(c.id) + " " + c.name + " type " + std::to_string(static_cast<int>(c.type)) + " " +
                       std::to_string(c.min) + ".." + std::to_string(c.max) + "/" + std::to_string(c.step) +
                       " default " + std::to_string(c.defaultValue) + " value " + std::to_string(c.value) + " '" +
                       c.text + "'" + (c.readOnly ? " ro" : "") + (c.writeOnly ? " wo" : "") +
                       (c.inactive ? " inactive" : "") + (c.grabbed ? " grabbed" : "");
    for (const auto& [index, item] : c.menu)
        text += " [" + std::to_string(index) + " " + item + "]";
    return text;
}

// Keeps the order of the list, so comparing two results checks the order of the controls as well
// as their contents.
std::vector<std::string> described(const std::vector<DeviceControl>& controls) {
    std::vector<std::string> out;
    for (const auto& c : controls)
        out.push_back(described(c));
    return out;
}

// The window reads its rows (support, ranges, values), then the settings
// dialog lists every control: the session's one walk answers both, so
// opening the dialog asks for no description again. A write from the dialog
// makes the next listing walk once more, as other controls may have changed
// with it. A driver with only the old query lists the same; one that cannot
// walk lists nothing, as before, while its rows still work.
TEST(V4l2Stack, OneWalkServesTheRowsAndTheSettingsDialog) {
    // The listing from the Walks round, against which the old query's listing is compared; Walks
    // must therefore run first.
    std::vector<std::string> walkedList;
    for (Driver driver : {Driver::Walks, Driver::OldQueryOnly, Driver::CannotWalk}) {
        SCOPED_TRACE(static_cast<int>(driver));
        V4l2Rig rig;
        auto camera = rig.add(webcamWithExtras());
        camera->noExtQuery = driver == Driver::OldQueryOnly;
        camera->noWalk = driver == Driver::CannotWalk;
        ASSERT_EQ(rig.init(), 1);
        const long beforeRows = camera->queries;
        std::vector<PropNo> supported;
        for (const auto& entry : catalogue())
            if (rig.facade.isPropertySupported(0, entry.number).valueOr(false))
                supported.push_back(entry.number);
        // Ranges are read on purpose before the dialog opens, so that whatever descriptions the
        // rows need are already fetched when the counters below are taken.
        for (const PropNo no : supported)
            if (isOrdinaryProperty(no))
                static_cast<void>(rig.facade.propertyRange(0, no));
        rig.facade.readProperties(0, supported);
        EXPECT_FALSE(supported.empty());
        if (driver != Driver::CannotWalk) {
            EXPECT_EQ(camera->queries - beforeRows, 17 + 3 + 1)
                << "one walk: the 17 controls, 3 class entries and the answer that ends it";
        }

        auto filter = rig.facade.boundDevice(0);
        const long queries = camera->queries;
        const long calls = camera->calls;
        std::vector<DeviceControl> controls;
        // A driver that cannot walk still answers Ok, with an empty list, so an empty list alone
        // does not mean that the listing failed.
        ASSERT_EQ(filter->listControls(controls), hr::Ok);
        EXPECT_EQ(camera->queries, queries) << "the dialog asks for no description again";
        if (driver == Driver::CannotWalk) {
            EXPECT_TRUE(controls.empty());
            continue;
        }
        EXPECT_EQ(controls.size(), camera->controls.size());
        // 4 LED items, 2 link frequencies, 3 power line items and 3 value reads make 12 calls. The
        // two vendor controls share the upper bits 0x0a04 of their ids and so form one class
        // beside the user and camera classes.
        EXPECT_EQ(camera->calls - calls, 4 + 2 + 3 + 3)
            << "the menus the rows did not need (LED, link frequency, power line) and one value read per control "
               "class";
        if (driver == Driver::Walks)
            walkedList = described(controls);
        else
            EXPECT_EQ(described(controls), walkedList);

        const long beforeReopen = camera->calls;
        ASSERT_EQ(filter->listControls(controls), hr::Ok);
        // The menus are kept from the first listing, so the 12 calls shrink to the 3 value reads;
        // values are fetched anew as they can change at any time.
        EXPECT_EQ(camera->calls - beforeReopen, 3) << "listed again: only the values are read";

        ASSERT_EQ(filter->setControl(V4L2_CID_AUTO_WHITE_BALANCE, 0), hr::Ok);
        // Taken after the write, so whatever the write itself asked is left out and the next count
        // shows just the renewed walk of 17 + 3 + 1 = 21 queries.
        const long afterWrite = camera->queries;
        ASSERT_EQ(filter->listControls(controls), hr::Ok);
        EXPECT_EQ(camera->queries - afterWrite, 17 + 3 + 1) << "walked once more after the write";
        const auto temperature = std::find_if(controls.begin(), controls.end(), [](const DeviceControl& c) {
            return c.id == V4L2_CID_WHITE_BALANCE_TEMPERATURE;
        });
        ASSERT_NE(temperature, controls.end());
        EXPECT_FALSE(temperature->inactive) << "the flags the write changed are fresh";
        // The cache works in both directions: the walk made for the dialog must now serve the
        // rows, so support and range questions add no query.
        const long afterListing = camera->queries;
        EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::Brightness)), true);
        static_cast<void>(rig.facade.propertyRange(0, prop::WhiteBalance));
        EXPECT_EQ(camera->queries, afterListing) << "the rows use the dialog's walk";
    }
}

// 64-bit integer, bitmask and string controls are listed as such, with
// their ranges; the 64-bit value is read whole, the bitmask's as an unsigned
// 32-bit number and the string through a buffer of its maximum length + 1.
// The old query has no room for a 64-bit range (the kernel answers zeros) but
// the values are read all the same.
TEST(V4l2Stack, WideBitmaskAndStringControlsAreListedAsSuch) {
    // CannotWalk is left out because such a driver lists no controls, which leaves nothing to
    // compare here.
    for (Driver driver : {Driver::Walks, Driver::OldQueryOnly}) {
        SCOPED_TRACE(static_cast<int>(driver));
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPortA));
        camera->noExtQuery = driver == Driver::OldQueryOnly;
        // 10000000007: its low 32 bits alone would read 1410065415
        FakeControl& wide = camera->add(fakeControl(V4L2_CID_PIXEL_RATE, "Pixel Rate", V4L2_CTRL_TYPE_INTEGER64,
                                                    -(std::int64_t{1} << 40), std::int64_t{1} << 40, 1, 10000000007));
        // This default is 2^32, whose low 32 bits are all zero, so a default cut to 32 bits would
        // show up as 0.
        wide.defaultValue = 0x100000000;
        // The top bit of 0x80000005 is set: read as signed 32-bit it would be -2147483643, while
        // the listing must give 2147483653. Likewise the maximum 0xffffffff must not turn into -1.
        const FakeControl& mask =
            camera->add(fakeControl(0x0a046d10, "Sensor Flags", V4L2_CTRL_TYPE_BITMASK, 0, 0xffffffff, 0, 0x80000005));
        FakeControl& label = camera->add(fakeControl(0x0a046d11, "Station Name", V4L2_CTRL_TYPE_STRING, 0, 32, 1, 0));
        label.text = "Front desk, left";
        label.flags = V4L2_CTRL_FLAG_READ_ONLY;
        ASSERT_EQ(rig.init(), 1);
        auto filter = rig.facade.boundDevice(0);
        std::vector<DeviceControl> controls;
        ASSERT_EQ(filter->listControls(controls), hr::Ok);
        EXPECT_EQ(controls.size(), camera->controls.size());
        auto find = [&](std::uint32_t id) -> const DeviceControl& {
            for (const auto& c : controls)
                if (c.id == id)
                    return c;
            throw std::runtime_error("control missing");
        };

        const DeviceControl& w = find(wide.id);
        EXPECT_EQ(w.type, DeviceControl::Type::Integer64);
        // Checked for both drivers, as reading the value does not depend on the query that
        // describes the range.
        EXPECT_EQ(w.value, 10000000007);
        if (driver == Driver::Walks) {
            EXPECT_EQ(w.min, wide.min);
            EXPECT_EQ(w.max, wide.max);
            EXPECT_EQ(w.defaultValue, wide.defaultValue);
        } else {
            EXPECT_EQ(w.min, 0);
            EXPECT_EQ(w.max, 0);
        }

        const DeviceControl& m = find(mask.id);
        EXPECT_EQ(m.type, DeviceControl::Type::Bitmask);
        EXPECT_EQ(m.min, 0);
        EXPECT_EQ(m.max, 0xffffffff);
        EXPECT_EQ(m.step, 1) << "a step of 0 counts as 1";
        EXPECT_EQ(m.value, 0x80000005) << "unsigned";

        const DeviceControl& s = find(label.id);
        EXPECT_EQ(s.type, DeviceControl::Type::String);
        EXPECT_EQ(s.min, 0);
        EXPECT_EQ(s.max, 32);
        EXPECT_EQ(s.text, "Front desk, left");
        EXPECT_TRUE(s.readOnly);

        // The dialog's write of a 64-bit number goes through value64.
        if (driver == Driver::Walks) {
            // 12345678901 does not fit in 32 bits; cut down it would arrive as 3755744309. Done
            // only for the walking driver, as the old query reports the range as 0 to 0.
            ASSERT_EQ(filter->setControl(wide.id, 12345678901), hr::Ok);
            EXPECT_EQ(camera->controls[wide.id].value, 12345678901);
        }
    }
}

// A camera unplugged after the walk: listing its controls finds out while
// reading the menus and values, and answers an empty list and "gone".
TEST(V4l2Stack, CameraGoneAfterTheWalkListsNothing) {
    V4l2Rig rig;
    auto camera = rig.add(webcamWithExtras());
    rig.init();
    // This question makes the walk happen while the camera is still present. Without it the
    // listing would fail in the walk itself, the case a session test above already covers.
    ASSERT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::Brightness)), true);
    auto filter = rig.facade.boundDevice(0);
    camera->unplug();
    // Starts with one leftover entry, so the check for an empty list proves that listControls()
    // clears what the caller passed in even when it fails.
    std::vector<DeviceControl> controls{DeviceControl{}};
    EXPECT_EQ(filter->listControls(controls), hr::DeviceNotConnected);
    EXPECT_TRUE(controls.empty());
}

} // namespace
} // namespace tavelo::test
