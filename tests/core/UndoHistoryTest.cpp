/*
 * Checks how undo steps are numbered and dropped, and which writes take a camera from one recorded
 * state to another. The history tests use plain values without a camera. The camera tests record a
 * state before and after a change, hand both to the apply function and look at the result; the
 * first state passed is the one to leave, the second the one to reach. Steps count from 1, and 0
 * means that nothing has been recorded.
 */
#include "profiles/UndoHistory.h"
#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"

#include "RecordingCameraStack.h"
#include "SimFile.h"

#include <gtest/gtest.h>

using namespace tavelo;
using tavelo::test::RecordedSet;
using tavelo::test::RecordingCameraStack;
using tavelo::test::SimFile;

namespace {

TEST(UndoHistory, NewChangeAfterUndoDropsRedoSteps) {
    UndoHistory history;
    EXPECT_EQ(history.currentStep(), 0);
    // Each value is ten times its step number, so the checks below can tell which step they are
    // looking at.
    for (int i = 1; i <= 4; ++i)
        history.newStep()[prop::Brightness].value = i * 10;
    EXPECT_EQ(history.lastStep(), 4);
    history.setCurrentStep(2);
    // Going on from step 2 makes this step 3. It takes the place of the old step 3 with its 30,
    // and step 4 is dropped.
    history.newStep()[prop::Brightness].value = 99;
    EXPECT_EQ(history.currentStep(), 3);
    EXPECT_EQ(history.lastStep(), 3);
    EXPECT_EQ(history.step(3)[prop::Brightness].value, 99);
    EXPECT_EQ(history.step(2)[prop::Brightness].value, 20);
}

TEST(UndoHistory, FullHistoryDropsTheOldestStepsButKeepsTheBaseline) {
    UndoHistory history;
    // Ten steps too many. Once the history is full, each new step pushes out the one at number 2,
    // so the values 2 to 11 go and 12 ends up there, while step 1 is left alone.
    for (int i = 1; i <= UndoHistory::Capacity + 10; ++i)
        history.newStep()[prop::Zoom].value = i;
    EXPECT_EQ(history.currentStep(), UndoHistory::Capacity);
    EXPECT_EQ(history.lastStep(), UndoHistory::Capacity);
    EXPECT_EQ(history.step(1)[prop::Zoom].value, 1) << "baseline stays";
    EXPECT_EQ(history.step(2)[prop::Zoom].value, 12) << "oldest later steps dropped";
    EXPECT_EQ(history.step(UndoHistory::Capacity)[prop::Zoom].value, UndoHistory::Capacity + 10);

    // Numbering starts over, and the next step becomes the new baseline.
    history.clear();
    history.newStep()[prop::Zoom].value = 7;
    EXPECT_EQ(history.currentStep(), 1);
    EXPECT_EQ(history.lastStep(), 1);
    EXPECT_EQ(history.step(1)[prop::Zoom].value, 7);
}

// The camera's other controls of each step stay with it: dropped with its
// redo steps, dropped with the oldest steps of a full history.
TEST(UndoHistory, OtherControlsStayWithTheirStep) {
    UndoHistory history;
    for (int i = 1; i <= 3; ++i) {
        history.newStep();
        // Refers to the step made by the newStep() just before, so the order of the two calls
        // matters.
        history.newStepControls() = {{0x009a0910, i}};
    }
    EXPECT_EQ(history.controls(1), (ControlSettings{{0x009a0910, 1}}));
    EXPECT_EQ(history.controls(3), (ControlSettings{{0x009a0910, 3}}));
    history.setCurrentStep(1);
    // Step 2 held controls of its own before the undo; the new step in its place must not inherit
    // them.
    history.newStep();
    EXPECT_TRUE(history.controls(2).empty()) << "a new step holds none until filled";
    // Two steps exist here, so starting at 3 keeps i equal to the step number until the history is
    // full. The last five then push out older steps, and the newest, holding Capacity + 5, sits at
    // number Capacity.
    for (int i = 3; i <= UndoHistory::Capacity + 5; ++i) {
        history.newStep();
        history.newStepControls() = {{0x009a0910, i}};
    }
    EXPECT_EQ(history.controls(1), (ControlSettings{{0x009a0910, 1}})) << "baseline stays";
    EXPECT_EQ(history.controls(UndoHistory::Capacity), (ControlSettings{{0x009a0910, UndoHistory::Capacity + 5}}));
    history.clear();
    // Step 1 is used again after clear() and must not show the old baseline's controls.
    history.newStep();
    EXPECT_TRUE(history.controls(1).empty());
}

class UndoOnCamera : public testing::Test {
protected:
    UndoOnCamera() {
        // Replaces the facade's waiting with nothing, so the tests run without delays.
        facade.setSleepHook([](std::chrono::milliseconds) {});
        facade.initCameraList();
        // AUTO is asked about only for numbers up to 17; above that it is taken as absent without
        // a call. A question that fails counts as a no. The camera list must be filled first,
        // since camera 0 is addressed here.
        for (PropNo no = 1; no <= LastProperty; ++no)
            support[no] = {no <= 17 && facade.isPropertyAutoCapable(0, no).valueOr(false),
                           facade.isPropertySupported(0, no).valueOr(false)};
    }

