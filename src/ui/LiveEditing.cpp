// Live editing: every change in a row goes to the camera at once. Sliders
// (mouse, wheel, arrow keys), AUTO checkboxes, factory defaults and the
// camera's own settings dialog are the camera rows'; the slowdown controls
// and the window's keys are the window's.

#include "camera/CameraControl.h"
#include "ui/CameraRows.h"
#include "ui/Dialogs.h"
#include "ui/HotkeyList.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/OptionsPanel.h"
#include "ui/UndoRedo.h"
#include "ui/WindowApplyHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>

#include <cfenv>
#include <cmath>

namespace tavelo {

namespace {

// Nearest integer; a value exactly halfway goes to the even neighbour.
std::int32_t roundHalfEven(double value) {
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return static_cast<std::int32_t>(rounded);
}

// The nearest value min + k * step inside the range.
std::int32_t snapToStep(std::int32_t value, const PropertyRange& range) {
    if (range.step <= 1 || value <= range.min)
        return value;
    const std::int64_t steps = (static_cast<std::int64_t>(value) - range.min + range.step / 2) / range.step;
    std::int64_t snapped = range.min + steps * range.step;
    while (snapped > range.max)
        snapped -= range.step;
    return static_cast<std::int32_t>(std::max<std::int64_t>(snapped, range.min));
}

bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           (qobject_cast<const QComboBox*>(widget) && static_cast<const QComboBox*>(widget)->isEditable());
}

} // namespace

void CameraRows::onSliderChanged(QSlider* slider) {
    // Queued messages run first; the slider is read after them.
    QCoreApplication::processEvents();
    const PropNo p = tagOf(slider);
    if (!isOrdinaryProperty(p))
        return;
    const ControlRow* row = &ui.row(p);
    std::int32_t n = roundHalfEven(slider->value());
    if (!m_state.activeCameraRecord().supported(p))
        return; // nothing to send and nothing to read back
    // The range the rows were filled with: no driver call.
    const CameraResult<PropertyRange> range = m_camera.knownPropertyRange(m_state.activeCamera, p);
    // In practice: the camera has been unplugged.
    if (range.driverFailed()) {
        m_host.reportCameraGone(range);
        return;
    }
    if (range.ok()) {
        // A drag or click may stop between two steps of the camera: the
        // value sent is the nearest step from the minimum.
        n = snapToStep(n, *range);
        if (n != slider->value()) {
            const QSignalBlocker quiet(slider);
            slider->setValue(n);
        }
    }
    // A value the camera refuses shows as what the camera then reports.
    const CameraRecord& data = m_state.activeCameraRecord();
    const bool knownManual = data.shownKnown[p] && !data.shown[p].autoOn;
    if (range.ok() && n >= range->min && n <= range->max) {
        const CameraOutcome written = knownManual ? m_camera.setManualPropertyValue(m_state.activeCamera, p, n)
                                                  : m_camera.setPropertyValue(m_state.activeCamera, p, n);
        if (written.cameraGone()) {
            m_host.reportCameraGone(written);
            return;
        }
    }
    const CameraResult<std::int32_t> now = m_camera.propertyValue(m_state.activeCamera, p);
    if (m_host.reportCameraFailure(now))
        return;
    row->value->setText(QString::number(now.valueOr(-1)));
    if (p == prop::Exposure)
        row->value->setText(exposureText(n));
    // The slider moves only out of AUTO: the AUTO state is as the rows showed it.
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras)
        m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].know(
            p, settingAsRead(now.valueOr(-1), data.shownKnown[p] && data.shown[p].autoOn));
    m_host.recordChange();
}

void CameraRows::onSliderPressed(QSlider* slider) {
    m_state.activeSlider = slider->objectName();
}

bool CameraRows::onSliderWheel(QSlider* slider, QWheelEvent* event) {
    // A locked row (or one in AUTO) takes no change from the wheel either.
    if (!slider->isEnabled())
        return true;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    int step = slider->singleStep();
    if (event->modifiers() & Qt::ControlModifier)
        step *= 50;
    // Towards the user (negative delta) adds a step.
    slider->setValue(delta < 0 ? slider->value() + step : slider->value() - step);
    // The slider's own wheel handling would add a further step.
    return true;
}

void CameraRows::onTrackingCheckBoxChanged() {
    const bool tracking = ui.trackingCheckBox->isChecked();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).slider->setTracking(tracking);
}

