// Undo and redo of the changes made to the camera shown, and the red marks
// of the rows that differ from the loaded profile.

#include "camera/CameraControl.h"
#include "ui/TForm1.h"
#include "ui/WindowApplyHost.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

namespace tavelo {

namespace {

const QColor kRed = QColor::fromRgba(0xFFFF0000u);
const QColor kBlack = QColor::fromRgba(0xFF000000u);

// Undo and redo wait with the hourglass, the window answering meanwhile.
void busyWait(std::chrono::milliseconds duration) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    waitKeepingWindowAlive(duration);
    QApplication::restoreOverrideCursor();
}

QString flagText(bool flag) { return flag ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace

QLabel* TForm1::propertyLabel(PropNo no) const {
    if (isOrdinaryProperty(no))
        return ui.row(no).label;
    if (no == prop::Frequency)
        return ui.FrequencyLabel_classic;
    if (no == prop::LowLightCompensation)
        return ui.LowLightCompensationLabel_classic;
    return nullptr;
}

void TForm1::setLabelColour(PropNo no, const QColor& colour) {
    QLabel* label = propertyLabel(no);
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

void TForm1::IncreaseUndo(const QString& sender) {
    (void)sender;
    if (ActiveCam < 0 || ActiveCam >= MaxCameras)
        return;
    TCameraData& data = CameraData[static_cast<std::size_t>(ActiveCam)];
    recordSnapshot(cameraControl(), ActiveCam, data.CamSupportInfo, data.CamHistory.newStep());
}

void TForm1::ResetUndo() {
    if (ActiveCam < 0 || ActiveCam >= MaxCameras)
        return;
    try {
        CameraData[static_cast<std::size_t>(ActiveCam)].CamHistory.clear();
        IncreaseUndo(QStringLiteral("ResetUndo"));
    } catch (const std::exception&) {
        // The history starts with what could be read.
    }
}

void TForm1::Undo() {
    UndoBusy = true;
    if (ActiveCam < 0 || ActiveCam >= MaxCameras)
        return;
    UndoHistory& history = CameraData[static_cast<std::size_t>(ActiveCam)].CamHistory;
    const std::int32_t now = history.CamUndoIndex();
    const std::int32_t target = now - 1;
    if (target < 1)
        return;
    applyStepDifference(cameraControl(), ActiveCam, history.step(now), history.step(target), UndoDirection::Undo,
                        busyWait);
    CreateUI(QStringLiteral("undo"));
    history.setIndex(target);
}

void TForm1::Redo() {
    RedoBusy = true;
    if (ActiveCam < 0 || ActiveCam >= MaxCameras)
        return;
    UndoHistory& history = CameraData[static_cast<std::size_t>(ActiveCam)].CamHistory;
    const std::int32_t now = history.CamUndoIndex();
    const std::int32_t target = now + 1;
    if (now < 1 || target > history.CamUndoMax())
        return;
    applyStepDifference(cameraControl(), ActiveCam, history.step(now), history.step(target), UndoDirection::Redo,
                        busyWait);
    CreateUI(QStringLiteral("Redo"));
    history.setIndex(target);
}

void TForm1::SetUndoColors() {
    Userlog(QStringLiteral("SetUndoColors entered"));
    SetFormCaption();
    if (ActiveCam >= 0 && ActiveCam < MaxCameras) {
        TCameraData& data = CameraData[static_cast<std::size_t>(ActiveCam)];
        const UndoHistory& history = data.CamHistory;
        if (history.CamUndoIndex() >= 1) {
            const TCamControlBlock& now = history.step(history.CamUndoIndex());
            const TCamControlBlock& baseline = history.step(1);
            for (PropNo no = FirstProperty; no <= FrequencyProperty; ++no) {
                if (now[no].FeatureAutoCapable && now[no].FeatureAutoSet != baseline[no].FeatureAutoSet) {
                    Userlog(QStringLiteral("SetUndoColors: now=") + flagText(now[no].FeatureAutoSet) +
                            QStringLiteral(", profile was=") + flagText(baseline[no].FeatureAutoSet));
                    setLabelColour(no, kRed);
                } else {
                    setLabelColour(no, now[no].FeatureValue != baseline[no].FeatureValue ? kRed : kBlack);
                }
            }
            const PropNo low = prop::LowLightCompensation;
            setLabelColour(low, now[low].FeatureValue != baseline[low].FeatureValue ? kRed : kBlack);
        }
        UndoBusy = false;
        RedoBusy = false;
        const bool unsaved = !AreSettingsSameAsLoadedProfile();
        ui.SaveProfileButton_classic->setEnabled(unsaved);
        data.CamHasUnsavedItems = unsaved;
        return;
    }
    UndoBusy = false;
    RedoBusy = false;
}

} // namespace tavelo
