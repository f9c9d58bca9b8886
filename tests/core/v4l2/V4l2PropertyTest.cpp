// The nineteen properties on V4L2 controls: support, capabilities, auto
// state, the order of writes, the shared exposure menu, power-line menus.

#include "CameraResultTesting.h"
#include "V4l2Rig.h"

#include "camera/CameraErrors.h"
#include "camera/v4l2/V4l2PropertySet.h"

#include <gtest/gtest.h>

namespace tavelo::test {
namespace {

using Writes = std::vector<FakeCamera::Write>;

// Sets and reads catalogue properties through the facade and compares what the caller gets with
// what reached the fake camera. A test first shapes the camera's controls, then calls init(), and
// calls it again after changing what a menu offers. Writes are logged as control id, value and
// result, where the result is 0 or a negative errno, so comparing the whole log checks order,
// count and failures at once. The exposure mode menu is the state shared by two properties,
// exposure and iris, and most of the write order cases are about keeping one intact while the
// other changes.
struct PropertyRow {
    PropNo no;
    bool supported;
    bool autoCapable;
    bool inAuto;
};

// A typical webcam as it comes: white balance, exposure (aperture priority)
// and focus in auto.
TEST(V4l2Properties, TypicalWebcamTable) {
    V4l2Rig rig;
    rig.add(uvcWebcam(0, "pci-0000:00:14.0-usbv2-0:1:1.0-video-index0"));
    ASSERT_EQ(rig.init(), 1);
    const PropertyRow rows[] = {
        {prop::BacklightCompensation, true, false, false},
        {prop::Brightness, true, false, false},
        {prop::ColorEnable, false, false, false},
        {prop::Contrast, true, false, false},
        {prop::Exposure, true, true, true},
        {prop::Focus, true, true, true},
        {prop::Gain, true, false, false},
        {prop::Gamma, false, false, false},
        {prop::Hue, false, false, false},
        {prop::Iris, false, false, false},
        {prop::Pan, false, false, false},
        {prop::Roll, false, false, false},
        {prop::Saturation, true, false, false},
        {prop::Sharpness, true, false, false},
        {prop::Tilt, false, false, false},
        {prop::WhiteBalance, true, true, true},
        {prop::Zoom, false, false, false},
        {prop::Frequency, true, false, false},
        {prop::LowLightCompensation, true, false, false},
    };
    for (const auto& row : rows) {
        // Names the row's property in a failure, since all rows share the same lines below.
        SCOPED_TRACE(std::string(catalogueEntry(row.no)->name));
        EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, row.no)), row.supported);
        // The auto questions are asked only for supported properties up to LastOrdinaryProperty;
        // the other rows are checked for support alone.
        if (!row.supported || row.no > LastOrdinaryProperty)
            continue;
        EXPECT_EQ(valueOf(rig.facade.isPropertyAutoCapable(0, row.no)), row.autoCapable);
        EXPECT_EQ(valueOf(rig.facade.propertyAuto(0, row.no)), row.inAuto);
    }
    EXPECT_TRUE(rig.facade.isCameraConfigurable(0));
}

TEST(V4l2Properties, RangesComeFromTheControls) {
    V4l2Rig rig;
    rig.add(uvcWebcam(0, "usb-a-video-index0"));
    rig.init();
    const auto wb = rig.facade.propertyRange(0, prop::WhiteBalance);
    ASSERT_TRUE(wb.ok());
    EXPECT_EQ(wb->min, 2800);
    EXPECT_EQ(wb->max, 6500);
    EXPECT_EQ(wb->step, 10);
    EXPECT_EQ(wb->defaultValue, 4600);
    // White balance has an AUTO switch, so both modes are possible. Brightness below has none and
    // is manual only.
    EXPECT_TRUE(wb->autoCapable && wb->manualCapable);
    const auto brightness = rig.facade.propertyRange(0, prop::Brightness);
    // A negative minimum has to keep its sign on the way through the range.
    EXPECT_EQ(brightness->min, -64);
    EXPECT_FALSE(brightness->autoCapable);
    EXPECT_TRUE(brightness->manualCapable);
    // Exposure is in auto on this webcam, and its value can be read all the same.
    EXPECT_EQ(valueOf(rig.facade.propertyValue(0, prop::Exposure)), 250);
}