    // Uses the support found in the constructor, so a later edit of the file changes the values
    // read but not the set of properties asked for.
    CameraSnapshot snapshot() {
        CameraSnapshot block;
        EXPECT_TRUE(recordSnapshot(facade, 0, support, block).ok());
        return block;
    }

    // Declared before the facade because members are built in this order, and the facade's factory
    // uses both the file and the list of writes.
    SimFile file;
    // Shared with the recording stack, which adds the writes it sees. Tests clear it just before
    // applying a step, so that their own setup writes do not count.
    std::shared_ptr<std::vector<RecordedSet>> sets = std::make_shared<std::vector<RecordedSet>>();
    CameraControl facade{[this] {
        return std::make_unique<RecordingCameraStack>(std::make_unique<SimCameraStack>(file.path().string()), sets);
    }};
    CameraSupport support{};
    std::vector<long> pauses;
    // Notes the requested wait instead of sleeping, so a test can check both whether there was one
    // and how long it was.
    std::function<void(std::chrono::milliseconds)> pause = [this](std::chrono::milliseconds ms) {
        pauses.push_back(ms.count());
    };
};

TEST_F(UndoOnCamera, SnapshotRecordsSupportedPropertiesWithTheirAutoState) {
    const auto block = snapshot();
    EXPECT_EQ(block[prop::Exposure].name(), "Exposure");
    EXPECT_TRUE(block[prop::Exposure].supported);
    EXPECT_TRUE(block[prop::Exposure].autoOn);
    EXPECT_EQ(block[prop::Exposure].value, -6);
    EXPECT_EQ(block[prop::Frequency].value, 50);
    EXPECT_FALSE(block[prop::LowLightCompensation].autoCapable);

    // The property is still in the file but reading it now fails; the snapshot as a whole must
    // succeed all the same.
    file.property("Tavelo Demo PTZ Pro", "LowLightCompensation")["get_error"] = "0x80004005";
    file.save();
    const auto failed = snapshot();
    EXPECT_FALSE(failed[prop::LowLightCompensation].supported) << "a low-light read error is recorded";
}

TEST_F(UndoOnCamera, UndoingAnAutoSwitchTurnsAutoBackOnBeforeTheValue) {
    const auto before = snapshot();
    EXPECT_TRUE(facade.setPropertyAuto(0, prop::Exposure, false).ok());
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Exposure, -9).ok());
    const auto after = snapshot();
    sets->clear();
    EXPECT_TRUE(applyStepDifference(facade, 0, after, before, UndoDirection::Backward, pause).ok());
    ASSERT_EQ(sets->size(), 2u);
    // Flags 1 is AUTO and 2 is manual. AUTO comes back first with the current -9, then the old -6
    // is written with AUTO kept on.
    EXPECT_EQ((*sets)[0], (RecordedSet{"Exposure", -9, 1}));
    EXPECT_EQ((*sets)[1], (RecordedSet{"Exposure", -6, 1}));
    EXPECT_TRUE(pauses.empty()) << "undo waits only after low-light";

    sets->clear();
    EXPECT_TRUE(applyStepDifference(facade, 0, before, after, UndoDirection::Forward, pause).ok());
    // Forward works the same way round: manual mode is set first with the present -6, and only
    // then does -9 follow. Here there is a single wait of 499 ms.
    EXPECT_EQ(*sets, (std::vector<RecordedSet>{{"Exposure", -6, 2}, {"Exposure", -9, 2}}));
    EXPECT_EQ(pauses, std::vector<long>{499});
}