void CameraRows::onAutoBoxChanged(QCheckBox* box) {
    const PropNo p = tagOf(box);
    // A driver that claims AUTO and then refuses it: the rows show what it does.
    if (m_camera.isPropertySupported(m_state.activeCamera, p).valueOr(false) &&
        m_camera.isPropertyAutoCapable(m_state.activeCamera, p).valueOr(false) &&
        m_camera.setPropertyAuto(m_state.activeCamera, p, box->isChecked()).ok()) {
        // Give the camera time to settle; the window keeps painting and answering meanwhile.
        waitKeepingWindowAlive(std::chrono::milliseconds(501));
    }
    // The row shows what the camera then holds: its value and AUTO state in one read.
    const CameraResult<PropertyReading> now = m_camera.readProperty(m_state.activeCamera, p);
    if (m_host.reportCameraFailure(now))
        return;
    showRow(p, now.valueOr(PropertyReading{-1, 0}));
    m_host.recordChange();
}

void MainWindow::onSmoothMotionCheckBoxChanged() {
    const bool on = ui.smoothMotionCheckBox->isChecked();
    ui.smoothingLabel->setEnabled(on);
    ui.smoothingSlider->setEnabled(on);
    ui.smoothingValueLabel->setEnabled(on);
}

void MainWindow::onSmoothingSliderChanged() {
    ui.smoothingValueLabel->setText(QString::number(roundHalfEven(ui.smoothingSlider->value())) +
                                    QStringLiteral(" ms"));
}

bool MainWindow::handleWindowKey(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    QWidget* focus = QApplication::focusWidget();

    if (key == Qt::Key_Delete && ui.optionsPanel->isVisible() && !isTextInput(focus)) {
        m_hotkeyList->deleteSelected();
        return true;
    }
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && ui.selectionOutline->isVisible()) {
        m_rowOrder->moveSelectedRow(key == Qt::Key_Down ? +1 : -1);
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (ui.selectionOutline->isVisible())
            m_rowOrder->endSorting();
        if (ui.hotkeySelector->isVisible())
            m_optionsPanel->cancelHotkeySelector();
        else if (m_optionsPanel->isOpen())
            m_optionsPanel->close();
        if (ui.logPanel->isVisible())
            ui.logPanel->hide();
        return true;
    }
    // While the options panel is open its own controls take the keys; the
    // window's keys would act on the rows hidden under it.
    if (m_optionsPanel->isOpen())
        return false;
    if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
        if (!m_state.undoRunning) {
            m_undoRedo->undo();
            m_undoRedo->updateColours();
        }
        return true;
    }
    if (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!m_state.redoRunning) {
            m_undoRedo->redo();
            m_undoRedo->updateColours();
        }
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !isTextInput(focus)) {
        if (m_state.activeSlider.isEmpty())
            return false;
        auto* slider = findControlAs<QSlider>(this, m_state.activeSlider);
        if (!slider)
            return false;
        if (!slider->isEnabled())
            return true; // locked or in AUTO: the key changes nothing
        const int step = slider->singleStep();
        slider->setValue(key == Qt::Key_Left ? slider->value() - step : slider->value() + step);
        return true;
    }
    if (key == Qt::Key_F1) {
        showHelpText();
        return true;
    }
    return false;
}

void CameraRows::resetToFactoryDefaults() {
    if (!Dialogs::confirm(&m_window,
                          QStringLiteral("Warning! There will be no 'undo' from this other than completely reloading "
                                         "a previously saved profile") +
                              QStringLiteral("\r\n\r\n") + QStringLiteral("Reset camera to factory defaults?")))
        return;
    const CameraRecord& data = m_state.activeCameraRecordWithAuto(m_camera);
    // A property that refuses to leave AUTO is skipped.
    for (PropNo p = FirstProperty; p <= LastOrdinaryProperty; ++p)
        if (data.supported(p) && data.autoCapable(p))
            static_cast<void>(m_camera.setPropertyAuto(m_state.activeCamera, p, false));
    if (m_host.reportCameraFailure(m_camera.resetCameraToDefaults(m_state.activeCamera)))
        return;
    rebuild(QStringLiteral("CornerButton3Click"));
    addLogLine(QStringLiteral("Camera reset to factory default settings"));
    m_state.activeProfile.clear();
    m_host.showNoProfileLoaded();
    m_host.clearUndoHistory();
    m_host.showUndoState();
    ui.deleteProfileButton->setEnabled(false);
}

void CameraRows::showCameraSettingsDialog() {
    m_state.cameraDialogOpen = true;
    m_camera.showCameraPropertyDialog(m_state.activeCamera);
    m_state.cameraDialogOpen = false;
    rebuild(QStringLiteral("SystemDialogBtnClick"));
}

} // namespace tavelo