TEST(V4l2Properties, RollAndColorEnableAreUnsupportedNeverFaked) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    rig.init();
    for (PropNo no : {prop::Roll, prop::ColorEnable}) {
        EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, no)), false);
        // Compares the whole outcome, so the read must be refused with this very error and not
        // just fail somehow.
        EXPECT_EQ(seen(rig.facade.propertyValue(0, no)), "refused: " + resultText(nullptr, hr::PropIdUnsupported))
            << "reading an unsupported property must fail";
        EXPECT_TRUE(rig.facade.setPropertyValue(0, no, 1).failed());
    }
    // The failed writes above were stopped before the camera: not even an attempt is in its log.
    EXPECT_TRUE(camera->writes.empty());
}

TEST(V4l2Properties, ColorEnableUsesColourEffectsWhereBothItemsExist) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    FakeControl fx;
    fx.id = V4L2_CID_COLORFX;
    fx.name = "Color Effects";
    fx.type = V4L2_CTRL_TYPE_MENU;
    fx.max = 15;
    // Sepia lies within the menu's range but does not help: ColorEnable needs an item for colour
    // and one for black and white.
    fx.offered = {V4L2_COLORFX_NONE, V4L2_COLORFX_SEPIA};
    camera->add(fx);
    rig.init();
    EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::ColorEnable)), false) << "no black-and-white item";

    camera->controls[V4L2_CID_COLORFX].offered.insert(V4L2_COLORFX_BW);
    // The item was added after the first init(), so the camera is looked at again before support
    // is asked for.
    rig.init();
    EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::ColorEnable)), true);
    // The setting runs opposite to the item numbers: item 0 (no effect) reads as 1, colour on, and
    // writing 0 selects item 1, black and white.
    EXPECT_EQ(valueOf(rig.facade.propertyValue(0, prop::ColorEnable)), 1);
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::ColorEnable, 0).ok());
    EXPECT_EQ(camera->controls[V4L2_CID_COLORFX].value, V4L2_COLORFX_BW);
    EXPECT_EQ(valueOf(rig.facade.propertyValue(0, prop::ColorEnable)), 0);
}

// The enum has no name of its own, so its values are reached as WriteCase::Value and so on. The
// value field counts only for Value; the auto actions pass 0 there.
struct WriteCase {
    const char* name;
    bool irisCamera;
    std::int64_t exposureMode; // initial exposure menu value
    PropNo no;
    enum { Value, AutoOn, AutoOff } action;
    std::int32_t value;
    Writes expected;
};

