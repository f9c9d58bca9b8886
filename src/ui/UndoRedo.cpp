// undo and redo of the changes made to the camera shown, and the red marks
// of the rows that differ from the loaded profile.

#include "camera/CameraControl.h"
#include "ui/MainWindow.h"
#include "ui/WindowApplyHost.h"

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

QLabel* MainWindow::propertyLabel(PropNo no) const {
    if (isOrdinaryProperty(no))
        return ui.row(no).label;
    if (no == prop::Frequency)
        return ui.powerLineLabel;
    if (no == prop::LowLightCompensation)
        return ui.lowLightLabel;
    return nullptr;
}

void MainWindow::setLabelColour(PropNo no, const QColor& colour) {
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

void MainWindow::recordUndoStep() {
    if (m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return;
    CameraRecord& data = m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)];
    showCameraFailure(recordSnapshot(m_facade, m_state.activeCamera, data.support, data.history.newStep()));
}

void MainWindow::resetUndo() {
    if (m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return;
    CameraRecord& data = m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)];
    data.history.clear();
    // The history starts with what could be read.
    static_cast<void>(recordSnapshot(m_facade, m_state.activeCamera, data.support, data.history.newStep()));
}

void MainWindow::undo() {
    m_state.undoRunning = true;
    if (m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return;
    UndoHistory& history = m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].history;
    const std::int32_t now = history.currentStep();
    const std::int32_t target = now - 1;
    if (target < 1)
        return;
    if (showCameraFailure(applyStepDifference(m_facade, m_state.activeCamera, history.step(now), history.step(target),
                                              UndoDirection::Backward, busyWait)))
        return;
    rebuildRows(QStringLiteral("undo"));
    history.setCurrentStep(target);
}

void MainWindow::redo() {
    m_state.redoRunning = true;
    if (m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return;
    UndoHistory& history = m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].history;
    const std::int32_t now = history.currentStep();
    const std::int32_t target = now + 1;
    if (now < 1 || target > history.lastStep())
        return;
    if (showCameraFailure(applyStepDifference(m_facade, m_state.activeCamera, history.step(now), history.step(target),
                                              UndoDirection::Forward, busyWait)))
        return;
    rebuildRows(QStringLiteral("Redo"));
    history.setCurrentStep(target);
}

void MainWindow::updateUndoColours() {
    traceLog(QStringLiteral("SetUndoColors entered"));
    updateCaption();
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras) {
        CameraRecord& data = m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)];
        const UndoHistory& history = data.history;
        if (history.currentStep() >= 1) {
            const CameraSnapshot& now = history.step(history.currentStep());
            const CameraSnapshot& baseline = history.step(1);
            for (PropNo no = FirstProperty; no <= FrequencyProperty; ++no) {
                if (now[no].autoCapable && now[no].autoOn != baseline[no].autoOn) {
                    traceLog(QStringLiteral("SetUndoColors: now=") + flagText(now[no].autoOn) +
                             QStringLiteral(", profile was=") + flagText(baseline[no].autoOn));
                    setLabelColour(no, kRed);
                } else {
                    setLabelColour(no, now[no].value != baseline[no].value ? kRed : kBlack);
                }
            }
            const PropNo low = prop::LowLightCompensation;
            setLabelColour(low, now[low].value != baseline[low].value ? kRed : kBlack);
        }
        m_state.undoRunning = false;
        m_state.redoRunning = false;
        const bool unsaved = !settingsMatchLoadedProfile();
        ui.saveProfileButton->setEnabled(unsaved);
        data.hasUnsavedChanges = unsaved;
        return;
    }
    m_state.undoRunning = false;
    m_state.redoRunning = false;
}

} // namespace tavelo
