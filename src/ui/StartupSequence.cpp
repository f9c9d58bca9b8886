// The start-up pass of the main window, which a refresh runs again on the
// same window; the caption, the info panel, the link buttons and the boot
// timer.

#include "camera/CameraControl.h"
#include "profiles/AutoLoad.h"
#include "remote/TWinGlobalHotkeyHandler.h"
#include "system/ProgramArgs.h"
#include "system/TBrkApart.h"
#include "system/TUsbClass.h"
#include "system/TrayIcon.h"
#include "ui/LogPanel.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QListWidget>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#ifndef TAVELO_URL_SUPPORT
#define TAVELO_URL_SUPPORT ""
#endif
#ifndef TAVELO_URL_PLUGIN
#define TAVELO_URL_PLUGIN ""
#endif
#ifndef TAVELO_URL_NAMESHIFT
#define TAVELO_URL_NAMESHIFT ""
#endif

namespace tavelo {

namespace {

const QString kInfoText = QStringLiteral(
    "Did you know? If you have 2 cameras of the same type and making, you can use NameShift to give them different "
    "names - and of course you can rename any other to your liking");

void openAddress(const char* address) {
    if (address && *address)
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(address)));
}

QString nameOf(const TCamfunction& function) { return QString::fromStdString(function.CamfunctionName); }

} // namespace

QString TForm1::stackName() const {
    const std::string name = cameraControl().GetStackName();
    return name.empty() ? QStringLiteral("V4L2") : QString::fromStdString(name);
}

void TForm1::FormCreate(QObject* sender) {
    (void)sender;
    // 1-3: hidden until ready.
    ui.ClassicPanel->hide();
    ui.Hotkey_Selector->hide();
    ui.SmoothPTZCheckBox->setChecked(false);
    ui.SmoothingLabel->setEnabled(false);
    ui.SmoothingTrackBar->setEnabled(false);
    ui.SmoothingLabelValue->setEnabled(false);
    ui.InfoPanel->hide();
    ui.DisablePanel->hide();
    // A link without an address has no button.
    ui.Button5->setVisible(*TAVELO_URL_SUPPORT != 0);
    ui.Image2->setVisible(*TAVELO_URL_PLUGIN != 0);
    ui.NameShiftURL->setVisible(*TAVELO_URL_NAMESHIFT != 0);

    // 4: the USB watcher.
    USB = std::make_unique<TUsbClass>([this] { ChangeEvent(); });

    // 5-7: the options panel out of sight; the key choice list from the key table.
    ui.HotkeyPanel->move(ui.HotkeyPanel->x(), -650);
    ui.ListBox1->hide();
    FWinGlobalHotkey = std::make_unique<TWinGlobalHotkeyHandler>([](int) {});
    FWinGlobalHotkey->init();
    ui.KeyComboBox->clear();
    for (int i = 0; i < ui.ListBox1->count(); ++i) {
        TBrkApart splitter;
        splitter.BreakString = ";";
        splitter.BaseString = ui.ListBox1->item(i)->text().toStdString();
        splitter.BreakApart();
        const auto& fields = splitter.StringList;
        ui.KeyComboBox->addItem(QString::fromStdString(fields.empty() ? std::string() : fields[0]),
                                QString::fromStdString(fields.size() > 1 ? fields[1] : std::string()));
    }

    // 8-9: activity line, tray icon.
    ui.StreamDeckMessage->clear();
    Tray = std::make_unique<TrayIcon>(this, ui.PopupMenu2, [this] { SendToTray(); },
                                      QStringLiteral("Tavelo - right mouse click for popup menu"));

    // 10: trace switch.
    TraceOn = false;
    if (firstTwoArgsEqual("-trace")) {
        SetLastmessage(QStringLiteral("Trace parameter detected"));
        TraceOn = true;
    }

    // 11-14
    ui.ProdRectangle->show();
    setWindowTitle(programTitle());
    ui.logPanel->hide();
    Global_Sysdialog_in_Progess = false;
    JustAboutToRebuildCamlist = false;
    // Hints (tool tips) are on for the whole program.
    ui.FocusRectangle->hide();
    Global_Rename_Candidate.clear();

    // 15-17
    setStartupTags();
    ui.MovecontrolPanel->move(ui.MovecontrolPanel->x(), -ui.MovecontrolPanel->height());
    ui.SaveProfileButton_classic->setEnabled(false);
    Global_Auto_change = false;
    ActiveCam = 0;
    NumCams = 0;

    // 18-20
    SetLastmessage(programTitle() + QStringLiteral(" started"));
    CamFunctions = buildCamFunctions();
    InitCameraList();
    ui.SystemDialogBtn->setToolTip(QStringLiteral("Start standard camera system dialog (%1)").arg(stackName()));
    ReadSettings();

    // 21-22
    Global_FormCreate_NotFinished = true;
    ui.NocamsLabel->hide();
    if (FillCamList(QStringLiteral("FormCreate")) == 0) {
        // 32: no camera.
        ui.LayoutVideo->show();
        ui.ComboBoxCameras->setEnabled(true);
        CreateUI(QStringLiteral("null cams"));
        SetFormCaption();
        ui.NocamsLabel->show();
        return;
    }

    // 23
    if (Global_LastCamUsed < 0 || Global_LastCamUsed > ui.ComboBoxCameras->count() - 1)
        Global_LastCamUsed = 0;
    ui.ComboBoxCameras->setCurrentIndex(Global_LastCamUsed);
    Global_FormCreate_NotFinished = false;

    // 24
    CommandLineBranch();

    // 25-27
    ui.LayoutVideo->show();
    ui.ComboBoxCameras->setEnabled(true);
    SetFormCaption();
    setTrackbarTags();
    ui.TrackingCheckBox->setChecked(true);
    ui.FocusRectangle->hide();
    ui.Layout5->setEnabled(true);
    ui.LayoutClassicButtons->setEnabled(true);

    // 28
    Userlog(QStringLiteral("-->  Calling CreateUI"));
    CreateUI(QStringLiteral("FormCreate"));
    Userlog(QStringLiteral("-->  Returned from CreateUI"));
    ResetUndo();
    SetUndoColors();
    Userlog(QStringLiteral("-->  ResetUndo done"));
    Userlog(QStringLiteral("-->  SetUndoColors done"));
    ShowNoProfile();
    Userlog(QStringLiteral("-->  ShowNoProfile done"));

    // 29-30
    setTimerInterval(ui.CommandTimer, 50);
    if (ui.StartIntoTrayCheckBox->isChecked())
        setTimerInterval(ui.BootTimer, 200);
    RefreshHotKeyList();
    Userlog(QStringLiteral("-->  RefreshHotKeyList done"));

    // 31: autoload, camera by camera; the last camera stays selected.
    autoloadProfiles();
    ui.Infolabel->setText(kInfoText);
    if (!ui.NoInitMessageCheckBox->isChecked()) {
        ui.InfoPanel->show();
        ui.InfoPanel->raise();
    }
    Userlog(QStringLiteral("--> FormCreate exited"));
    ui.ClassicPanel->show();
}