// The writes that reach the camera, in order, for each way of changing a
// property with an auto companion.
TEST(V4l2Properties, WriteOrder) {
    const std::uint32_t AWB = V4L2_CID_AUTO_WHITE_BALANCE, TEMP = V4L2_CID_WHITE_BALANCE_TEMPERATURE,
                        AE = V4L2_CID_EXPOSURE_AUTO, EXP = V4L2_CID_EXPOSURE_ABSOLUTE, IRIS = V4L2_CID_IRIS_ABSOLUTE,
                        AF = V4L2_CID_FOCUS_AUTO, FOCUS = V4L2_CID_FOCUS_ABSOLUTE;
    // The exposure menu's items are 0 (both auto), 1 (both manual), 2 (exposure manual, iris auto)
    // and 3 (exposure auto, iris manual). Switching exposure off from 0 writes 1, then the present
    // value 156, then 2, so the iris ends up in auto again. Setting exposure in mode 2 takes the
    // same way through 1, while an iris value in mode 3 is written directly. Switching auto off
    // also writes the present value back, such as 4600 for white balance.
    const WriteCase cases[] = {
        // A value written while in auto leaves the property in auto.
        {"wb value in auto", false, 3, prop::WhiteBalance, WriteCase::Value, 5000, {}},
        {"wb auto off", false, 3, prop::WhiteBalance, WriteCase::AutoOff, 0, {{AWB, 0, 0}, {TEMP, 4600, 0}}},
        {"focus auto off", false, 3, prop::Focus, WriteCase::AutoOff, 0, {{AF, 0, 0}, {FOCUS, 0, 0}}},
        // Webcam without iris: exposure auto is APERTURE_PRIORITY, manual is MANUAL.
        {"exposure auto off", false, 3, prop::Exposure, WriteCase::AutoOff, 0, {{AE, 1, 0}, {EXP, 250, 0}}},
        {"exposure auto on", false, 1, prop::Exposure, WriteCase::AutoOn, 0, {{AE, 3, 0}}},
        {"exposure value in manual", false, 1, prop::Exposure, WriteCase::Value, 100, {{EXP, 100, 0}}},
        // With an iris: the other property keeps its auto state.
        {"exposure off, iris stays auto",
         true,
         0,
         prop::Exposure,
         WriteCase::AutoOff,
         0,
         {{AE, 1, 0}, {EXP, 156, 0}, {AE, 2, 0}}},
        {"exposure value in shutter priority",
         true,
         2,
         prop::Exposure,
         WriteCase::Value,
         300,
         {{AE, 1, 0}, {EXP, 300, 0}, {AE, 2, 0}}},
        {"iris off, exposure stays auto", true, 0, prop::Iris, WriteCase::AutoOff, 0, {{AE, 3, 0}, {IRIS, 280, 0}}},
        {"iris off from shutter priority", true, 2, prop::Iris, WriteCase::AutoOff, 0, {{AE, 1, 0}, {IRIS, 280, 0}}},
        {"iris on, exposure manual", true, 1, prop::Iris, WriteCase::AutoOn, 0, {{AE, 2, 0}}},
        {"exposure on, iris manual", true, 1, prop::Exposure, WriteCase::AutoOn, 0, {{AE, 3, 0}}},
        {"iris on, exposure auto", true, 3, prop::Iris, WriteCase::AutoOn, 0, {{AE, 0, 0}}},
        {"iris value in aperture priority", true, 3, prop::Iris, WriteCase::Value, 400, {{IRIS, 400, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        V4l2Rig rig;
        auto camera = rig.add(c.irisCamera ? irisCamera(0, "usb-i-video-index0") : uvcWebcam(0, "usb-w-video-index0"));
        // Set before init(), so that the stack finds the camera already in this mode.
        camera->controls[AE].value = c.exposureMode;
        ASSERT_EQ(rig.init(), 1);
        switch (c.action) {
        case WriteCase::Value:
            // Must succeed even where no write is expected: a value given while white balance is
            // in auto is accepted but not sent.
            EXPECT_TRUE(rig.facade.setPropertyValue(0, c.no, c.value).ok());
            break;
        case WriteCase::AutoOn:
            EXPECT_TRUE(rig.facade.setPropertyAuto(0, c.no, true).ok());
            break;
        case WriteCase::AutoOff:
            EXPECT_TRUE(rig.facade.setPropertyAuto(0, c.no, false).ok());
            break;
        }
        // The log was not cleared after init(), so this also shows that init() writes nothing to
        // the camera.
        EXPECT_EQ(camera->writes, c.expected);
    }
}

TEST(V4l2Properties, ValuesAreSnappedToTheStepAndClamped) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    // Auto has to be off for both, because a value set while in auto would not reach the camera.
    camera->controls[V4L2_CID_AUTO_WHITE_BALANCE].value = 0;
    camera->controls[V4L2_CID_FOCUS_AUTO].value = 0;
    rig.init();
    // From 2800 in steps of 10, 5004 lies 220.4 steps up and becomes 5000. 99999 is cut to the
    // maximum 6500. Focus 13 goes up to 15, so snapping takes the nearest step and does not just
    // round down.
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::WhiteBalance, 5004).ok());
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::WhiteBalance, 99999).ok());
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Focus, 13).ok());
    const Writes expected{{V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000, 0},
                          {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 6500, 0},
                          {V4L2_CID_FOCUS_ABSOLUTE, 15, 0}};
    EXPECT_EQ(camera->writes, expected);
}

// Only MANUAL and APERTURE_PRIORITY offered: the menu behind Exposure
// is auto capable, and the missing modes are never written.
TEST(V4l2Properties, SharedExposureMenuWithTwoModes) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    rig.init();
    // Goes one layer below the facade, to the bound device, to see the menu as the stack reports
    // it.
    auto filter = rig.facade.boundDevice(0);
    ASSERT_TRUE(filter);
    std::vector<DeviceControl> controls;
    ASSERT_EQ(filter->listControls(controls), hr::Ok);
    const auto menu = std::find_if(controls.begin(), controls.end(),
                                   [](const DeviceControl& c) { return c.id == V4L2_CID_EXPOSURE_AUTO; });
    ASSERT_NE(menu, controls.end());
    // Items 0 and 2 are absent, so a user is not offered modes the camera would refuse.
    const std::vector<std::pair<std::int64_t, std::string>> items{{1, "Manual Mode"}, {3, "Aperture Priority Mode"}};
    EXPECT_EQ(menu->menu, items);

    EXPECT_EQ(valueOf(rig.facade.isPropertyAutoCapable(0, prop::Exposure)), true);
    EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::Iris)), false);
    EXPECT_TRUE(rig.facade.setPropertyAuto(0, prop::Exposure, false).ok());
    EXPECT_TRUE(rig.facade.setPropertyAuto(0, prop::Exposure, true).ok());
    // Switching auto off and on also writes the exposure time, so only writes to the mode control
    // are checked here.
    for (const auto& write : camera->writes) {
        if (write.id == V4L2_CID_EXPOSURE_AUTO) {
            EXPECT_TRUE(write.value == 1 || write.value == 3) << write.value;
        }
    }

    // A menu offering MANUAL alone makes exposure manual only.
    camera->controls[V4L2_CID_EXPOSURE_AUTO].offered = {1};
    // The mode must be one the narrowed menu still offers; 3 no longer is.
    camera->controls[V4L2_CID_EXPOSURE_AUTO].value = 1;
    rig.init();
    EXPECT_EQ(valueOf(rig.facade.isPropertyAutoCapable(0, prop::Exposure)), false);
    // No offered mode runs exposure automatically, so switching auto on is refused instead of
    // picking manual in silence.
    EXPECT_TRUE(rig.facade.setPropertyAuto(0, prop::Exposure, true).refused());
}

