// undo and redo of the changes made to the camera shown, and the red marks
// of the rows that differ from the loaded profile.

#include "ui/UndoRedo.h"

#include "camera/CameraControl.h"
#include "system/Trace.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowApplyHost.h"
#include "ui/WindowState.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

namespace tavelo {

namespace {

const QColor kRed = QColor::fromRgba(0xFFFF0000u);
const QColor kBlack = QColor::fromRgba(0xFF000000u);

// undo and redo wait with the hourglass, the window answering meanwhile.
void busyWait(std::chrono::milliseconds duration) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    waitKeepingWindowAlive(duration);
    QApplication::restoreOverrideCursor();
}

QString flagText(bool flag) {
    return flag ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

UndoRedo::UndoRedo(MainWindowUi& ui, WindowState& state, CameraControl& facade, UndoRedoHost& host)
    : m_ui(ui), m_state(state), m_facade(facade), m_host(host) {}

void UndoRedo::trace(const QString& text) const {
    if (m_state.traceOn)
        traceLine(text.toStdString());
}

QLabel* UndoRedo::propertyLabel(PropNo no) const {
    if (isOrdinaryProperty(no))
        return m_ui.row(no).label;
    if (no == prop::Frequency)
        return m_ui.powerLineLabel;
    if (no == prop::LowLightCompensation)
        return m_ui.lowLightLabel;
    return nullptr;
}

void UndoRedo::setLabelColour(PropNo no, const QColor& colour) {
    QLabel* label = propertyLabel(no);
    if (!label)
        return;
    // The undo colour shows while the label is usable; a disabled label
    // (a camera without the setting, sort mode, monitoring) looks disabled.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     QApplication::palette(label).color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
}

void UndoRedo::clearColours() {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        setLabelColour(no, kBlack);
}

CameraRecord* UndoRedo::shownCamera() const {
    if (m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return nullptr;
    return &m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)];
}

void UndoRedo::recordStep() {
    CameraRecord* data = shownCamera();
    if (!data)
        return;
    // The step is what the window knows the camera holds: the last pass that
    // showed it in the rows (monitoring and the camera's change events bring
    // in what other programs changed) and the edits read back since. Only
    // when a supported setting is not known is the camera read.
    bool allKnown = true;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (data->support[no].supported && !data->shownKnown[no])
            allKnown = false;
    CameraSnapshot& step = data->history.newStep();
    recordControlsOfNewStep(*data);
    if (!allKnown) {
        const CameraOutcome read = recordSnapshot(m_facade, m_state.activeCamera, data->support, step);
        if (read.ok())
            knowSnapshot(*data, step);
        m_host.showCameraFailure(read);
        return;
    }
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        PropertySnapshot& setting = step[no];
        setting = data->support[no].supported ? data->shown[no] : PropertySnapshot{};
        setting.number = static_cast<std::int8_t>(no);
    }
}

void UndoRedo::reset() {
    CameraRecord* data = shownCamera();
    if (!data)
        return;
    data->history.clear();
    // The history starts with what could be read.
    CameraSnapshot& baseline = data->history.newStep();
    recordControlsOfNewStep(*data);
    if (recordSnapshot(m_facade, m_state.activeCamera, data->support, baseline).ok())
        knowSnapshot(*data, baseline);
    else
        data->forgetShown();
}

// The camera's other controls in the step just started.
void UndoRedo::recordControlsOfNewStep(CameraRecord& data) {
    if (!data.controlsKnown) {
        CameraResult<ControlSettings> read = recordControls(m_facade, m_state.activeCamera);
        if (!read.ok())
            return; // the step holds none; a walk to it changes none
        data.knowControls(read.value());
    }
    data.history.newStepControls() = data.shownControls;
}

void UndoRedo::knowSnapshot(CameraRecord& data, const CameraSnapshot& read) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        data.know(no, read[no]);
}

void UndoRedo::undo() {
    walk(-1, m_state.undoRunning);
}

void UndoRedo::redo() {
    walk(+1, m_state.redoRunning);
}

void UndoRedo::walk(int delta, bool& running) {
    running = true;
    CameraRecord* data = shownCamera();
    if (!data)
        return;
    UndoHistory& history = data->history;
    const std::int32_t now = history.currentStep();
    const std::int32_t target = now + delta;
    if (now < 1 || target < 1 || target > history.lastStep())
        return;
    const bool back = delta < 0;
    if (m_host.showCameraFailure(
            applyStepDifference(m_facade, m_state.activeCamera, history.step(now), history.step(target),
                                back ? UndoDirection::Backward : UndoDirection::Forward, busyWait)) ||
        m_host.showCameraFailure(
            applyControlDifference(m_facade, m_state.activeCamera, history.controls(now), history.controls(target)))) {
        // A walk that stopped part way: the next step reads the camera.
        data->forgetShown();
        return;
    }
    m_host.showCameraInRows(back ? QStringLiteral("undo") : QStringLiteral("Redo"));
    history.setCurrentStep(target);
}

bool UndoRedo::settingsMatchBaseline() const {
    const CameraRecord* data = shownCamera();
    if (!data)
        return true;
    const UndoHistory& history = data->history;
    if (history.currentStep() < 1)
        return true;
    const CameraSnapshot& now = history.step(history.currentStep());
    const CameraSnapshot& baseline = history.step(1);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (now[no].value != baseline[no].value)
            return false;
    // The camera's other controls that both steps hold.
    for (const ControlSetting& setting : history.controls(history.currentStep()))
        if (const ControlSetting* first = findSetting(history.controls(1), setting.id);
            first && first->value != setting.value)
            return false;
    return true;
}

void UndoRedo::updateColours() {
    trace(QStringLiteral("SetUndoColors entered"));
    m_host.updateCaption();
    if (CameraRecord* data = shownCamera()) {
        const UndoHistory& history = data->history;
        if (history.currentStep() >= 1) {
            const CameraSnapshot& now = history.step(history.currentStep());
            const CameraSnapshot& baseline = history.step(1);
            for (PropNo no = FirstProperty; no <= FrequencyProperty; ++no) {
                if (now[no].autoCapable && now[no].autoOn != baseline[no].autoOn) {
                    trace(QStringLiteral("SetUndoColors: now=") + flagText(now[no].autoOn) +
                          QStringLiteral(", profile was=") + flagText(baseline[no].autoOn));
                    setLabelColour(no, kRed);
                } else {
                    setLabelColour(no, now[no].value != baseline[no].value ? kRed : kBlack);
                }
            }
            const PropNo low = prop::LowLightCompensation;
            setLabelColour(low, now[low].value != baseline[low].value ? kRed : kBlack);
        }
        m_host.showOtherControlColours();
        m_state.undoRunning = false;
        m_state.redoRunning = false;
        const bool unsaved = !settingsMatchBaseline();
        m_ui.saveProfileButton->setEnabled(unsaved);
        data->hasUnsavedChanges = unsaved;
        return;
    }
    m_state.undoRunning = false;
    m_state.redoRunning = false;
}

} // namespace tavelo
