// The bars and the row area of the main window, with the names, texts and
// hints automation and the code rely on.

#include "ui/Icons.h"
#include "ui/MainWindowUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace tavelo {

namespace {

// Lays out the main window in fixed pixels: a stack of bars around a row area with one label,
// slider, value, auto box and lock for each entry of kDesignRows. buildMainWindow creates
// mainPanel and hands it to the build functions in turn; they store their widgets in the shared
// MainWindowUi, while the Qt parent of each widget owns it. placeOtherControls later pushes the
// lower bars down to make room for a further section. It also resizes disablePanel and
// optionsPanel, so buildPanels must have run before it. The bar tops 467, 500 and 535 are written
// in both places and must stay in step.
constexpr int ClientWidth = 439;
// The bars place these buttons in steps of 26 or 24 pixels, which leaves gaps of 4 or 2. A larger
// size needs larger steps as well, or neighbouring buttons overlap.
constexpr int ButtonSize = 22;
// The name of the options button, as its hint and the messages that point to it say.
constexpr const char* kOptionsButtonName = "Options & Hotkeys";

// Ties a property number to the caption of its row. The place of an entry in kDesignRows is its
// place on screen, so moving an entry moves the row.
struct RowDesign {
    PropNo number;
    const char* label;
};

// Top to bottom as designed.
constexpr RowDesign kDesignRows[] = {
    {prop::Brightness, "Brightness"},
    {prop::Contrast, "Contrast"},
    {prop::Hue, "Hue"},
    {prop::Saturation, "Saturation"},
    {prop::Sharpness, "Sharpness"},
    {prop::Gamma, "Gamma"},
    {prop::WhiteBalance, "White Balance"},
    {prop::BacklightCompensation, "Backlight"},
    {prop::Gain, "Gain"},
    {prop::ColorEnable, "Color Enable"},
    {prop::Zoom, "Zoom"},
    {prop::Focus, "Focus"},
    {prop::Exposure, "Exposure"},
    {prop::Iris, "Iris"},
    {prop::Pan, "Pan"},
    {prop::Tilt, "Tilt"},
    {prop::Roll, "Roll"},
};

// The button shows only a picture, so the hint is the one text that tells the user what it does.
// The parent owns the button; the caller keeps the pointer in MainWindowUi.
QToolButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QString& hint, int x, int y) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setGeometry(x, y, ButtonSize, ButtonSize);
    return button;
}

// Pass nullptr as name for a label that nothing looks up, or when the name is a QString that the
// caller sets afterwards, as buildRow does.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    return l;
}

// Sits in the top 11 pixels of its bar, so the field it describes has to start at y = 11 or lower,
// as those in the profile bar do.
QLabel* smallCaption(QWidget* parent, const QString& text, int x, int width) {
    auto* caption = label(parent, nullptr, text, QRect(x, 0, width, 11));
    QFont font = caption->font();
    font.setPointSizeF(font.pointSizeF() * 0.75);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: #606a73;"));
    return caption;
}

// Begins with the open picture and keeps no state of its own; whatever shows a locked control has
// to replace the pixmap.
ClickableLabel* lockImage(QWidget* parent, const QString& name, int x, int y) {
    auto* lock = new ClickableLabel(parent);
    lock->setObjectName(name);
    lock->setGeometry(x, y, 20, 20);
    lock->setPixmap(ownPixmap("lock-open.svg", 20, 20));
    lock->setCursor(Qt::PointingHandCursor);
    return lock;
}

// QWidget::font() gives a read-only font, so a copy is changed and set again. Size and family stay
// as they were.
void setBold(QLabel* l, bool bold) {
    QFont font = l->font();
    font.setBold(bold);
    l->setFont(font);
}

