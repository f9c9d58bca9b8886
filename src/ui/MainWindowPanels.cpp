// The parts of the main window that lie out of sight or hidden until a
// feature calls them up, its popup menus and timers.

#include "profiles/PlatformTexts.h"
#include "profiles/StartupSteps.h"
#include "system/AutostartEntry.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace tavelo {

namespace {

// Creates what the main window keeps out of view until it is needed: the sort bar and options
// panel parked above the top edge, the hidden info and camera-gone panels, the log panel, the
// popup menus and the timers. buildPanels runs the builders, which store most pointers in the
// shared MainWindowUi and give each object a Qt parent that owns it. Some parts are not stored
// there and can be reached only by object name. The code here connects no signals and starts no
// timers, so other code has to bring these parts to life.
constexpr int ClientWidth = 439;
// The height of the window without a section of other controls. MainWindowLayout.cpp writes the
// same 568 as a literal, so the two must change together.
constexpr int ClientHeight = 568;

// Callers that put the label into a layout pass an empty QRect, since the layout sets the geometry
// later. No object name is set here.
QLabel* text(QWidget* parent, const QString& t, const QRect& r, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(t, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

// A rule inside a layout.
QFrame* ruleLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #b8c0c8;"));
    return line;
}

// The object name and the style selector come from the same argument, so the rule matches just
// this frame: "infoPanel" gives QFrame#infoPanel. A plain QFrame rule would put the border around
// the labels inside as well, since QLabel derives from QFrame. The panel is not hidden here; each
// caller hides it or places it outside the window.
QFrame* panel(QWidget* parent, const char* name, const QRect& geometry) {
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setAutoFillBackground(true);
    p->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #f4f6f8; border: 1px solid #7f8c8d; }").arg(QString::fromLatin1(name)));
    return p;
}

// The rectangle matters only where no layout manages the box; callers using a layout pass an empty
// one.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& t, const QRect& r) {
    auto* box = new QCheckBox(t, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(r);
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

// Only sets the interval. The timer repeats unless the caller makes it single-shot, and it does
// not run until something starts it.
QTimer* timer(QWidget* parent, const char* name, int interval) {
    auto* t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

void buildSortBar(QWidget* window, MainWindowUi& ui) {
    // 49 pixels high at y = -49, so it ends exactly at the top edge of the window. It is not
    // hidden: moving it down is what brings it into view.
    ui.movePanel = panel(window, "movePanel", QRect(0, -49, 440, 49));

    QWidget* p = ui.movePanel;
    const QPixmap up = ownPixmap("arrow-up.svg", 20, 20);
    ui.moveUpButton =
        sortButton(p, "moveUpButton", QIcon(up), QStringLiteral("Move Up (mouse wheel, drag & drop works too)"), 8);
    // transformed() returns a turned copy and leaves the up picture as it is, so one image file
    // serves both arrows.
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
    // At 440 - 8 - 28 = 404, which leaves 8 pixels to the right edge of the bar.
    ui.endSortingButton = sortButton(p, "endSortingButton", themedIcon("dialog-ok", "done.svg"),
                                     QStringLiteral("End sorting"), 440 - 8 - 28);
}

void buildHotkeySelector(QWidget* hotkeyPanel, MainWindowUi& ui) {
    // Centred in the 435 by 588 options panel, at x = 201 / 2 = 100 and y = 478 / 2 = 239. The
    // panel's size is repeated here as numbers, so a new size in buildOptionsPanel has to be
    // carried over. As a child of that panel the selector moves with it.
    ui.hotkeySelector = panel(hotkeyPanel, "hotkeySelector", QRect((435 - 234) / 2, (588 - 110) / 2, 234, 110));
    QWidget* s = ui.hotkeySelector;
    ui.hotkeySelectorHeader = text(s, QStringLiteral("Choose a hotkey"), QRect(8, 4, 218, 20), Qt::AlignCenter);
    ui.hotkeySelectorHeader->setObjectName(QStringLiteral("hotkeySelectorHeader"));
    ui.ctrlCheckBox = checkBox(s, "ctrlCheckBox", QStringLiteral("Ctrl"), QRect(10, 30, 50, 20));
    ui.altCheckBox = checkBox(s, "altCheckBox", QStringLiteral("Alt"), QRect(62, 30, 50, 20));
    // Stays empty here; the keys have to be filled in before the selector is of use.
    ui.keyCombo = new QComboBox(s);
    ui.keyCombo->setObjectName(QStringLiteral("keyCombo"));
    ui.keyCombo->setGeometry(116, 29, 108, 22);
    ui.cancelHotkeyButton = button(s, "cancelHotkeyButton", QStringLiteral("Cancel"), QRect(10, 72, 100, 26));
    ui.assignHotkeyButton = button(s, "assignHotkeyButton", QStringLiteral("Assign hotkey"), QRect(124, 72, 100, 26));
    s->hide();
}

// A line of the options panel: an option's caption with its checkbox at the right.
QCheckBox* option(QGridLayout* grid, const char* name, const QString& caption, int row, int column,
                  const QString& hint = {}) {
    // A grid knows its parent widget only once it has been added to a layout that belongs to one.
    // Before that this is null, and the label and box would start without a parent.
    QWidget* parent = grid->parentWidget();
    QLabel* label = text(parent, caption, QRect());
    // The box has no text of its own because the caption stands in the cell to its left. The
    // accessible name set below gives the caption back to screen readers and automation.
    auto* box = checkBox(parent, name, QString(), QRect());
    box->setToolTip(hint);
    box->setAccessibleName(caption);
    grid->addWidget(label, row, column);
    grid->addWidget(box, row, column + 1);
    return box;
}

void buildOptionsPanel(QWidget* window, MainWindowUi& ui) {
    // At y = -650 and 588 high, the panel ends 62 pixels above the window. placeOtherControls
    // takes a negative y to mean closed and keeps the same distance of 62, so the closed position
    // must stay negative.
    ui.optionsPanel = panel(window, "optionsPanel", QRect(2, -650, 435, 588));
    QWidget* p = ui.optionsPanel;
    // The panel opens at y = 2 and is taller than the window: everything a
    // user reads is laid out in the part the window shows, each text at the
    // size its font needs.
    auto* content = new QWidget(p);
    content->setObjectName(QStringLiteral("optionsContent"));
    // Opened at y = 2, the 564 pixels of content end at 566, two short of the window's lower edge.
    content->setGeometry(0, 0, 435, ClientHeight - 4);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 5, 10, 4);
    column->setSpacing(3);

    auto* titleLine = new QHBoxLayout;
    QLabel* title = text(content, QStringLiteral("Global Hotkeys & Autostart for cams and their profiles"), QRect());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // The stretch gives the title all spare width and so keeps the close button at the right end.
    titleLine->addWidget(title, 1);
    ui.closeOptionsButton = button(content, "closeOptionsButton", QString(), QRect());
    ui.closeOptionsButton->setFixedSize(24, 24);
    ui.closeOptionsButton->setIcon(themedIcon("window-close", "close.svg"));
    ui.closeOptionsButton->setToolTip(QStringLiteral("Close"));
    titleLine->addWidget(ui.closeOptionsButton);
    column->addLayout(titleLine);
    column->addWidget(ruleLine(content));
    QLabel* instruction =
        text(content,
             QStringLiteral("Assign a hotkey per profile and/or make one profile per cam load automatically when "
                            "Tavelo starts - use right mouse button:"),
             QRect());
    instruction->setWordWrap(true);
    column->addWidget(instruction);

    ui.hotkeyProfileList = new QListWidget(content);
    ui.hotkeyProfileList->setObjectName(QStringLiteral("hotkeyProfileList"));
    // Makes a right click emit customContextMenuRequested instead of opening a menu by itself;
    // hotkeyMenu is made separately in buildMenus and has to be opened by the code that handles
    // the signal.
    ui.hotkeyProfileList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The only entry of this column with a stretch, so the list gives up height when a text wraps
    // onto more lines or a hidden notice appears, and the rest stays inside the visible part.
    column->addWidget(ui.hotkeyProfileList, 1);

    // Keep at profile, beside the autostart profile it keeps the camera at:
    // the camera of the entry selected in the list (KeepAtProfile names it).
    ui.keepAtProfileCheckBox = checkBox(content, "keepAtProfileCheckBox", QString(), QRect());
    ui.keepAtProfileCheckBox->setToolTip(
        QStringLiteral("While Tavelo runs, what another program changes on this camera is put back to its "
                       "autostart profile, setting by setting. Your own changes in this window pause it until "
                       "you save or reload the profile."));
    column->addWidget(ui.keepAtProfileCheckBox);

    column->addSpacing(3);
    QLabel* other = text(content, QStringLiteral("Other options"), QRect());
    other->setFont(bold);
    column->addWidget(other);
    column->addWidget(ruleLine(content));

    // Two columns; the tray options share one.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Column 2 holds no widget. It takes the spare width, at least 12 pixels, and separates the
    // options in columns 0 and 1 from those in columns 3 and 4.
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(2, 12);
    // Must come before the calls of option(), which ask the grid for its parent widget.
    column->addLayout(grid);
    ui.startInTrayCheckBox = option(grid, "startInTrayCheckBox", QStringLiteral("Hide in tray after start"), 0, 0,
                                    QString::fromUtf8(platformtext::startInTrayHint()));
    ui.trayOnCloseCheckBox =
        option(grid, "trayOnCloseCheckBox", QStringLiteral("Never exit: send to tray instead"), 1, 0,
               QStringLiteral("When clicking the \"X\" on the upper right Tavelo will NOT stop, but rather be sent "
                              "to tray"));
    ui.watchUsbCheckBox =
        option(grid, "watchUsbCheckBox", QStringLiteral("Refresh cams on USB event"), 2, 0,
               QStringLiteral("The camera list will refresh whenever Tavelo detects a USB insert or remove"));
    ui.startAtLoginCheckBox =
        option(grid, "startAtLoginCheckBox", QString::fromStdString(autostartOptionCaption()), 0, 3);
    ui.trackingCheckBox =
        option(grid, "trackingCheckBox", QStringLiteral("Tracking"), 1, 3,
               QStringLiteral("Tracking: make changes to cam settings during sliding the trackbars. Tracking off only "
                              "makes a change when you release the mouse button. Recommended if you encounter "
                              "performance problems."));
    // Shown where the desktop has no tray: "Hide in tray after start" then
    // minimises the window, and closing it ends the program.
    ui.noTrayLabel = text(content, QStringLiteral("No tray here: Tavelo minimises, and closing ends it"), QRect());
    ui.noTrayLabel->setToolTip(QStringLiteral("This desktop shows no tray icons: \"Hide in tray after start\" "
                                              "minimises the window, and closing it ends Tavelo even with \"Never "
                                              "exit\" on"));
    ui.noTrayLabel->setObjectName(QStringLiteral("noTrayLabel"));
    ui.noTrayLabel->setWordWrap(true);
    // A hidden widget takes no room in a layout, so the grid closes up until this label is shown.
    // It then spans all five columns below the options.
    ui.noTrayLabel->hide();
    grid->addWidget(ui.noTrayLabel, 3, 0, 1, 5);

    ui.smoothingRow = new QWidget(content);
    ui.smoothingRow->setObjectName(QStringLiteral("smoothingRow"));
    auto* smoothing = new QHBoxLayout(ui.smoothingRow);
    smoothing->setContentsMargins(2, 0, 2, 0);
    smoothing->setSpacing(6);
    ui.smoothMotionCheckBox = checkBox(ui.smoothingRow, "smoothMotionCheckBox", QString(), QRect());
    smoothing->addWidget(ui.smoothMotionCheckBox);
    ui.smoothingLabel = text(ui.smoothingRow, QStringLiteral("Pan Tilt Zoom Roll Slowdown"), QRect());
    ui.smoothingLabel->setObjectName(QStringLiteral("smoothingLabel"));
    smoothing->addWidget(ui.smoothingLabel);
    ui.smoothingSlider = new QSlider(Qt::Horizontal, ui.smoothingRow);
    ui.smoothingSlider->setObjectName(QStringLiteral("smoothingSlider"));
    ui.smoothingSlider->setRange(0, MaxSmoothingPause);
    ui.smoothingSlider->setSingleStep(1);
    smoothing->addWidget(ui.smoothingSlider, 1);
    // The starting text agrees with the slider, whose value is 0 after its range is set.
    ui.smoothingValueLabel = text(ui.smoothingRow, QStringLiteral("0 ms"), QRect(), Qt::AlignRight | Qt::AlignVCenter);
    ui.smoothingValueLabel->setObjectName(QStringLiteral("smoothingValueLabel"));
    // Reserves the width of the text for the largest pause, plus 2 pixels, so the slider beside it
    // does not change length when the number gains digits.
    ui.smoothingValueLabel->setMinimumWidth(
        ui.smoothingValueLabel->fontMetrics().horizontalAdvance(QStringLiteral("%1 ms").arg(MaxSmoothingPause)) + 2);
    smoothing->addWidget(ui.smoothingValueLabel);
    column->addWidget(ui.smoothingRow);

    // The notice for a desktop without global hotkeys (the hotkeys list shows it).
    auto* notice = text(content, QString(), QRect());
    // The label is not kept in MainWindowUi, so this object name is the way to find it. Renaming
    // it means changing the code that looks it up.
    notice->setObjectName(QStringLiteral("hotkeysUnsupportedLabel"));
    notice->setWordWrap(true);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice->setStyleSheet(QStringLiteral("color: #a04f00;"));
    notice->hide();
    column->addWidget(notice);

    // Hidden parts of the panel.
    ui.autoloadCheckBox = checkBox(p, "autoloadCheckBox", QStringLiteral("Autoload profiles at startup or refresh"),
                                   QRect(12, 540, 260, 20));
    // Checked while hidden, so code that asks for its state finds it on unless something else
    // turns it off.
    ui.autoloadCheckBox->setChecked(true);
    ui.autoloadCheckBox->hide();

    // Comes after the content widget because both are children of the panel and the later one lies
    // on top, where it can receive the clicks.
    buildHotkeySelector(p, ui);
}

void buildInfoPanel(QWidget* window, MainWindowUi& ui) {
    // Centred in the base window: x = (439 - 355) / 2 = 42 and y = (568 - 161) / 2 = 203, rounded
    // down.
    ui.infoPanel = panel(window, "infoPanel", QRect((ClientWidth - 355) / 2, (ClientHeight - 161) / 2, 355, 161));
    QWidget* p = ui.infoPanel;
    auto* column = new QVBoxLayout(p);
    column->setContentsMargins(12, 8, 12, 10);
    ui.infoLabel = text(p, QString(), QRect(), Qt::AlignLeft | Qt::AlignTop);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setWordWrap(true);
    // The stretch lets the text take the free height and keeps the link and the button line at the
    // bottom.
    column->addWidget(ui.infoLabel, 1);
    // Looks like a link only through its style and cursor; it holds plain text and no address, so
    // the click has to be handled elsewhere.
    ui.renamingToolLink = new ClickableLabel(QStringLiteral("Get info about NameShift"), p);
    ui.renamingToolLink->setObjectName(QStringLiteral("renamingToolLink"));
    ui.renamingToolLink->setStyleSheet(QStringLiteral("color: #1f6fb2; text-decoration: underline;"));
    ui.renamingToolLink->setCursor(Qt::PointingHandCursor);
    column->addWidget(ui.renamingToolLink);
    auto* bottom = new QHBoxLayout;
    ui.noInfoAgainCheckBox = checkBox(p, "noInfoAgainCheckBox", QStringLiteral("Don't show this again"), QRect());
    bottom->addWidget(ui.noInfoAgainCheckBox);
    bottom->addStretch(1);
    ui.infoOkButton = button(p, "infoOkButton", QStringLiteral("OK"), QRect());
    ui.infoOkButton->setMinimumWidth(80);
    bottom->addWidget(ui.infoOkButton);
    column->addLayout(bottom);
    p->hide();
}

void buildDisablePanel(QWidget* window, MainWindowUi& ui) {
    // Over everything below the top bar (the column heads too), so the
    // Refresh button stays reachable and no text shows half.
    ui.disablePanel = panel(window, "disablePanel", QRect(0, 37, 438, 498));
    QWidget* p = ui.disablePanel;
    auto* picture1 = new QLabel(p);
    picture1->setObjectName(QStringLiteral("DisableImage1"));
    setOwnPictureWhenShown(picture1, "camera-gone.svg", 64, 64);
    picture1->setGeometry((438 - 64) / 2, 71, 64, 64);
    QLabel* gone = text(p, QString::fromUtf8(platformtext::cameraGoneText()), QRect(30, 151, 378, 60), Qt::AlignCenter);
    gone->setObjectName(QStringLiteral("DisableLabel1"));
    gone->setWordWrap(true);
    QFont bold = gone->font();
    bold.setBold(true);
    gone->setFont(bold);
    auto* picture2 = new QLabel(p);
    picture2->setObjectName(QStringLiteral("DisableImage2"));
    setOwnPictureWhenShown(picture2, "usb.svg", 48, 48);
    picture2->setGeometry((438 - 48) / 2, 251, 48, 48);
    // Quotes the caption of watchUsbCheckBox in the options panel; change both texts together.
    QLabel* hint = text(p,
                        QStringLiteral("If you choose \"Refresh cams on USB event\" on the options panel, Tavelo will "
                                       "detect when a USB camera is plugged in or out and refresh the camera list "
                                       "automatically. "),
                        QRect(30, 311, 378, 80), Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("DisableLabel2"));
    hint->setWordWrap(true);
    p->hide();
}

void buildMenus(QWidget* window, MainWindowUi& ui) {
    ui.labelMenu = new QMenu(window);
    ui.labelMenu->setObjectName(QStringLiteral("labelMenu"));
    // The actions of this menu are not kept in MainWindowUi, unlike those of hotkeyMenu, so their
    // object names are what tells them apart and must stay stable.
    ui.labelMenu->addAction(QStringLiteral("Relabel"))->setObjectName(QStringLiteral("Relabel"));
    ui.labelMenu->addSeparator();
    ui.labelMenu->addAction(QStringLiteral("Original"))->setObjectName(QStringLiteral("originalLabelAction"));

    ui.hotkeyMenu = new QMenu(window);
    ui.hotkeyMenu->setObjectName(QStringLiteral("hotkeyMenu"));
    // Adds to ui.hotkeyMenu at the time of the call, so the menu must exist first. The menu owns
    // the action; the returned pointer is for MainWindowUi.
    const auto hotkeyAction = [&ui](const char* name, const QString& text) {
        QAction* action = ui.hotkeyMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    ui.assignHotkeyAction = hotkeyAction("assignHotkeyAction", QStringLiteral("Assign Hotkey"));
    ui.removeHotkeyAction = hotkeyAction("removeHotkeyAction", QStringLiteral("Remove Hotkey"));
    ui.hotkeyMenu->addSeparator();
    ui.makeAutoloadAction = hotkeyAction("makeAutoloadAction", QStringLiteral("Make this profile autostart"));
    ui.removeAutoloadAction = hotkeyAction("removeAutoloadAction", QStringLiteral("Remove autostart from profile"));
}

void buildTimers(QWidget* window, MainWindowUi& ui) {
    // An interval of 0 with single shot means that, once started, it fires one time as soon as
    // control is back in the event loop.
    ui.bootTimer = timer(window, "bootTimer", 0);
    ui.bootTimer->setSingleShot(true);
    // Repeats, and an interval of 0 would make it fire on every pass of the event loop. A slower
    // pace has to be set when it is started.
    ui.monitorTimer = timer(window, "monitorTimer", 0);
    ui.forceTimer = timer(window, "forceTimer", 400);
    ui.forceBlinkTimer = timer(window, "forceBlinkTimer", 400);
}

} // namespace

// The order decides what covers what, as later siblings lie on top: the info and options panels
// come after disablePanel and so are drawn over it. Call this once, after buildMainWindow, or
// mainPanel would cover the panels.
void buildPanels(QWidget* window, MainWindowUi& ui) {
    buildSortBar(window, ui);
    buildDisablePanel(window, ui);
    ui.logPanel = new LogPanel(window);
    buildInfoPanel(window, ui);
    buildOptionsPanel(window, ui);
    buildMenus(window, ui);
    buildTimers(window, ui);
}

} // namespace tavelo
