// The parts of the main window that lie out of sight or hidden until a
// feature calls them up, its popup menus, hidden helpers and timers.

#include "profiles/CommandLine.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTransform>

namespace tavelo {

namespace {

constexpr int ClientWidth = 439;
constexpr int ClientHeight = 568;

QLabel* text(QWidget* parent, const QString& t, const QRect& r, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(t, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

QFrame* rule(QWidget* parent, int x, int y, int width) {
    auto* line = new QFrame(parent);
    line->setGeometry(x, y, width, 1);
    line->setStyleSheet(QStringLiteral("background: #b8c0c8;"));
    return line;
}

QFrame* panel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setAutoFillBackground(true);
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f4f6f8; border: 1px solid #7f8c8d; }")
                         .arg(QString::fromLatin1(name)));
    return p;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& t, const QRect& r) {
    auto* box = new QCheckBox(t, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(r);
    return box;
}

// A label with its checkbox at the right, as the options are laid out.
QCheckBox* option(QWidget* parent, const char* name, const QString& caption, int x, int y, const QString& hint = {}) {
    text(parent, caption, QRect(x, y, 175, 20));
    auto* box = checkBox(parent, name, QString(), QRect(x + 180, y + 2, 16, 16));
    box->setToolTip(hint);
    box->setAccessibleName(caption);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& t, const QRect& r) {
    auto* b = new QPushButton(t, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    return b;
}

QToolButton* sortButton(QWidget* parent, const char* name, const QIcon& icon, const QString& hint, int x) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setGeometry(x, 11, 28, 28);
    return b;
}

QTimer* timer(QWidget* parent, const char* name, int interval) {
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

void buildSortBar(QWidget* window, MainWindowUi& ui) {
    ui.MovecontrolPanel = panel(window, "MovecontrolPanel", QRect(0, -49, 440, 49));
    ui.LockedImage = new QLabel(ui.MovecontrolPanel);
    ui.LockedImage->setObjectName(QStringLiteral("LockedImage"));
    ui.LockedImage->setPixmap(ownPixmap("lock-closed.svg", 20, 20));
    ui.LockedImage->setGeometry(380, 14, 20, 20);
    ui.LockedImage->hide();
    ui.UnlockedImage = new QLabel(ui.MovecontrolPanel);
    ui.UnlockedImage->setObjectName(QStringLiteral("UnlockedImage"));
    ui.UnlockedImage->setPixmap(ownPixmap("lock-open.svg", 20, 20));
    ui.UnlockedImage->setGeometry(405, 14, 20, 20);
    ui.UnlockedImage->hide();

    QWidget* p = ui.MovecontrolPanel;
    const QPixmap up = ownPixmap("arrow-up.svg", 20, 20);
    ui.MoveUpButton = sortButton(p, "MoveUpButton", QIcon(up),
                                 QStringLiteral("Move Up (mouse wheel, drag & drop works too)"), 8);
    ui.MoveDownButton = sortButton(p, "MoveDownButton", QIcon(up.transformed(QTransform().rotate(180))),
                                   QStringLiteral("Move Down (mouse wheel, drag & drop works too)"), 40);
    ui.Button10 = sortButton(p, "Button10", ownIcon("order-custom.svg"),
                             QStringLiteral("Your customized order of trackbars"), 80);
    ui.Button7 = sortButton(p, "Button7", ownIcon("order-standard.svg"),
                            QStringLiteral("Tavelo standard order of trackbars"), 112);
    QLabel* title = text(p, QStringLiteral("Customize sort order of trackbars"), QRect(150, 11, 240, 28));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    ui.Button12 = sortButton(p, "Button12", themedIcon("dialog-ok", "done.svg"), QStringLiteral("End sorting"),
                             440 - 8 - 28);
}

void buildHotkeySelector(QWidget* hotkeyPanel, MainWindowUi& ui) {
    ui.Hotkey_Selector = panel(hotkeyPanel, "Hotkey_Selector", QRect((435 - 234) / 2, (588 - 110) / 2, 234, 110));
    QWidget* s = ui.Hotkey_Selector;
    text(s, QStringLiteral("Choose a hotkey"), QRect(8, 4, 218, 20), Qt::AlignCenter);
    ui.CheckBoxCtrl = checkBox(s, "CheckBoxCtrl", QStringLiteral("Ctrl"), QRect(10, 30, 50, 20));
    ui.CheckBoxAlt = checkBox(s, "CheckBoxAlt", QStringLiteral("Alt"), QRect(62, 30, 50, 20));
    ui.KeyComboBox = new QComboBox(s);
    ui.KeyComboBox->setObjectName(QStringLiteral("KeyComboBox"));
    ui.KeyComboBox->setGeometry(116, 29, 108, 22);
    ui.Button19 = button(s, "Button19", QStringLiteral("Cancel"), QRect(10, 72, 100, 26));
    ui.Button14 = button(s, "Button14", QStringLiteral("Assign hotkey"), QRect(124, 72, 100, 26));
    s->hide();
}

void buildOptionsPanel(QWidget* window, MainWindowUi& ui) {
    ui.HotkeyPanel = panel(window, "HotkeyPanel", QRect(2, -650, 435, 588));
    QWidget* p = ui.HotkeyPanel;
    QLabel* title = text(p, QStringLiteral("Global Hotkeys & Autostart for cams and their profiles"), QRect(10, 6, 380, 22));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    ui.Button17 = button(p, "Button17", QString(), QRect(405, 5, 24, 24));
    ui.Button17->setIcon(themedIcon("window-close", "delete.svg"));
    rule(p, 10, 31, 415);
    QLabel* instruction =
        text(p,
             QStringLiteral("Assign a hotkey per profile and/or make one profile per cam load automatically when "
                            "Tavelo starts - use right mouse button:"),
             QRect(10, 34, 415, 34));
    instruction->setWordWrap(true);

    ui.KeyListBox = new QListWidget(p);
    ui.KeyListBox->setObjectName(QStringLiteral("KeyListBox"));
    ui.KeyListBox->setGeometry(12, 70, 411, 330);
    ui.KeyListBox->setContextMenuPolicy(Qt::CustomContextMenu);

    QLabel* other = text(p, QStringLiteral("Other options"), QRect(10, 406, 200, 20));
    other->setFont(bold);
    rule(p, 10, 427, 415);

    ui.StartIntoTrayCheckBox =
        option(p, "StartIntoTrayCheckBox", QStringLiteral("Hide in tray after start"), 12, 434,
               QStringLiteral("At next start Tavelo will go directly to the system tray (aka task notification area "
                              "on the lower right of your screen)"));
    ui.StartWithWindowsCheckBox = option(p, "StartWithWindowsCheckBox", QStringLiteral("Start at login"), 12, 458);
    ui.MonitorUSBCheckBox =
        option(p, "MonitorUSBCheckBox", QStringLiteral("Refresh cams on USB event"), 12, 482,
               QStringLiteral("The camera list will refresh whenever Tavelo detects a USB insert or remove"));
    ui.SendToTrayOnExitCheckBox =
        option(p, "SendToTrayOnExitCheckBox", QStringLiteral("Never exit: send to tray instead"), 222, 434,
               QStringLiteral("When clicking the \"X\" on the upper right Tavelo will NOT stop, but rather be sent "
                              "to tray"));
    ui.TrackingCheckBox =
        option(p, "TrackingCheckBox", QStringLiteral("Tracking"), 222, 458,
               QStringLiteral("Tracking: make changes to cam settings during sliding the trackbars. Tracking off only "
                              "makes a change when you release the mouse button. Recommended if you encounter "
                              "performance problems."));

    ui.SmoothnessLayout = new QWidget(p);
    ui.SmoothnessLayout->setObjectName(QStringLiteral("SmoothnessLayout"));
    ui.SmoothnessLayout->setGeometry(12, 510, 411, 24);
    ui.SmoothPTZCheckBox = checkBox(ui.SmoothnessLayout, "SmoothPTZCheckBox", QString(), QRect(0, 4, 16, 16));
    ui.SmoothingLabel = text(ui.SmoothnessLayout, QStringLiteral("Pan Tilt Zoom Roll Slowdown"), QRect(22, 0, 170, 24));
    ui.SmoothingLabel->setObjectName(QStringLiteral("SmoothingLabel"));
    ui.SmoothingTrackBar = new QSlider(Qt::Horizontal, ui.SmoothnessLayout);
    ui.SmoothingTrackBar->setObjectName(QStringLiteral("SmoothingTrackBar"));
    ui.SmoothingTrackBar->setRange(0, 128);
    ui.SmoothingTrackBar->setSingleStep(1);
    ui.SmoothingTrackBar->setGeometry(196, 2, 150, 20);
    ui.SmoothingLabelValue = text(ui.SmoothnessLayout, QStringLiteral("0 ms"), QRect(350, 0, 60, 24),
                                  Qt::AlignRight | Qt::AlignVCenter);
    ui.SmoothingLabelValue->setObjectName(QStringLiteral("SmoothingLabelValue"));

    // Hidden parts of the panel.
    ui.AutoloadingCheckbox = checkBox(p, "AutoloadingCheckbox", QStringLiteral("Autoload profiles at startup or refresh"),
                                      QRect(12, 540, 260, 20));
    ui.AutoloadingCheckbox->setChecked(true);
    ui.AutoloadingCheckbox->hide();
    ui.ShowLogAfterAutoloadCheckBox =
        checkBox(p, "ShowLogAfterAutoloadCheckBox", QStringLiteral("Show log after Autoload"), QRect(12, 562, 200, 20));
    ui.ShowLogAfterAutoloadCheckBox->hide();
    ui.DeleteHotKeyButton = button(p, "DeleteHotKeyButton", QStringLiteral("Delete"), QRect(280, 540, 70, 24));
    ui.DeleteHotKeyButton->setToolTip(QStringLiteral("DEL key will do the same"));
    ui.DeleteHotKeyButton->hide();
    ui.KeyHotKeyEdit = new QLineEdit(p);
    ui.KeyHotKeyEdit->setObjectName(QStringLiteral("KeyHotKeyEdit"));
    ui.KeyHotKeyEdit->setGeometry(280, 562, 140, 22);
    ui.KeyHotKeyEdit->hide();

    buildHotkeySelector(p, ui);
}

void buildInfoPanel(QWidget* window, MainWindowUi& ui) {
    ui.InfoPanel = panel(window, "InfoPanel", QRect((ClientWidth - 355) / 2, (ClientHeight - 161) / 2, 355, 161));
    QWidget* p = ui.InfoPanel;
    ui.Infolabel = text(p, QString(), QRect(12, 8, 331, 80), Qt::AlignLeft | Qt::AlignTop);
    ui.Infolabel->setObjectName(QStringLiteral("Infolabel"));
    ui.Infolabel->setWordWrap(true);
    ui.NameShiftURL = new ClickableLabel(QStringLiteral("Get info about NameShift"), p);
    ui.NameShiftURL->setObjectName(QStringLiteral("NameShiftURL"));
    ui.NameShiftURL->setGeometry(12, 92, 200, 20);
    ui.NameShiftURL->setStyleSheet(QStringLiteral("color: #1f6fb2; text-decoration: underline;"));
    ui.NameShiftURL->setCursor(Qt::PointingHandCursor);
    ui.NoInitMessageCheckBox = checkBox(p, "NoInitMessageCheckBox", QStringLiteral("Don't show this again"),
                                        QRect(12, 126, 200, 22));
    ui.Button16 = button(p, "Button16", QStringLiteral("OK"), QRect(263, 124, 80, 26));
    p->hide();
}

void buildDisablePanel(QWidget* window, MainWindowUi& ui) {
    ui.DisablePanel = panel(window, "DisablePanel", QRect(0, 48, 438, 487));
    QWidget* p = ui.DisablePanel;
    auto* picture1 = new QLabel(p);
    picture1->setObjectName(QStringLiteral("DisableImage1"));
    picture1->setPixmap(ownPixmap("camera-gone.svg", 64, 64));
    picture1->setGeometry((438 - 64) / 2, 60, 64, 64);
    QLabel* gone = text(p,
                        QStringLiteral("The camera you're trying to reach is no longer available. Klick the Refresh "
                                       "button above to continue."),
                        QRect(30, 140, 378, 60), Qt::AlignCenter);
    gone->setObjectName(QStringLiteral("DisableLabel1"));
    gone->setWordWrap(true);
    QFont bold = gone->font();
    bold.setBold(true);
    gone->setFont(bold);
    auto* picture2 = new QLabel(p);
    picture2->setObjectName(QStringLiteral("DisableImage2"));
    picture2->setPixmap(ownPixmap("usb.svg", 48, 48));
    picture2->setGeometry((438 - 48) / 2, 240, 48, 48);
    QLabel* hint = text(p,
                        QStringLiteral("If you choose \"Refresh cams on USB event\" on the options panel, Tavelo will "
                                       "detect when a USB camera is plugged in or out and refresh the camera list "
                                       "automatically. "),
                        QRect(30, 300, 378, 80), Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("DisableLabel2"));
    hint->setWordWrap(true);
    p->hide();
}

void buildMenus(QWidget* window, MainWindowUi& ui) {
    ui.PopupMenu1 = new QMenu(window);
    ui.PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ui.PopupMenu1->addAction(QStringLiteral("Relabel"))->setObjectName(QStringLiteral("Relabel"));
    ui.PopupMenu1->addSeparator();
    ui.PopupMenu1->addAction(QStringLiteral("Original"))->setObjectName(QStringLiteral("MenuItem2"));

    ui.PopupMenu2 = new QMenu(window);
    ui.PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ui.PopupMenu2->addAction(QStringLiteral("&Restore"));
    ui.PopupMenu2->addSeparator();
    ui.PopupMenu2->addAction(QStringLiteral("&Hide"));
    ui.PopupMenu2->addSeparator();
    ui.PopupMenu2->addAction(QStringLiteral("Exit Tavelo"));

    ui.PopupMenu3 = new QMenu(window);
    ui.PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    ui.PopupMenu3->addAction(QStringLiteral("Assign Hotkey"));
    ui.PopupMenu3->addAction(QStringLiteral("Remove Hotkey"));
    ui.PopupMenu3->addSeparator();
    ui.PopupMenu3->addAction(QStringLiteral("Make this profile autostart"));
    ui.PopupMenu3->addAction(QStringLiteral("Remove autostart from profile"));
}

void buildHelpers(QWidget* window, MainWindowUi& ui) {
    ui.ListBox1 = new QListWidget(window);
    ui.ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ui.ListBox1->hide();
    ui.ListBoxTemp = new QListWidget(window);
    ui.ListBoxTemp->setObjectName(QStringLiteral("ListBoxTemp"));
    ui.ListBoxTemp->hide();
    ui.MemoLayout = new QWidget(window);
    ui.MemoLayout->setObjectName(QStringLiteral("MemoLayout"));
    ui.MemoLayout->hide();
    ui.Helpmemo = new QPlainTextEdit(ui.MemoLayout);
    ui.Helpmemo->setObjectName(QStringLiteral("Helpmemo"));
    // The help text F1 shows.
    QStringList lines;
    for (const std::string& line : helpMemoLines())
        lines << QString::fromStdString(line);
    ui.Helpmemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void buildTimers(QWidget* window, MainWindowUi& ui) {
    ui.BootTimer = timer(window, "BootTimer", 0);
    ui.BootTimer->setSingleShot(true);
    ui.CommandTimer = timer(window, "CommandTimer", 0);
    ui.USBRefreshTimer = timer(window, "USBRefreshTimer", 0);
    ui.USBRefreshTimer->setSingleShot(true);
    ui.MonitorTimer = timer(window, "MonitorTimer", 0);
    ui.Forcetimer = timer(window, "Forcetimer", 400);
    ui.ForcetimerFlicker = timer(window, "ForcetimerFlicker", 400);
}

} // namespace

void buildPanels(QWidget* window, MainWindowUi& ui) {
    buildSortBar(window, ui);
    buildDisablePanel(window, ui);
    ui.logPanel = new LogPanel(window);
    buildInfoPanel(window, ui);
    buildOptionsPanel(window, ui);
    buildMenus(window, ui);
    buildHelpers(window, ui);
    buildTimers(window, ui);
}

} // namespace tavelo