void buildTopBar(QWidget* panel, MainWindowUi& ui) {
    ui.topBar = new QWidget(panel);
    ui.topBar->setObjectName(QStringLiteral("topBar"));
    ui.topBar->setGeometry(0, 0, ClientWidth, 37);

    ui.cameraCombo = new QComboBox(ui.topBar);
    ui.cameraCombo->setObjectName(QStringLiteral("cameraCombo"));
    ui.cameraCombo->setGeometry(6, 8, 214, 22);
    ui.cameraCombo->setToolTip(QStringLiteral("Choose camera - be aware: all UNDO history will be erased"));

    // Each later call passes x += 26, so the step happens before the button is placed: 226, 252,
    // 278, 304 and 330. Moving a call therefore changes the positions of the buttons after it.
    int x = 226;
    ui.monitorButton = pictureButton(ui.topBar, "monitorButton", ownIcon("monitor.svg"),
                                     QStringLiteral("Tavelo refresh 10x/second to see what other apps do with cam(s). "
                                                    "Controls disabled in this mode. "),
                                     x, 8);
    ui.monitorButton->setCheckable(true);
    // Our own picture: some themes draw refresh in the grey of a disabled button.
    ui.refreshButton =
        pictureButton(ui.topBar, "refreshButton", ownIcon("refresh.svg"),
                      QStringLiteral("Refresh camera list and all camera's current settings"), x += 26, 8);
    ui.undoButton = pictureButton(ui.topBar, "undoButton", themedIcon("edit-undo", "undo.svg"),
                                  QStringLiteral("UNDO (Ctrl-Z works too)"), x += 26, 8);
    ui.redoButton = pictureButton(ui.topBar, "redoButton", themedIcon("edit-redo", "redo.svg"),
                                  QStringLiteral("REDO (Ctrl-Shift-Z works too)"), x += 26, 8);
    ui.sortButton = pictureButton(ui.topBar, "sortButton", themedIcon("view-sort-ascending", "sort.svg"),
                                  QStringLiteral("Change trackbars' sort order"), x += 26, 8);
}

void buildHeader(QWidget* video, MainWindowUi& ui) {
    ui.rowsHeader = new QWidget(video);
    ui.rowsHeader->setObjectName(QStringLiteral("rowsHeader"));
    ui.rowsHeader->setGeometry(0, 0, RowWidth, 23);
    // The smaller font is derived once from the header and set on each caption by the lambda, so
    // the captions share one size.
    QFont small = ui.rowsHeader->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const auto add = [&](const QString& text, const QRect& r, Qt::Alignment a) {
        label(ui.rowsHeader, nullptr, text, r, a)->setFont(small);
    };
    add(QStringLiteral("Setting"), QRect(2, 0, 60, 23), Qt::AlignLeft | Qt::AlignVCenter);
    add(QStringLiteral("Move, wheel, arrows - Ctrl & wheel = 50 steps"), QRect(62, 0, 250, 23), Qt::AlignCenter);
    add(QStringLiteral("Value"), QRect(300, 0, 60, 23), Qt::AlignRight | Qt::AlignVCenter);
    add(QStringLiteral("Auto"), QRect(362, 0, 32, 23), Qt::AlignRight | Qt::AlignVCenter);
    add(QStringLiteral("Lock"), QRect(397, 0, 30, 23), Qt::AlignRight | Qt::AlignVCenter);
    // A child of the row area and not of rowsHeader, so hiding the header alone leaves this line
    // in place. It takes the pixel row directly under the 23 pixel high header.
    auto* rule = new QFrame(video);
    rule->setGeometry(0, 23, RowWidth, 1);
    rule->setStyleSheet(QStringLiteral("background: #b8c0c8;"));
}