TEST_F(UndoOnCamera, OneSliderChangeStepsBackWithOneWrite) {
    const auto before = snapshot();
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 40).ok());
    EXPECT_TRUE(facade.setPropertyValue(0, prop::LowLightCompensation, 1).ok());
    const auto after = snapshot();
    sets->clear();
    EXPECT_TRUE(applyStepDifference(facade, 0, after, before, UndoDirection::Backward, pause).ok());
    // The snapshots cover all the supported properties, but only the two that differ are written:
    // brightness from 40 back to 0, low light from 1 to 0. The 100 ms wait belongs to the
    // low-light write.
    EXPECT_EQ(*sets, (std::vector<RecordedSet>{{"Brightness", 0, 2}, {"LowLightCompensation", 0, 0}}));
    EXPECT_EQ(pauses, std::vector<long>{100});
}

TEST_F(UndoOnCamera, PropertyNoLongerSupportedIsSkipped) {
    const auto before = snapshot();
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Zoom, 300).ok());
    const auto after = snapshot();
    // Fetches the zoom of 300 that the camera has just written, so the save below removes the
    // property without undoing other changes.
    file.load();
    file.camera("Tavelo Demo PTZ Pro")["properties"].erase("Zoom");
    file.save();
    sets->clear();
    // Both snapshots still list zoom as supported, so the loss can only be noticed while applying.
    // It must lead to no write and no exception.
    EXPECT_NO_THROW(applyStepDifference(facade, 0, after, before, UndoDirection::Backward, pause));
    EXPECT_TRUE(sets->empty());
}

// Undo of the camera's other controls: what differs is written, a control
// the camera no longer lists is skipped; a button or a read-only control is
// no part of a step.
TEST(UndoOfOtherControls, WritesWhatDiffersAndSkipsWhatIsGone) {
    SimFile file;
    file.camera("Tavelo Demo PTZ Pro")["controls"] = nlohmann::ordered_json::parse(R"([
      {"id": "0x009a0910", "name": "Privacy", "type": "boolean", "value": 0},
      {"id": "0x009a0920", "name": "Pan, Speed", "type": "integer", "min": -16, "max": 16, "value": 0},
      {"id": "0x0a046d13", "name": "Sensor Temperature", "type": "integer", "max": 99, "value": 38,
       "flags": ["read_only"]},
      {"id": "0x0a046d14", "name": "Pan, Reset", "type": "button"}
    ])");
    file.save();
    CameraControl facade{[&file] { return std::make_unique<SimCameraStack>(file.path().string()); }};
    facade.initCameraList();
    const CameraResult<ControlSettings> before = recordControls(facade, 0);
    ASSERT_TRUE(before.ok());
    // The temperature is read-only and the reset is a button, so neither of them is recorded
    // although the camera lists both.
    EXPECT_EQ(before.value(), (ControlSettings{{0x009a0910, 0}, {0x009a0920, 0}}));

    EXPECT_TRUE(facade.setControlValue(0, 0x009a0910, 1).ok());
    EXPECT_TRUE(facade.setControlValue(0, 0x009a0920, 9).ok());
    const ControlSettings after = recordControls(facade, 0).valueOr({});
    EXPECT_EQ(after, (ControlSettings{{0x009a0910, 1}, {0x009a0920, 9}}));

    // The privacy switch is gone from the camera meanwhile.
    file.load();
    // Index 0 is the privacy switch, which both recorded states still contain.
    file.camera("Tavelo Demo PTZ Pro")["controls"].erase(0);
    file.save();
    // Both controls differ, 1 to 0 and 9 to 0. The missing first one must neither make the call
    // fail nor keep the second from being written.
    EXPECT_TRUE(applyControlDifference(facade, 0, after, before.value()).ok());
    // The fallback of -1 keeps a failed read from passing as the expected 0.
    EXPECT_EQ(facade.controlValue(0, 0x009a0920).valueOr(-1), 0);
    EXPECT_TRUE(facade.controlValue(0, 0x009a0910).unavailable());
}

} // namespace
