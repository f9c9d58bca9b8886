// The parts of the main window that lie out of sight or hidden until a
// feature calls them up, its popup menus, hidden helpers and timers.

#include "profiles/CommandLine.h"
#include "profiles/StartupSteps.h"
#include "system/AutostartEntry.h"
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
    p->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #f4f6f8; border: 1px solid #7f8c8d; }").arg(QString::fromLatin1(name)));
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
    ui.movePanel = panel(window, "movePanel", QRect(0, -49, 440, 49));
    ui.lockedImage = new QLabel(ui.movePanel);
    ui.lockedImage->setObjectName(QStringLiteral("lockedImage"));
    ui.lockedImage->setPixmap(ownPixmap("lock-closed.svg", 20, 20));
    ui.lockedImage->setGeometry(380, 14, 20, 20);
    ui.lockedImage->hide();
    ui.unlockedImage = new QLabel(ui.movePanel);
    ui.unlockedImage->setObjectName(QStringLiteral("unlockedImage"));
    ui.unlockedImage->setPixmap(ownPixmap("lock-open.svg", 20, 20));
    ui.unlockedImage->setGeometry(405, 14, 20, 20);
    ui.unlockedImage->hide();

    QWidget* p = ui.movePanel;
    const QPixmap up = ownPixmap("arrow-up.svg", 20, 20);
    ui.moveUpButton =
        sortButton(p, "moveUpButton", QIcon(up), QStringLiteral("Move Up (mouse wheel, drag & drop works too)"), 8);
    ui.moveDownButton = sortButton(p, "moveDownButton", QIcon(up.transformed(QTransform().rotate(180))),
                                   QStringLiteral("Move Down (mouse wheel, drag & drop works too)"), 40);
    ui.storedOrderButton = sortButton(p, "storedOrderButton", ownIcon("order-custom.svg"),
                                      QStringLiteral("Your customized order of trackbars"), 80);
    ui.catalogueOrderButton = sortButton(p, "catalogueOrderButton", ownIcon("order-standard.svg"),
                                         QStringLiteral("Tavelo standard order of trackbars"), 112);
    QLabel* title = text(p, QStringLiteral("Customize sort order of trackbars"), QRect(150, 11, 240, 28));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    ui.endSortingButton = sortButton(p, "endSortingButton", themedIcon("dialog-ok", "done.svg"),
                                     QStringLiteral("End sorting"), 440 - 8 - 28);
}

void buildHotkeySelector(QWidget* hotkeyPanel, MainWindowUi& ui) {
    ui.hotkeySelector = panel(hotkeyPanel, "hotkeySelector", QRect((435 - 234) / 2, (588 - 110) / 2, 234, 110));
    QWidget* s = ui.hotkeySelector;
    text(s, QStringLiteral("Choose a hotkey"), QRect(8, 4, 218, 20), Qt::AlignCenter);
    ui.ctrlCheckBox = checkBox(s, "ctrlCheckBox", QStringLiteral("Ctrl"), QRect(10, 30, 50, 20));
    ui.altCheckBox = checkBox(s, "altCheckBox", QStringLiteral("Alt"), QRect(62, 30, 50, 20));
    ui.keyCombo = new QComboBox(s);
    ui.keyCombo->setObjectName(QStringLiteral("keyCombo"));
    ui.keyCombo->setGeometry(116, 29, 108, 22);
    ui.cancelHotkeyButton = button(s, "cancelHotkeyButton", QStringLiteral("Cancel"), QRect(10, 72, 100, 26));
    ui.assignHotkeyButton = button(s, "assignHotkeyButton", QStringLiteral("Assign hotkey"), QRect(124, 72, 100, 26));
    s->hide();
}