// Fills one ControlRow. Object names come from propertyName and a fixed suffix, not from the
// displayed caption, so a caption can change without breaking a lookup by name; changing a suffix
// breaks it for every row.
void buildRow(QWidget* video, ControlRow& row, PropNo no, const char* displayName, int position) {
    const QString name = propertyName(no);
    row.number = no;
    row.container = new QWidget(video);
    row.container->setObjectName(name + QStringLiteral("Row"));
    // Positions count from 1: position 1 lies at RowsTop, position 3 at RowsTop + 2 * RowHeight. A
    // position of 0 would land one row too high, over the header.
    row.container->setGeometry(0, RowsTop + (position - 1) * RowHeight, RowWidth, RowHeight);

    row.label = label(row.container, nullptr, QString::fromUtf8(displayName), QRect(2, 0, 117, RowHeight));
    row.label->setObjectName(name + QStringLiteral("Label"));
    setBold(row.label, true);

    row.slider = new QSlider(Qt::Horizontal, row.container);
    row.slider->setObjectName(name + QStringLiteral("Slider"));
    // What the other columns leave over: 119 for the caption, 76 for the value, 16 for the auto
    // box and 22 for the lock, together RowWidth - 233. Widening a column means changing its
    // number here and where it is placed.
    row.slider->setGeometry(119, 1, RowWidth - 119 - 76 - 16 - 22, 20);
    // A slider takes the focus only by a click, so Tab passes it by and turning the wheel over it
    // does not pull the focus away from another field.
    row.slider->setFocusPolicy(Qt::ClickFocus);

    // Starts at the right edge of the slider, so the slider must have its geometry already. The
    // value ends at RowWidth - 38, two pixels before the auto box.
    row.value = label(row.container, nullptr, QString(), QRect(119 + row.slider->width(), 0, 76, RowHeight),
                      Qt::AlignRight | Qt::AlignVCenter);
    row.value->setObjectName(name + QStringLiteral("Value"));

    row.autoBox = new QCheckBox(row.container);
    row.autoBox->setObjectName(name + QStringLiteral("AutoBox"));
    row.autoBox->setGeometry(RowWidth - 16 - 22 + 2, 3, 16, 16);
    row.autoBox->setToolTip(QStringLiteral("AUTO"));

    row.lock = lockImage(row.container, name + QStringLiteral("Lock"), RowWidth - 21, 1);
}

void buildBottomLine(QWidget* video, MainWindowUi& ui) {
    ui.specialRows = new QWidget(video);
    ui.specialRows->setObjectName(QStringLiteral("specialRows"));
    // LastOrdinaryProperty serves as the number of row slots above this line; 4 pixels more set it
    // apart from the last row.
    ui.specialRows->setGeometry(0, RowsTop + LastOrdinaryProperty * RowHeight + 4, RowWidth, 24);

    ui.powerLineRow = new QWidget(ui.specialRows);
    ui.powerLineRow->setObjectName(QStringLiteral("powerLineRow"));
    ui.powerLineRow->setGeometry(0, 0, 214, 24);
    QFont lineFont = ui.specialRows->font();
    // Set on the container, so the widgets inside inherit 8 points, including powerLineRow, which
    // exists already. The labels made below start from this size.
    lineFont.setPointSize(8);
    ui.specialRows->setFont(lineFont);
    ui.powerLineLabel =
        label(ui.powerLineRow, "FrequencyLabel", QStringLiteral("PowerLine Frequency"), QRect(0, 0, 128, 24));
    setBold(ui.powerLineLabel, true);
    ui.powerLineLock = lockImage(ui.powerLineRow, QStringLiteral("FrequencyLock"), 128, 2);
    ui.powerLineCombo = new QComboBox(ui.powerLineRow);
    ui.powerLineCombo->setObjectName(QStringLiteral("powerLineCombo"));
    ui.powerLineCombo->addItems({QStringLiteral("50 Hz"), QStringLiteral("60 Hz")});
    ui.powerLineCombo->setGeometry(150, 1, 64, 22);

    ui.lowLightRow = new QWidget(ui.specialRows);
    ui.lowLightRow->setObjectName(QStringLiteral("lowLightRow"));
    // Aligned to the right edge of the row area. Inside its 195 pixels the label takes 0 to 152,
    // the check box 156 to 172 and the lock 174 to 194.
    ui.lowLightRow->setGeometry(RowWidth - 195, 0, 195, 24);
    ui.lowLightLabel = label(ui.lowLightRow, "LowLightCompensationLabel", QStringLiteral("Low Light Compensation"),
                             QRect(0, 0, 152, 24));
    setBold(ui.lowLightLabel, true);
    for (QLabel* l : {ui.powerLineLabel, ui.lowLightLabel}) {
        QFont f = l->font();
        // From the inherited 8 points this makes 8 * 0.85 = 6.8. A font sized in pixels reports -1
        // as its point size, and scaling that would give an invalid size, so such a font gets 8
        // points.
        f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.85 : 8);
        l->setFont(f);
    }
    ui.lowLightCheckBox = new QCheckBox(ui.lowLightRow);
    ui.lowLightCheckBox->setObjectName(QStringLiteral("LowLightCompensationCheckBox"));
    ui.lowLightCheckBox->setGeometry(156, 4, 16, 16);
    ui.lowLightLock = lockImage(ui.lowLightRow, QStringLiteral("LowLightCompensationLock"), 174, 2);
}