void TForm1::setStartupTags() {
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const QString name = QString::fromLatin1(catalogueEntry(no)->name.data(), catalogueEntry(no)->name.size());
        setTag(findControl(this, name + QStringLiteral("_Auto_classic")), no);
        setTag(findControl(this, name + QStringLiteral("Layout_Classic")), no);
    }
}

void TForm1::setTrackbarTags() {
    for (const TCamfunction& function : CamFunctions) {
        if (!isOrdinaryProperty(function.CamfunctionIndex))
            continue;
        setTag(findControl(this, nameOf(function) + QStringLiteral("Trackbar_Classic")), function.CamfunctionIndex);
    }
}

void TForm1::placeWindow(int x, int y) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 0, 0);
    const QSize outer = frameGeometry().size();
    const int left = (x >= desktop.left() && x <= desktop.width() - outer.width()) ? x : 0;
    const int top = (y >= desktop.top() && y <= desktop.height() - outer.height()) ? y : 0;
    move(left, top);
}

void TForm1::RefreshButtonClick() {
    stopWatchingCameraEvents(); // the camera's handle closes with the component
    WriteSettings();
    FreeCameraComponent();
    Tray.reset();
    USB.reset();
    FWinGlobalHotkey.reset();
    FormCreate(ui.Button13);
}

void TForm1::SetFormCaption() {
    m_applicationTitle = ActiveProfile.isEmpty() ? programTitle() : ActiveProfile + QStringLiteral(" - ") + programTitle();
    setWindowTitle(m_applicationTitle);
}

void TForm1::BootTimerTimer() {
    setTimerInterval(ui.BootTimer, 0);
    ui.BootTimer->stop();
    SendToTray();
}

void TForm1::Button16Click() { ui.InfoPanel->hide(); }

void TForm1::SupportClick() { openAddress(TAVELO_URL_SUPPORT); }

void TForm1::Image2Click() { openAddress(TAVELO_URL_PLUGIN); }

void TForm1::NameShiftURLClick() { openAddress(TAVELO_URL_NAMESHIFT); }

QString TForm1::ReadIniAutoLoad(const QString& cameraName) {
    return QString::fromStdString(tavelo::ReadIniAutoLoad(cameraName.toStdString(), {}));
}

void TForm1::ChangeEvent() {
    if (ui.MonitorUSBCheckBox->isChecked())
        setTimerInterval(ui.USBRefreshTimer, 100);
}

} // namespace tavelo