void buildOptionsPanel(QWidget* window, MainWindowUi& ui) {
    ui.optionsPanel = panel(window, "optionsPanel", QRect(2, -650, 435, 588));
    QWidget* p = ui.optionsPanel;
    QLabel* title =
        text(p, QStringLiteral("Global Hotkeys & Autostart for cams and their profiles"), QRect(10, 6, 380, 22));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    ui.closeOptionsButton = button(p, "closeOptionsButton", QString(), QRect(405, 5, 24, 24));
    ui.closeOptionsButton->setIcon(themedIcon("window-close", "delete.svg"));
    rule(p, 10, 31, 415);
    QLabel* instruction =
        text(p,
             QStringLiteral("Assign a hotkey per profile and/or make one profile per cam load automatically when "
                            "Tavelo starts - use right mouse button:"),
             QRect(10, 34, 415, 34));
    instruction->setWordWrap(true);

    ui.hotkeyProfileList = new QListWidget(p);
    ui.hotkeyProfileList->setObjectName(QStringLiteral("hotkeyProfileList"));
    ui.hotkeyProfileList->setGeometry(12, 70, 411, 330);
    ui.hotkeyProfileList->setContextMenuPolicy(Qt::CustomContextMenu);

    QLabel* other = text(p, QStringLiteral("Other options"), QRect(10, 406, 200, 20));
    other->setFont(bold);
    rule(p, 10, 427, 415);

    ui.startInTrayCheckBox =
        option(p, "startInTrayCheckBox", QStringLiteral("Hide in tray after start"), 12, 434,
               QStringLiteral("At next start Tavelo will go directly to the system tray (aka task notification area "
                              "on the lower right of your screen)"));
    ui.startAtLoginCheckBox =
        option(p, "startAtLoginCheckBox", QString::fromStdString(autostartOptionCaption()), 12, 458);
    ui.watchUsbCheckBox =
        option(p, "watchUsbCheckBox", QStringLiteral("Refresh cams on USB event"), 12, 482,
               QStringLiteral("The camera list will refresh whenever Tavelo detects a USB insert or remove"));
    ui.trayOnCloseCheckBox =
        option(p, "trayOnCloseCheckBox", QStringLiteral("Never exit: send to tray instead"), 222, 434,
               QStringLiteral("When clicking the \"X\" on the upper right Tavelo will NOT stop, but rather be sent "
                              "to tray"));
    // Shown where the desktop has no tray: "Hide in tray after start" then
    // minimises the window, and closing it ends the program.
    ui.noTrayLabel =
        text(p, QStringLiteral("No tray here: Tavelo minimises, and closing ends it"), QRect(222, 482, 205, 28));
    ui.noTrayLabel->setToolTip(QStringLiteral("This desktop shows no tray icons: \"Hide in tray after start\" "
                                              "minimises the window, and closing it ends Tavelo even with \"Never "
                                              "exit\" on"));
    ui.noTrayLabel->setObjectName(QStringLiteral("noTrayLabel"));
    ui.noTrayLabel->setWordWrap(true);
    ui.noTrayLabel->hide();
    ui.trackingCheckBox =
        option(p, "trackingCheckBox", QStringLiteral("Tracking"), 222, 458,
               QStringLiteral("Tracking: make changes to cam settings during sliding the trackbars. Tracking off only "
                              "makes a change when you release the mouse button. Recommended if you encounter "
                              "performance problems."));

    ui.smoothingRow = new QWidget(p);
    ui.smoothingRow->setObjectName(QStringLiteral("smoothingRow"));
    ui.smoothingRow->setGeometry(12, 510, 411, 24);
    ui.smoothMotionCheckBox = checkBox(ui.smoothingRow, "smoothMotionCheckBox", QString(), QRect(0, 4, 16, 16));
    ui.smoothingLabel = text(ui.smoothingRow, QStringLiteral("Pan Tilt Zoom Roll Slowdown"), QRect(22, 0, 170, 24));
    ui.smoothingLabel->setObjectName(QStringLiteral("smoothingLabel"));
    ui.smoothingSlider = new QSlider(Qt::Horizontal, ui.smoothingRow);
    ui.smoothingSlider->setObjectName(QStringLiteral("smoothingSlider"));
    ui.smoothingSlider->setRange(0, MaxSmoothingPause);
    ui.smoothingSlider->setSingleStep(1);
    ui.smoothingSlider->setGeometry(196, 2, 150, 20);
    ui.smoothingValueLabel =
        text(ui.smoothingRow, QStringLiteral("0 ms"), QRect(350, 0, 60, 24), Qt::AlignRight | Qt::AlignVCenter);
    ui.smoothingValueLabel->setObjectName(QStringLiteral("smoothingValueLabel"));

    // Hidden parts of the panel.
    ui.autoloadCheckBox = checkBox(p, "autoloadCheckBox", QStringLiteral("Autoload profiles at startup or refresh"),
                                   QRect(12, 540, 260, 20));
    ui.autoloadCheckBox->setChecked(true);
    ui.autoloadCheckBox->hide();
    ui.showLogAfterAutoloadCheckBox =
        checkBox(p, "showLogAfterAutoloadCheckBox", QStringLiteral("Show log after Autoload"), QRect(12, 562, 200, 20));
    ui.showLogAfterAutoloadCheckBox->hide();
    ui.removeHotkeyButton = button(p, "removeHotkeyButton", QStringLiteral("Delete"), QRect(280, 540, 70, 24));
    ui.removeHotkeyButton->setToolTip(QStringLiteral("DEL key will do the same"));
    ui.removeHotkeyButton->hide();
    ui.hotkeyEdit = new QLineEdit(p);
    ui.hotkeyEdit->setObjectName(QStringLiteral("hotkeyEdit"));
    ui.hotkeyEdit->setGeometry(280, 562, 140, 22);
    ui.hotkeyEdit->hide();

    buildHotkeySelector(p, ui);
}