// The order of the calls is also the stacking order, since a later sibling lies above an earlier
// one: the outline has to follow the rows to be drawn over them.
void buildRowArea(QWidget* panel, MainWindowUi& ui) {
    ui.rowsFrame = new QFrame(panel);
    ui.rowsFrame->setObjectName(QStringLiteral("rowsFrame"));
    ui.rowsFrame->setGeometry(0, 37, ClientWidth, 430);
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // also colour the labels inside.
    ui.rowsFrame->setStyleSheet(QStringLiteral("QFrame#rowsFrame { background: #f4f6f8; }"));

    ui.rowsArea = new QWidget(ui.rowsFrame);
    ui.rowsArea->setObjectName(QStringLiteral("rowsArea"));
    ui.rowsArea->setGeometry(6, 2, RowWidth, 426);

    buildHeader(ui.rowsArea, ui);
    // The table drives both the index into ui.rows and the position. Each number comes from the
    // table itself, so designRowPosition finds it and does not return 0 here.
    for (const auto& design : kDesignRows)
        buildRow(ui.rowsArea, ui.rows[design.number], design.number, design.label, designRowPosition(design.number));

    ui.selectionOutline = new QFrame(ui.rowsArea);
    ui.selectionOutline->setObjectName(QStringLiteral("selectionOutline"));
    // Brightness is the first entry of kDesignRows, so the outline starts out on the top row. Its
    // container exists only after the loop above.
    const QRect brightness = ui.row(prop::Brightness).container->geometry();
    ui.selectionOutline->setGeometry(brightness);
    ui.selectionOutline->setStyleSheet(
        QStringLiteral("QFrame#selectionOutline { border: 3px solid #f37500; border-radius: 5px; }"));
    // Lets clicks, drags and the wheel through to the row underneath. The attribute covers child
    // widgets too, so the hand picture does not catch them either.
    ui.selectionOutline->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.handIcon = new QLabel(ui.selectionOutline);
    ui.handIcon->setObjectName(QStringLiteral("handIcon"));
    ui.handIcon->setPixmap(ownPixmap("hand.svg", 16, 16));
    // On the left end of the slider (disabled in sort mode), clear of the value.
    ui.handIcon->setGeometry(121, 3, 16, 16);
    ui.selectionOutline->hide();

    buildBottomLine(ui.rowsArea, ui);
}

void buildProfileBar(QWidget* panel, MainWindowUi& ui) {
    ui.profileBar = new QWidget(panel);
    ui.profileBar->setObjectName(QStringLiteral("profileBar"));
    ui.profileBar->setGeometry(0, 467, ClientWidth, 33);
    QWidget* bar = ui.profileBar;

    smallCaption(bar, QStringLiteral("Load an existing profile"), 8, 200);
    ui.profileCombo = new QComboBox(bar);
    ui.profileCombo->setObjectName(QStringLiteral("profileCombo"));
    ui.profileCombo->setGeometry(6, 11, 214, 22);
    ui.profileCombo->setMaxVisibleItems(15);
    // Quotes the text of kOptionsButtonName as a literal; rename both together.
    ui.profileCombo->setToolTip(QStringLiteral("To make a profile autostart, press the \"Options & Hotkeys\" button"));

    // The buttons stand at 222, 246, 270 and 294, then x goes on to 320 for the name field.
    int x = 222;
    ui.saveProfileButton = pictureButton(bar, "saveProfileButton", themedIcon("document-save", "save.svg"),
                                         QStringLiteral("Save current settings to active profile"), x, 11);
    ui.reloadProfileButton = pictureButton(bar, "reloadProfileButton", themedIcon("document-revert", "load.svg"),
                                           QStringLiteral("Load current profile"), x += 24, 11);
    ui.forceButton = pictureButton(bar, "forceButton", ownIcon("force.svg"),
                                   QStringLiteral("Experimental: Force current profile repeatedly"), x += 24, 11);
    ui.forceButton->setCheckable(true);
    ui.deleteProfileButton = pictureButton(bar, "deleteProfileButton", themedIcon("edit-delete", "delete.svg"),
                                           QStringLiteral("Delete current profile"), x += 24, 11);
    ui.deleteProfileButton->setEnabled(false);
    x += 26;
    smallCaption(bar, QStringLiteral("Save as name"), x + 2, 90);
    ui.newProfileName = new QLineEdit(bar);
    ui.newProfileName->setObjectName(QStringLiteral("newProfileName"));
    // Fills the space up to the save button: 439 - 6 - 22 - 2 - 320 = 89 pixels, so it ends at
    // 409, and the button runs from 411 to 433.
    ui.newProfileName->setGeometry(x, 11, ClientWidth - 6 - ButtonSize - 2 - x, 22);
    ui.saveAsNewButton = pictureButton(bar, "saveAsNewButton", themedIcon("document-save-as", "save-as.svg"),
                                       QStringLiteral("Save as new profile"), ClientWidth - 6 - ButtonSize, 11);
}

