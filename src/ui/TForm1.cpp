/*
 * Ties the main window's controls to their handlers and looks at the application's input events
 * before the controls get them. The constructor builds the widgets, connects them, installs the
 * event filter and then runs the start-up pass, in that order, because each step relies on the
 * ones before it. Handlers connected here run inside guarded, so a standard exception becomes a
 * message instead of leaving a Qt slot. Keys, wheel turns, slider presses and label hovering
 * arrive through eventFilter instead of signals, and closing goes through closeEvent, which asks
 * first and shuts down second.
 */
#include "ui/TForm1.h"

#include "remote/TWinGlobalHotkeyHandler.h"
#include "system/TUsbClass.h"
#include "system/Trace.h"
#include "system/TrayIcon.h"
#include "ui/CameraSettingsDialog.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#ifndef TAVELO_VERSION
// Used when the build defines no version. It has to stay a string literal, because programTitle
// joins it to "Tavelo " at compile time, here giving "Tavelo 7.4.3".
#define TAVELO_VERSION "7.4.3"
#endif

namespace tavelo {

QString programTitle() { return QStringLiteral("Tavelo " TAVELO_VERSION); }

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(applicationIcon());
    // A single, not resizable border without a maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(439, 568);
    buildMainWindow(this, ui);
    buildPanels(this, ui);
    // Needs the widgets created by the two build calls above. From here on, control changes made
    // in code emit signals that reach the handlers, including those made during the start-up pass.
    connectHandlers();
    installCameraSettingsDialog();
    // A filter on the application object sees the events of other windows and dialogs too, which
    // is why the branches of eventFilter compare window() with this.
    qApp->installEventFilter(this);
    FormCreate(nullptr);
}

// The filter is removed before the members are destroyed, so that no event sent during their
// tear-down reaches eventFilter, which reads ui.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

const ControlRow* TForm1::rowOf(PropNo no) const { return isOrdinaryProperty(no) ? &ui.row(no) : nullptr; }

// An index outside 0 to MaxCameras - 1, such as -1, yields a shared empty record, so callers need
// no range check of their own. The reference is tied to the slot chosen now: one kept across a
// camera change still refers to the previous camera.
const TCameraData& TForm1::activeCameraData() const {
    static const TCameraData none;
    return ActiveCam >= 0 && ActiveCam < MaxCameras ? CameraData[static_cast<std::size_t>(ActiveCam)] : none;
}

// Only std::exception and types derived from it are caught. Since a failed handler returns here
// normally, callers that need a result set it to a default beforehand.
void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Dialogs::showMessage(this, QString::fromStdString(e.what()));
    }
}

void TForm1::SetLastmessage(const QString& text) { ui.logPanel->SetLastmessage(text); }

void TForm1::Userlog(const QString& text) const {
    if (TraceOn)
        traceLine(text.toStdString());
}

void TForm1::LogButtonClick() { ui.logPanel->setVisible(!ui.logPanel->isVisible()); }

void TForm1::showHelpText() {
    try {
        ui.logPanel->show();
        ui.logPanel->raise();
        // Empty lines survive the split, so the blank lines between paragraphs also appear in the
        // log.
        const QStringList lines = ui.Helpmemo->toPlainText().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            ui.logPanel->appendPlain(line);
    } catch (...) {
        // Nothing to show then.
    }
}