void buildInfoPanel(QWidget* window, MainWindowUi& ui) {
    ui.infoPanel = panel(window, "infoPanel", QRect((ClientWidth - 355) / 2, (ClientHeight - 161) / 2, 355, 161));
    QWidget* p = ui.infoPanel;
    ui.infoLabel = text(p, QString(), QRect(12, 8, 331, 80), Qt::AlignLeft | Qt::AlignTop);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setWordWrap(true);
    ui.renamingToolLink = new ClickableLabel(QStringLiteral("Get info about NameShift"), p);
    ui.renamingToolLink->setObjectName(QStringLiteral("renamingToolLink"));
    ui.renamingToolLink->setGeometry(12, 92, 200, 20);
    ui.renamingToolLink->setStyleSheet(QStringLiteral("color: #1f6fb2; text-decoration: underline;"));
    ui.renamingToolLink->setCursor(Qt::PointingHandCursor);
    ui.noInfoAgainCheckBox =
        checkBox(p, "noInfoAgainCheckBox", QStringLiteral("Don't show this again"), QRect(12, 126, 200, 22));
    ui.infoOkButton = button(p, "infoOkButton", QStringLiteral("OK"), QRect(263, 124, 80, 26));
    p->hide();
}

void buildDisablePanel(QWidget* window, MainWindowUi& ui) {
    ui.disablePanel = panel(window, "disablePanel", QRect(0, 48, 438, 487));
    QWidget* p = ui.disablePanel;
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
    ui.labelMenu = new QMenu(window);
    ui.labelMenu->setObjectName(QStringLiteral("labelMenu"));
    ui.labelMenu->addAction(QStringLiteral("Relabel"))->setObjectName(QStringLiteral("Relabel"));
    ui.labelMenu->addSeparator();
    ui.labelMenu->addAction(QStringLiteral("Original"))->setObjectName(QStringLiteral("originalLabelAction"));

    ui.hotkeyMenu = new QMenu(window);
    ui.hotkeyMenu->setObjectName(QStringLiteral("hotkeyMenu"));
    ui.hotkeyMenu->addAction(QStringLiteral("Assign Hotkey"));
    ui.hotkeyMenu->addAction(QStringLiteral("Remove Hotkey"));
    ui.hotkeyMenu->addSeparator();
    ui.hotkeyMenu->addAction(QStringLiteral("Make this profile autostart"));
    ui.hotkeyMenu->addAction(QStringLiteral("Remove autostart from profile"));
}

void buildHelpers(QWidget* window, MainWindowUi& ui) {
    ui.keyTable = new QListWidget(window);
    ui.keyTable->setObjectName(QStringLiteral("keyTable"));
    ui.keyTable->hide();
    ui.scratchList = new QListWidget(window);
    ui.scratchList->setObjectName(QStringLiteral("scratchList"));
    ui.scratchList->hide();
    ui.helpPanel = new QWidget(window);
    ui.helpPanel->setObjectName(QStringLiteral("helpPanel"));
    ui.helpPanel->hide();
    ui.helpText = new QPlainTextEdit(ui.helpPanel);
    ui.helpText->setObjectName(QStringLiteral("helpText"));
    // The help text F1 shows.
    QStringList lines;
    for (const std::string& line : helpMemoLines())
        lines << QString::fromStdString(line);
    ui.helpText->setPlainText(lines.join(QLatin1Char('\n')));
}

void buildTimers(QWidget* window, MainWindowUi& ui) {
    ui.bootTimer = timer(window, "bootTimer", 0);
    ui.bootTimer->setSingleShot(true);
    ui.commandTimer = timer(window, "commandTimer", 0);
    ui.monitorTimer = timer(window, "monitorTimer", 0);
    ui.forceTimer = timer(window, "forceTimer", 400);
    ui.forceBlinkTimer = timer(window, "forceBlinkTimer", 400);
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