void buildToolBar(QWidget* panel, MainWindowUi& ui) {
    ui.toolBar = new QWidget(panel);
    ui.toolBar->setObjectName(QStringLiteral("toolBar"));
    ui.toolBar->setGeometry(0, 500, ClientWidth, 35);
    QWidget* bar = ui.toolBar;

    ui.pluginImage = new ClickableLabel(bar);
    ui.pluginImage->setObjectName(QStringLiteral("pluginImage"));
    ui.pluginImage->setGeometry(6, 3, 133, 30);
    ui.pluginImage->setPixmap(ownPixmap("streamdeck.svg", 133, 30));
    ui.pluginImage->setToolTip(QStringLiteral("Get streamdeck plugin from Elgato"));
    ui.pluginImage->setCursor(Qt::PointingHandCursor);

    // Each entry names the MainWindowUi field that receives its button through a pointer to
    // member, so one loop can build the whole group.
    struct Tool {
        QToolButton* MainWindowUi::*member;
        const char* name;
        const char* theme;
        const char* fallback;
        const char* hint;
    };
    const Tool tools[] = {
        {&MainWindowUi::optionsButton, "optionsButton", "preferences-system", "options.svg", kOptionsButtonName},
        {&MainWindowUi::profileFolderButton, "profileFolderButton", "folder-open", "folder.svg",
         "Open profiles folder"},
        {&MainWindowUi::logButton, "logButton", "", "log.svg", "Show Log"},
        {&MainWindowUi::supportButton, "supportButton", "help-browser", "help.svg", "Support"},
        {&MainWindowUi::factoryDefaultsButton, "factoryDefaultsButton", "", "reset.svg",
         "Set camera's factory defaults"},
        {&MainWindowUi::cameraDialogButton, "cameraDialogButton", "camera-web", "camera.svg",
         "Start standard camera system dialog (DirectShow)"},
        {&MainWindowUi::trayButton, "trayButton", "", "tray.svg", "Send Tavelo to system tray"},
    };
    // Aligns the group to the right with a margin of 6. The 4 gives back the gap that would follow
    // the last button: with seven tools x is 439 - 6 - 182 + 4 = 255, and the last button spans
    // 411 to 433. Another entry moves the group 26 pixels left, towards the plugin picture that
    // ends at 139.
    int x = ClientWidth - 6 - static_cast<int>(std::size(tools)) * 26 + 4;
    for (const auto& tool : tools) {
        ui.*tool.member =
            pictureButton(bar, tool.name, themedIcon(tool.theme, tool.fallback), QString::fromUtf8(tool.hint), x, 7);
        (ui.*tool.member)->setAccessibleName(QString::fromUtf8(tool.hint));
        x += 26;
    }
}

