// Live editing: every change in a row goes to the camera at once. Sliders
// (mouse, wheel, arrow keys), AUTO checkboxes, the slowdown controls, the
// window's keys, factory defaults and the camera's own settings dialog.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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

bool isTextInput(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           (qobject_cast<const QComboBox*>(widget) && static_cast<const QComboBox*>(widget)->isEditable());
}

} // namespace

void TForm1::BacklightCompensationTrackBar_ClassicChange(QSlider* slider) {
    // Queued messages run first; the slider is read after them.
    QCoreApplication::processEvents();
    const PropNo p = tagOf(slider);
    const ControlRow* row = rowOf(p);
    if (!row)
        return;
    const std::int32_t n = roundHalfEven(slider->value());
    if (!activeCameraData().supported(p))
        return; // nothing to send and nothing to read back
    try {
        const auto range = cameraControl().GetPropertyRange(ActiveCam, p);
        if (range && n >= range->Min && n <= range->Max)
            SetPropertyValue(ActiveCam, p, n);
    } catch (const std::exception&) {
        // In practice: the camera has been unplugged.
        ui.DisablePanel->show();
        ui.DisablePanel->raise();
        return;
    }
    row->value->setText(QString::number(GetPropertyValue(ActiveCam, p)));
    if (p == prop::Exposure)
        row->value->setText(exposureText(n));
    IncreaseUndo(QStringLiteral("BacklightCompensationTrackBar_ClassicChange"));
    SetUndoColors();
}

void TForm1::BacklightCompensationTrackBar_ClassicClick(QSlider* slider) { Global_TrackBarName = slider->objectName(); }

bool TForm1::BacklightCompensationTrackBar_ClassicMouseWheel(QSlider* slider, QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    try {
        int step = slider->singleStep();
        if (event->modifiers() & Qt::ControlModifier)
            step *= 50;
        // Towards the user (negative delta) adds a step.
        slider->setValue(delta < 0 ? slider->value() + step : slider->value() - step);
    } catch (...) {
        // Ignored.
    }
    // The slider's own wheel handling would add a further step.
    return true;
}

void TForm1::TrackingCheckBoxChange() {
    const bool tracking = ui.TrackingCheckBox->isChecked();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).trackBar->setTracking(tracking);
}

void TForm1::Brightness_Auto_classicChange(QCheckBox* box) {
    if (Global_Auto_change)
        return;
    const PropNo p = tagOf(box);
    try {
        if (IsPropertySupported(ActiveCam, p) && IsPropertyAutoCapable(ActiveCam, p)) {
            SetPropertyAuto(ActiveCam, p, box->isChecked());
            // Give the camera time to settle.
            QThread::msleep(501);
        }
    } catch (const std::exception&) {
        // A driver that claims AUTO and then refuses it.
    }
    IncreaseUndo(QStringLiteral("Brightness_Auto_classicChange"));
    SetUndoColors();
    CreateUI(QStringLiteral("Brightness_Auto_classicChange"));
}

void TForm1::SmoothPTZCheckBoxChange() {
    const bool on = ui.SmoothPTZCheckBox->isChecked();
    ui.SmoothingLabel->setEnabled(on);
    ui.SmoothingTrackBar->setEnabled(on);
    ui.SmoothingLabelValue->setEnabled(on);
}

void TForm1::SmoothingTrackBarChange() {
    ui.SmoothingLabelValue->setText(QString::number(roundHalfEven(ui.SmoothingTrackBar->value())) + QStringLiteral(" ms"));
}

bool TForm1::FormKeyDown(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    QWidget* focus = QApplication::focusWidget();

    if (key == Qt::Key_Delete && ui.HotkeyPanel->isVisible() && !isTextInput(focus)) {
        deleteSelectedHotkey();
        return true;
    }
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && ui.FocusRectangle->isVisible()) {
        key == Qt::Key_Down ? MoveDownButtonClick() : MoveUpButtonClick();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (ui.FocusRectangle->isVisible())
            endSorting();
        if (ui.Hotkey_Selector->isVisible())
            cancelHotkeySelector();
        else if (ui.HotkeyPanel->y() >= 0)
            closeOptionsPanel();
        if (ui.logPanel->isVisible())
            ui.logPanel->hide();
        return true;
    }
    if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
        if (!UndoBusy) {
            Undo();
            SetUndoColors();
        }
        return true;
    }
    if (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!RedoBusy) {
            Redo();
            SetUndoColors();
        }
        return true;
    }
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && !isTextInput(focus)) {
        if (Global_TrackBarName.isEmpty())
            return false;
        auto* slider = findControlAs<QSlider>(this, Global_TrackBarName);
        if (!slider)
            return false;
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

bool TForm1::FormMouseWheel(QWheelEvent* event) {
    if (!ui.FocusRectangle->isVisible())
        return false;
    const int delta = event->angleDelta().y();
    if (delta < 0)
        MoveDownButtonClick();
    else if (delta > 0)
        MoveUpButtonClick();
    return true;
}

void TForm1::Button4Click() {
    if (!Dialogs::confirm(this, QStringLiteral("Warning! There will be no 'undo' from this other than completely reloading "
                                               "a previously saved profile") +
                                    QStringLiteral("\r\n\r\n") + QStringLiteral("Reset camera to factory defaults?")))
        return;
    const TCameraData& data = activeCameraData();
    for (PropNo p = FirstProperty; p <= LastOrdinaryProperty; ++p) {
        try {
            if (data.supported(p) && data.autoCapable(p))
                SetPropertyAuto(ActiveCam, p, false);
        } catch (const std::exception&) {
            // Skip this property.
        }
    }
    ResetCameraToDefaults(ActiveCam);
    CreateUI(QStringLiteral("CornerButton3Click"));
    SetLastmessage(QStringLiteral("Camera reset to factory default settings"));
    ActiveProfile.clear();
    ShowNoProfile();
    SetFormCaption();
    ResetUndo();
    SetUndoColors();
    ui.DeleteProfileButton_classic->setEnabled(false);
}

void TForm1::SystemDialogBtnClick() {
    Global_Sysdialog_in_Progess = true;
    ShowCameraPropertyDialog(ActiveCam);
    Global_Sysdialog_in_Progess = false;
    CreateUI(QStringLiteral("SystemDialogBtnClick"));
}

} // namespace tavelo