TEST(V4l2Properties, ChooseExposureMode) {
    using PS = V4l2PropertySet;
    const std::vector<std::int64_t> all{0, 1, 2, 3}, webcam{1, 3}, noAperture{0, 1, 2};
    // The first two arguments ask for exposure and iris in auto. With all modes offered the four
    // combinations give 0, 3, 2 and 1. Where the exact mode is missing, one that still keeps
    // exposure in auto is taken: 3 when 0 is missing, and in the case without 3, 0. A menu with
    // manual alone has no answer for auto, and the result is empty.
    EXPECT_EQ(PS::chooseExposureMode(true, true, true, all), 0);
    EXPECT_EQ(PS::chooseExposureMode(true, true, true, webcam), 3);
    EXPECT_EQ(PS::chooseExposureMode(true, false, true, all), 3);
    EXPECT_EQ(PS::chooseExposureMode(false, true, true, all), 2);
    EXPECT_EQ(PS::chooseExposureMode(false, false, true, all), 1);
    EXPECT_EQ(PS::chooseExposureMode(true, false, false, webcam), 3);
    EXPECT_EQ(PS::chooseExposureMode(true, false, false, noAperture), 0);
    EXPECT_EQ(PS::chooseExposureMode(true, true, true, std::vector<std::int64_t>{1}), std::nullopt);
}

// An empty offered set means that every item from min to max exists. The field raw is the camera's
// own menu item, while hz and reads are in hertz.
struct FrequencyCase {
    std::int64_t min, max;
    std::set<std::int64_t> offered;
    std::int64_t initial;
    std::int32_t hz; // written through setPropertyValue (18)
    bool written;
    std::int64_t raw;   // the camera's value after it
    std::int32_t reads; // propertyValue (18) after it
};

// Power-line frequency menus as cameras report them: 1..2, 0..2, 0..3, and
// a menu with a hole where 50 Hz would be.
TEST(V4l2Properties, PowerLineMenus) {
    // Item 1 is 50 Hz, item 2 is 60 Hz, and 0 turns the filter off. In the first row 50 is written
    // as item 1 and reads back as 50. 55 matches no item and ends up as 60, item 2. With the
    // filter off, the property reads 60. In the last row neither 60 Hz nor off exists, so the
    // write fails and the camera stays at item 1.
    const FrequencyCase cases[] = {
        {1, 2, {}, 2, 50, true, 1, 50},   {1, 2, {}, 1, 60, true, 2, 60},
        {0, 2, {}, 1, 60, true, 2, 60},   {0, 3, {}, 3, 50, true, 1, 50},
        {0, 3, {}, 1, 55, true, 2, 60},   {0, 2, {0, 2}, 2, 50, true, 0, 60}, // 50 Hz missing: the filter goes off
        {1, 2, {1}, 1, 60, false, 1, 50},                                     // 60 Hz missing and no off either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("menu " + std::to_string(c.min) + ".." + std::to_string(c.max) + " writing " +
                     std::to_string(c.hz));
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
        // A reference into the camera, so plf.value below shows what the camera holds after the
        // write.
        auto& plf = camera->controls[V4L2_CID_POWER_LINE_FREQUENCY];
        plf.min = c.min;
        plf.max = c.max;
        plf.offered = c.offered;
        plf.value = c.initial;
        rig.init();
        EXPECT_EQ(valueOf(rig.facade.isPropertySupported(0, prop::Frequency)), true);
        EXPECT_EQ(rig.facade.setPropertyValue(0, prop::Frequency, c.hz).ok(), c.written);
        EXPECT_EQ(plf.value, c.raw);
        EXPECT_EQ(valueOf(rig.facade.propertyValue(0, prop::Frequency)), c.reads);
    }
}