void TForm1::connectHandlers() {
    // Wraps a member function without parameters. The inner lambda takes no arguments, so Qt drops
    // those of the signal, such as the new index of a combo box. Handlers that need to know their
    // sender are connected by hand below.
    const auto on = [this](auto* sender, auto signal, auto method) {
        connect(sender, signal, this, [this, method] { guarded([this, method] { (this->*method)(); }); });
    };
    connect(ui.ComboBoxCameras, &QComboBox::currentIndexChanged, this,
            [this] { guarded([this] { ComboBoxCamerasChange(); }); });
    on(ui.Button15, &QToolButton::clicked, &TForm1::Button15Click);
    on(ui.Button13, &QToolButton::clicked, &TForm1::RefreshButtonClick);
    // The colours are updated in the same guarded call, so they are skipped when Undo throws.
    connect(ui.UndoButton, &QToolButton::clicked, this, [this] { guarded([this] { Undo(); SetUndoColors(); }); });
    connect(ui.RedoButton, &QToolButton::clicked, this, [this] { guarded([this] { Redo(); SetUndoColors(); }); });
    on(ui.SortTrackbarsButton, &QToolButton::clicked, &TForm1::SortTrackbarsButtonClick);

    // The handlers are shared by all rows and tell them apart by the control passed in. Each
    // lambda copies the control's pointer, because the local variables end with each turn of the
    // loop.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        QSlider* slider = row.trackBar;
        connect(slider, &QSlider::valueChanged, this,
                [this, slider] { guarded([this, slider] { BacklightCompensationTrackBar_ClassicChange(slider); }); });
        QCheckBox* box = row.autoBox;
        connect(box, &QCheckBox::toggled, this,
                [this, box] { guarded([this, box] { Brightness_Auto_classicChange(box); }); });
        ClickableLabel* lock = row.lock;
        connect(lock, &ClickableLabel::clicked, this, [this, lock] { guarded([this, lock] { Brightness_LockClick(lock); }); });
    }
    for (ClickableLabel* lock : {ui.Frequency_Lock, ui.LowLightCompensation_Lock})
        connect(lock, &ClickableLabel::clicked, this, [this, lock] { guarded([this, lock] { Brightness_LockClick(lock); }); });
    on(ui.ComboBox3, &QComboBox::currentIndexChanged, &TForm1::ComboBox3Change);
    // clicked is not emitted by setChecked, unlike the toggled signal of the AUTO boxes, so
    // ticking this box from code does not call the handler.
    on(ui.LowLightCompensation_Classic, &QCheckBox::clicked, &TForm1::LowLightCompensation_ClassicClick);

    on(ui.ComboBoxProfiles, &QComboBox::currentIndexChanged, &TForm1::ComboBoxProfilesChange);
    on(ui.SaveProfileButton_classic, &QToolButton::clicked, &TForm1::SaveProfileButton_classicClick);
    on(ui.DeleteProfileButton_classic, &QToolButton::clicked, &TForm1::DeleteProfileButton_classicClick);
    on(ui.New, &QToolButton::clicked, &TForm1::NewClick);
    on(ui.Button18, &QToolButton::clicked, &TForm1::Button18Click);
    on(ui.ForceButton, &QToolButton::clicked, &TForm1::ForceButtonClick);

    on(ui.Image2, &ClickableLabel::clicked, &TForm1::Image2Click);
    on(ui.HotkeyButton, &QToolButton::clicked, &TForm1::HotkeyButtonClick);
    on(ui.ExplorerButton, &QToolButton::clicked, &TForm1::ExplorerButtonClick);
    on(ui.LogButton, &QToolButton::clicked, &TForm1::LogButtonClick);
    on(ui.Button5, &QToolButton::clicked, &TForm1::SupportClick);
    on(ui.Button4, &QToolButton::clicked, &TForm1::Button4Click);
    on(ui.SystemDialogBtn, &QToolButton::clicked, &TForm1::SystemDialogBtnClick);
    on(ui.TrayButton, &QToolButton::clicked, &TForm1::SendToTray);

    on(ui.Button16, &QPushButton::clicked, &TForm1::Button16Click);
    on(ui.NameShiftURL, &ClickableLabel::clicked, &TForm1::NameShiftURLClick);
    on(ui.Button17, &QPushButton::clicked, &TForm1::closeOptionsPanel);
    on(ui.Button19, &QPushButton::clicked, &TForm1::cancelHotkeySelector);
    on(ui.TrackingCheckBox, &QCheckBox::toggled, &TForm1::TrackingCheckBoxChange);
    on(ui.MonitorUSBCheckBox, &QCheckBox::toggled, &TForm1::TrackingCheckBoxChange);
    on(ui.SmoothPTZCheckBox, &QCheckBox::toggled, &TForm1::SmoothPTZCheckBoxChange);
    on(ui.SmoothingTrackBar, &QSlider::valueChanged, &TForm1::SmoothingTrackBarChange);

    on(ui.BootTimer, &QTimer::timeout, &TForm1::BootTimerTimer);
    on(ui.CommandTimer, &QTimer::timeout, &TForm1::CommandTimerTimer);
    on(ui.USBRefreshTimer, &QTimer::timeout, &TForm1::USBRefreshTimerTimer);
    on(ui.MonitorTimer, &QTimer::timeout, &TForm1::MonitorTimerTimer);
    on(ui.Forcetimer, &QTimer::timeout, &TForm1::ForcetimerTimer);
    on(ui.ForcetimerFlicker, &QTimer::timeout, &TForm1::ForcetimerFlickerTimer);
    connectRowOrder();
}

// Returning true ends the event here; leaving the switch passes it on to the control it was meant
// for.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The window's keys come first, whichever control has the focus; a key
        // the window acts on goes no further.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            break;
        // Stays false if FormKeyDown throws, and the key then goes on to the focused control.
        bool handled = false;
        guarded([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)); });
        return handled;
    }
    case QEvent::Wheel: {
        auto* slider = qobject_cast<QSlider*>(watched);
        // In sort mode the sliders are disabled and the wheel moves the selected row.
        if (slider && slider->window() == this && ui.FocusRectangle->isHidden()) {
            // The tag is checked before it is used to look up a row, so a slider with a tag
            // outside the ordinary properties never reaches ui.row. Comparing pointers then makes
            // sure it is that row's own slider.
            if (slider == ui.SmoothingTrackBar || (isOrdinaryProperty(tagOf(slider)) && slider == ui.row(tagOf(slider)).trackBar)) {
                bool handled = false;
                guarded([&] { handled = BacklightCompensationTrackBar_ClassicMouseWheel(slider, static_cast<QWheelEvent*>(event)); });
                return handled;
            }
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        // While the selection rectangle is visible, the wheel belongs to the window wherever the
        // pointer is in it, not just over a slider.
        if (widget && widget->window() == this && ui.FocusRectangle->isVisible()) {
            bool handled = false;
            guarded([&] { handled = FormMouseWheel(static_cast<QWheelEvent*>(event)); });
            return handled;
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        // The handler runs before the slider gets the press, which still goes on to it, so
        // dragging works as usual.
        auto* slider = qobject_cast<QSlider*>(watched);
        if (slider && slider->window() == this)
            BacklightCompensationTrackBar_ClassicClick(slider);
        break;
    }
    case QEvent::Enter: {
        // Label hover: the label the relabel menu acts on.
        auto* label = qobject_cast<QLabel*>(watched);
        // The name is kept after the pointer leaves the label, so it is still there when a menu
        // opened from the label is used. The suffix is matched in either case:
        // "WhiteBalanceLabel_Classic" counts as well.
        if (label && label->window() == this && label->objectName().endsWith(QStringLiteral("Label_classic"), Qt::CaseInsensitive))
            Global_Rename_Candidate = label->objectName();
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Starts as a refusal: if the close question itself fails, the window stays open.
    bool allow = false;
    guarded([&] { allow = FormCloseQuery(); });
    if (!allow) {
        event->ignore();
        return;
    }
    // Runs only once closing is agreed. An error in it is shown, but the window closes all the
    // same.
    guarded([this] { FormClose(); });
    event->accept();
}

} // namespace tavelo