void buildActivityLine(QWidget* panel, MainWindowUi& ui) {
    ui.activityBar = new QWidget(panel);
    ui.activityBar->setObjectName(QStringLiteral("activityBar"));
    ui.activityBar->setGeometry(0, 535, ClientWidth, 18);
    ui.activityFrame = new QFrame(ui.activityBar);
    ui.activityFrame->setObjectName(QStringLiteral("activityFrame"));
    // The frame keeps 6 pixels free on both sides. The label inside is 419 wide in a frame of 427,
    // which leaves 4 pixels at each end.
    ui.activityFrame->setGeometry(6, 0, ClientWidth - 12, 18);
    ui.activityFrame->setFrameShape(QFrame::StyledPanel);
    // Font size 8; a text that still does not fit is cut in the middle and shown whole as its tool tip.
    auto* activity = new ElidedLabel(ui.activityFrame);
    activity->setObjectName(QStringLiteral("activityLabel"));
    activity->setGeometry(4, 0, ClientWidth - 20, 18);
    activity->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = activity->font();
    small.setPointSize(8);
    activity->setFont(small);
    ui.activityLabel = activity;
}

} // namespace

// Walks the table and counts from 1, so Hue, the third entry, gives 3. A number without a row
// gives 0, which callers must not use as a position.
int designRowPosition(PropNo no) {
    int position = 1;
    for (const auto& design : kDesignRows) {
        if (design.number == no)
            return position;
        ++position;
    }
    return 0;
}

// The result points to a string literal, so it stays valid and must not be freed. A number without
// a row gives an empty text, not a null pointer.
const char* designRowLabel(PropNo no) {
    for (const auto& design : kDesignRows)
        if (design.number == no)
            return design.label;
    return "";
}

// The camera's other controls below the row area.
void placeOtherControls(QWidget* window, MainWindowUi& ui, QWidget* section, int height) {
    // QRect::bottom() is the last row of pixels inside, here 37 + 430 - 1 = 466, so 1 is added to
    // get 467. Everything below is computed from the base layout and not from current positions,
    // so repeated calls do not add up and a height of 0 restores the base layout.
    const int rowsBottom = ui.rowsFrame->geometry().bottom() + 1;
    section->setGeometry(0, rowsBottom, ClientWidth, height);
    ui.profileBar->move(0, 467 + height);
    ui.toolBar->move(0, 500 + height);
    ui.activityBar->move(0, 535 + height);
    ui.mainPanel->resize(ClientWidth, 568 + height);
    // The panels over the window cover it whole, as they do without the section.
    ui.disablePanel->resize(ui.disablePanel->width(), 498 + height);
    // The panel keeps its 588 pixels until the section is higher than 22; at a height of 100 it
    // becomes 666. This must come before the move below, which reads the new height.
    ui.optionsPanel->resize(ui.optionsPanel->width(), std::max(588, 568 + height - 2));
    if (ui.optionsPanel->y() < 0) // closed: still out of sight
        ui.optionsPanel->move(ui.optionsPanel->x(), std::min(-650, -ui.optionsPanel->height() - 62));
    window->setFixedSize(ClientWidth, 568 + height);
}

// Builds the children but leaves the size of the window alone; placeOtherControls fixes that. The
// panels of buildPanels should be made after this, because later siblings lie on top.
void buildMainWindow(QWidget* window, MainWindowUi& ui) {
    ui.mainPanel = new QWidget(window);
    ui.mainPanel->setObjectName(QStringLiteral("mainPanel"));
    ui.mainPanel->setGeometry(0, 0, ClientWidth, 568);
    buildTopBar(ui.mainPanel, ui);
    buildRowArea(ui.mainPanel, ui);
    buildProfileBar(ui.mainPanel, ui);
    buildToolBar(ui.mainPanel, ui);
    buildActivityLine(ui.mainPanel, ui);

    // A child of the window and not of mainPanel, so it can still be shown while mainPanel is
    // hidden. It is centred over the base height: 568 / 2 - 20 = 264, with a height of 40.
    ui.noCamerasLabel = new QLabel(QStringLiteral("No cameras found"), window);
    ui.noCamerasLabel->setObjectName(QStringLiteral("noCamerasLabel"));
    ui.noCamerasLabel->setAlignment(Qt::AlignCenter);
    ui.noCamerasLabel->setGeometry(0, 568 / 2 - 20, ClientWidth, 40);
    QFont font = ui.noCamerasLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    ui.noCamerasLabel->setFont(font);
    ui.noCamerasLabel->hide();
}

} // namespace tavelo