TEST(V4l2Properties, PowerLineRangeIsManualOnly) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    // Without the off item the menu runs 1..2.
    camera->controls[V4L2_CID_POWER_LINE_FREQUENCY].min = 1;
    rig.init();
    auto filter = rig.facade.boundDevice(0);
    auto set = filter->queryInterface(PropertyInterface::VideoProcAmp);
    RawRange range;
    ASSERT_EQ(set->getRange(13, range), hr::Ok);
    // At this level the range is in menu items, not hertz.
    EXPECT_EQ(range.min, 1);
    EXPECT_EQ(range.max, 2);
    // Compared for equality, so a stray auto flag would fail the test as well.
    EXPECT_EQ(range.caps, modeflags::Manual);
}

// Another program switched auto on after we looked: the camera refuses the
// value (EACCES), the stack switches auto off and writes again.
TEST(V4l2Properties, RefusedWriteWhileAutoIsOnSwitchesAutoOffFirst) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    // Set before init(), so the stack takes white balance for manual and sends the value straight
    // away.
    camera->controls[V4L2_CID_AUTO_WHITE_BALANCE].value = 0;
    rig.init();
    // Runs just before the temperature write reaches the camera, which is the moment a look at the
    // auto state beforehand cannot cover. The second write goes through, so the interference
    // happens once.
    camera->beforeWrite[V4L2_CID_WHITE_BALANCE_TEMPERATURE] = [camera] {
        camera->changeFromOutside(V4L2_CID_AUTO_WHITE_BALANCE, 1);
    };
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::WhiteBalance, 3000).ok());
    // The first attempt is logged with -EACCES, then auto is switched off, then the same 3000 is
    // sent again and accepted. The caller sees just the success.
    const Writes expected{{V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3000, -EACCES},
                          {V4L2_CID_AUTO_WHITE_BALANCE, 0, 0},
                          {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 3000, 0}};
    EXPECT_EQ(camera->writes, expected);
    EXPECT_EQ(camera->controls[V4L2_CID_WHITE_BALANCE_TEMPERATURE].value, 3000);
}

TEST(V4l2Properties, ControlHeldByAnotherProgramSaysSo) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    camera->setErrors[V4L2_CID_BRIGHTNESS] = EBUSY;
    camera->setErrors[V4L2_CID_CONTRAST] = EIO;
    // Uses the device layer directly, with a stack of its own on the same fake source, because
    // there a failed write arrives as an exception whose text can be read.
    DeviceLayer camera2(std::make_unique<V4l2CameraStack>(rig.source));
    camera2.setDeviceName("usb-a-video-index0");
    try {
        camera2.setValue(*catalogueEntry(prop::Brightness), 5);
        // Reached only when no exception came. It records the failure without ending the test, so
        // the second case still runs.
        ADD_FAILURE() << "the write must fail";
    } catch (const DriverCallError& e) {
        // EBUSY is put into words that tell the user where to look, while EIO below keeps the
        // system's own text.
        EXPECT_NE(std::string(e.what()).find("another program"), std::string::npos) << e.what();
    }
    try {
        camera2.setValue(*catalogueEntry(prop::Contrast), 5);
        ADD_FAILURE() << "the write must fail";
    } catch (const DriverCallError& e) {
        EXPECT_NE(std::string(e.what()).find("Input/output error"), std::string::npos) << e.what();
    }
}

TEST(V4l2Properties, FailedUsbTransferIsTriedOnceMore) {
    V4l2Rig rig;
    auto camera = rig.add(uvcWebcam(0, "usb-a-video-index0"));
    // Fails the first write alone. A lasting error would not show whether the repeat can succeed.
    camera->setErrorsOnce[V4L2_CID_BRIGHTNESS] = EPROTO;
    rig.init();
    EXPECT_TRUE(rig.facade.setPropertyValue(0, prop::Brightness, 9).ok());
    // The same value is sent twice and the first result is -EPROTO. Nothing is written in between,
    // unlike after EACCES, where auto has to be switched off first.
    const Writes expected{{V4L2_CID_BRIGHTNESS, 9, -EPROTO}, {V4L2_CID_BRIGHTNESS, 9, 0}};
    EXPECT_EQ(camera->writes, expected);
}

TEST(V4l2Properties, ExposureIsInHundredMicroseconds) {
    V4l2Rig rig;
    rig.add(uvcWebcam(0, "usb-a-video-index0"));
    rig.init();
    // Gives the raw values a meaning: the webcam's exposure of 250 stands for 250 * 100
    // microseconds, or 25 milliseconds.
    EXPECT_EQ(rig.facade.exposureUnit(), ExposureUnit::HundredMicroseconds);
    EXPECT_EQ(rig.facade.stackName(), "V4L2");
}

} // namespace
} // namespace tavelo::test
