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

namespace tavelo {

namespace {

constexpr int ClientWidth = 439;
constexpr int ButtonSize = 22;

struct RowDesign {
    PropNo number;
    const char* label;
};

// Top to bottom as designed.
constexpr RowDesign kDesignRows[] = {
    {prop::Brightness, "Brightness"},  {prop::Contrast, "Contrast"},     {prop::Hue, "Hue"},
    {prop::Saturation, "Saturation"},  {prop::Sharpness, "Sharpness"},   {prop::Gamma, "Gamma"},
    {prop::WhiteBalance, "White Balance"}, {prop::BacklightCompensation, "Backlight"}, {prop::Gain, "Gain"},
    {prop::ColorEnable, "Color Enable"}, {prop::Zoom, "Zoom"},          {prop::Focus, "Focus"},
    {prop::Exposure, "Exposure"},      {prop::Iris, "Iris"},             {prop::Pan, "Pan"},
    {prop::Tilt, "Tilt"},              {prop::Roll, "Roll"},
};

QString nameOf(PropNo no) { return QString::fromLatin1(catalogueEntry(no)->name.data(), catalogueEntry(no)->name.size()); }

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

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setAlignment(alignment);
    return l;
}

QLabel* smallCaption(QWidget* parent, const QString& text, int x, int width) {
    auto* caption = label(parent, nullptr, text, QRect(x, 0, width, 11));
    QFont font = caption->font();
    font.setPointSizeF(font.pointSizeF() * 0.75);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: #606a73;"));
    return caption;
}

ClickableLabel* lockImage(QWidget* parent, const QString& name, int x, int y) {
    auto* lock = new ClickableLabel(parent);
    lock->setObjectName(name);
    lock->setGeometry(x, y, 20, 20);
    lock->setPixmap(ownPixmap("lock-open.svg", 20, 20));
    lock->setCursor(Qt::PointingHandCursor);
    return lock;
}

void setBold(QLabel* l, bool bold) {
    QFont font = l->font();
    font.setBold(bold);
    l->setFont(font);
}

void buildTopBar(QWidget* panel, MainWindowUi& ui) {
    ui.Layout38 = new QWidget(panel);
    ui.Layout38->setObjectName(QStringLiteral("Layout38"));
    ui.Layout38->setGeometry(0, 0, ClientWidth, 37);

    ui.ComboBoxCameras = new QComboBox(ui.Layout38);
    ui.ComboBoxCameras->setObjectName(QStringLiteral("ComboBoxCameras"));
    ui.ComboBoxCameras->setGeometry(6, 8, 214, 22);
    ui.ComboBoxCameras->setToolTip(QStringLiteral("Choose camera - be aware: all UNDO history will be erased"));

    int x = 226;
    ui.Button15 = pictureButton(ui.Layout38, "Button15", ownIcon("monitor.svg"),
                                QStringLiteral("Tavelo refresh 10x/second to see what other apps do with cam(s). "
                                               "Controls disabled in this mode. "),
                                x, 8);
    ui.Button15->setCheckable(true);
    ui.Button13 = pictureButton(ui.Layout38, "Button13", themedIcon("view-refresh", "refresh.svg"),
                                QStringLiteral("Refresh camera list and all camera's current settings"), x += 26, 8);
    ui.UndoButton = pictureButton(ui.Layout38, "UndoButton", themedIcon("edit-undo", "undo.svg"),
                                  QStringLiteral("UNDO (Ctrl-Z works too)"), x += 26, 8);
    ui.RedoButton = pictureButton(ui.Layout38, "RedoButton", themedIcon("edit-redo", "redo.svg"),
                                  QStringLiteral("REDO (Ctrl-Shift-Z works too)"), x += 26, 8);
    ui.SortTrackbarsButton = pictureButton(ui.Layout38, "SortTrackbarsButton",
                                           themedIcon("view-sort-ascending", "sort.svg"),
                                           QStringLiteral("Change trackbars' sort order"), x += 26, 8);
}

void buildHeader(QWidget* video, MainWindowUi& ui) {
    ui.Layout39 = new QWidget(video);
    ui.Layout39->setObjectName(QStringLiteral("Layout39"));
    ui.Layout39->setGeometry(0, 0, RowWidth, 23);
    QFont small = ui.Layout39->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    const auto add = [&](const QString& text, const QRect& r, Qt::Alignment a) {
        label(ui.Layout39, nullptr, text, r, a)->setFont(small);
    };
    add(QStringLiteral("Setting"), QRect(2, 0, 60, 23), Qt::AlignLeft | Qt::AlignVCenter);
    add(QStringLiteral("Move, wheel, arrows - Ctrl & wheel = 50 steps"), QRect(62, 0, 250, 23), Qt::AlignCenter);
    add(QStringLiteral("Value"), QRect(300, 0, 60, 23), Qt::AlignRight | Qt::AlignVCenter);
    add(QStringLiteral("Auto"), QRect(362, 0, 32, 23), Qt::AlignRight | Qt::AlignVCenter);
    add(QStringLiteral("Lock"), QRect(397, 0, 30, 23), Qt::AlignRight | Qt::AlignVCenter);
    auto* rule = new QFrame(video);
    rule->setGeometry(0, 23, RowWidth, 1);
    rule->setStyleSheet(QStringLiteral("background: #b8c0c8;"));
}

void buildRow(QWidget* video, ControlRow& row, PropNo no, const char* displayName, int position) {
    const QString name = nameOf(no);
    row.number = no;
    row.layout = new QWidget(video);
    row.layout->setObjectName(name + QStringLiteral("Layout_Classic"));
    row.layout->setGeometry(0, RowsTop + (position - 1) * RowHeight, RowWidth, RowHeight);

    row.label = label(row.layout, nullptr, QString::fromUtf8(displayName), QRect(2, 0, 117, RowHeight));
    row.label->setObjectName(name + QStringLiteral("Label_classic"));
    setBold(row.label, true);

    row.trackBar = new QSlider(Qt::Horizontal, row.layout);
    row.trackBar->setObjectName(name + QStringLiteral("TrackBar_Classic"));
    row.trackBar->setGeometry(119, 1, RowWidth - 119 - 76 - 16 - 22, 20);
    row.trackBar->setFocusPolicy(Qt::ClickFocus);

    row.value = label(row.layout, nullptr, QString(), QRect(119 + row.trackBar->width(), 0, 76, RowHeight),
                      Qt::AlignRight | Qt::AlignVCenter);
    row.value->setObjectName(name + QStringLiteral("_Value_classic"));

    row.autoBox = new QCheckBox(row.layout);
    row.autoBox->setObjectName(name + QStringLiteral("_Auto_classic"));
    row.autoBox->setGeometry(RowWidth - 16 - 22 + 2, 3, 16, 16);
    row.autoBox->setToolTip(QStringLiteral("AUTO"));

    row.lock = lockImage(row.layout, name + QStringLiteral("_Lock"), RowWidth - 21, 1);
}

void buildBottomLine(QWidget* video, MainWindowUi& ui) {
    ui.Layout5 = new QWidget(video);
    ui.Layout5->setObjectName(QStringLiteral("Layout5"));
    ui.Layout5->setGeometry(0, RowsTop + LastOrdinaryProperty * RowHeight + 4, RowWidth, 24);

    ui.FrequencyMasterLayout = new QWidget(ui.Layout5);
    ui.FrequencyMasterLayout->setObjectName(QStringLiteral("FrequencyMasterLayout"));
    ui.FrequencyMasterLayout->setGeometry(0, 0, 214, 24);
    QFont lineFont = ui.Layout5->font();
    lineFont.setPointSize(8);
    ui.Layout5->setFont(lineFont);
    ui.FrequencyLabel_classic =
        label(ui.FrequencyMasterLayout, "FrequencyLabel_classic", QStringLiteral("PowerLine Frequency"),
              QRect(0, 0, 128, 24));
    setBold(ui.FrequencyLabel_classic, true);
    ui.Frequency_Lock = lockImage(ui.FrequencyMasterLayout, QStringLiteral("Frequency_Lock"), 128, 2);
    ui.ComboBox3 = new QComboBox(ui.FrequencyMasterLayout);
    ui.ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ui.ComboBox3->addItems({QStringLiteral("50 Hz"), QStringLiteral("60 Hz")});
    ui.ComboBox3->setGeometry(150, 1, 64, 22);

    ui.LowLightMasterLayout = new QWidget(ui.Layout5);
    ui.LowLightMasterLayout->setObjectName(QStringLiteral("LowLightMasterLayout"));
    ui.LowLightMasterLayout->setGeometry(RowWidth - 195, 0, 195, 24);
    ui.LowLightCompensationLabel_classic =
        label(ui.LowLightMasterLayout, "LowLightCompensationLabel_classic", QStringLiteral("Low Light Compensation"),
              QRect(0, 0, 152, 24));
    setBold(ui.LowLightCompensationLabel_classic, true);
    for (QLabel* l : {ui.FrequencyLabel_classic, ui.LowLightCompensationLabel_classic}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 0.85 : 8);
        l->setFont(f);
    }
    ui.LowLightCompensation_Classic = new QCheckBox(ui.LowLightMasterLayout);
    ui.LowLightCompensation_Classic->setObjectName(QStringLiteral("LowLightCompensation_Classic"));
    ui.LowLightCompensation_Classic->setGeometry(156, 4, 16, 16);
    ui.LowLightCompensation_Lock = lockImage(ui.LowLightMasterLayout, QStringLiteral("LowLightCompensation_Lock"),
                                             174, 2);
}

void buildRowArea(QWidget* panel, MainWindowUi& ui) {
    ui.ProdRectangle = new QFrame(panel);
    ui.ProdRectangle->setObjectName(QStringLiteral("ProdRectangle"));
    ui.ProdRectangle->setGeometry(0, 37, ClientWidth, 430);
    ui.ProdRectangle->setStyleSheet(QStringLiteral("QFrame#ProdRectangle { background: #f4f6f8; }"));

    ui.LayoutVideo = new QWidget(ui.ProdRectangle);
    ui.LayoutVideo->setObjectName(QStringLiteral("LayoutVideo"));
    ui.LayoutVideo->setGeometry(6, 2, RowWidth, 426);

    buildHeader(ui.LayoutVideo, ui);
    for (const auto& design : kDesignRows)
        buildRow(ui.LayoutVideo, ui.rows[static_cast<std::size_t>(design.number)], design.number, design.label,
                 designRowPosition(design.number));

    ui.FocusRectangle = new QFrame(ui.LayoutVideo);
    ui.FocusRectangle->setObjectName(QStringLiteral("FocusRectangle"));
    const QRect brightness = ui.row(prop::Brightness).layout->geometry();
    ui.FocusRectangle->setGeometry(brightness);
    ui.FocusRectangle->setStyleSheet(QStringLiteral("QFrame#FocusRectangle { border: 3px solid #f37500; border-radius: 5px; }"));
    ui.FocusRectangle->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.hand = new QLabel(ui.FocusRectangle);
    ui.hand->setObjectName(QStringLiteral("hand"));
    ui.hand->setPixmap(ownPixmap("hand.svg", 16, 16));
    ui.hand->setGeometry(RowWidth - 60, 3, 16, 16);
    ui.FocusRectangle->hide();

    buildBottomLine(ui.LayoutVideo, ui);
}

void buildProfileBar(QWidget* panel, MainWindowUi& ui) {
    ui.LayoutClassicButtons = new QWidget(panel);
    ui.LayoutClassicButtons->setObjectName(QStringLiteral("LayoutClassicButtons"));
    ui.LayoutClassicButtons->setGeometry(0, 467, ClientWidth, 33);
    QWidget* bar = ui.LayoutClassicButtons;

    smallCaption(bar, QStringLiteral("Load an existing profile"), 8, 200);
    ui.ComboBoxProfiles = new QComboBox(bar);
    ui.ComboBoxProfiles->setObjectName(QStringLiteral("ComboBoxProfiles"));
    ui.ComboBoxProfiles->setGeometry(6, 11, 214, 22);
    ui.ComboBoxProfiles->setMaxVisibleItems(15);
    ui.ComboBoxProfiles->setToolTip(
        QStringLiteral("To make a profile autostart, press the \"Options & Hotkeys\" button"));

    int x = 222;
    ui.SaveProfileButton_classic = pictureButton(bar, "SaveProfileButton_classic", themedIcon("document-save", "save.svg"),
                                                 QStringLiteral("Save current settings to active profile"), x, 11);
    ui.Button18 = pictureButton(bar, "Button18", themedIcon("document-revert", "load.svg"),
                                QStringLiteral("Load current profile"), x += 24, 11);
    ui.ForceButton = pictureButton(bar, "ForceButton", ownIcon("force.svg"),
                                   QStringLiteral("Experimental: Force current profile repeatedly"), x += 24, 11);
    ui.ForceButton->setCheckable(true);
    ui.DeleteProfileButton_classic = pictureButton(bar, "DeleteProfileButton_classic",
                                                   themedIcon("edit-delete", "delete.svg"),
                                                   QStringLiteral("Delete current profile"), x += 24, 11);
    ui.DeleteProfileButton_classic->setEnabled(false);
    x += 26;
    smallCaption(bar, QStringLiteral("Save as name"), x + 2, 90);
    ui.Edit3 = new QLineEdit(bar);
    ui.Edit3->setObjectName(QStringLiteral("Edit3"));
    ui.Edit3->setGeometry(x, 11, ClientWidth - 6 - ButtonSize - 2 - x, 22);
    ui.New = pictureButton(bar, "New", themedIcon("document-save-as", "save-as.svg"),
                           QStringLiteral("Save as new profile"), ClientWidth - 6 - ButtonSize, 11);
}

void buildToolBar(QWidget* panel, MainWindowUi& ui) {
    ui.Layout9 = new QWidget(panel);
    ui.Layout9->setObjectName(QStringLiteral("Layout9"));
    ui.Layout9->setGeometry(0, 500, ClientWidth, 35);
    QWidget* bar = ui.Layout9;

    ui.Image2 = new ClickableLabel(bar);
    ui.Image2->setObjectName(QStringLiteral("Image2"));
    ui.Image2->setGeometry(6, 3, 133, 30);
    ui.Image2->setPixmap(ownPixmap("streamdeck.svg", 133, 30));
    ui.Image2->setToolTip(QStringLiteral("Get streamdeck plugin from Elgato"));
    ui.Image2->setCursor(Qt::PointingHandCursor);

    struct Tool {
        QToolButton* MainWindowUi::*member;
        const char* name;
        const char* theme;
        const char* fallback;
        const char* hint;
    };
    const Tool tools[] = {
        {&MainWindowUi::HotkeyButton, "HotkeyButton", "preferences-system", "options.svg", "Options and Hotkey settings"},
        {&MainWindowUi::ExplorerButton, "ExplorerButton", "folder-open", "folder.svg", "Open profiles folder"},
        {&MainWindowUi::LogButton, "LogButton", "", "log.svg", "Show Log"},
        {&MainWindowUi::Button5, "Button5", "help-browser", "help.svg", "Support"},
        {&MainWindowUi::Button4, "Button4", "", "reset.svg", "Set camera's factory defaults"},
        {&MainWindowUi::SystemDialogBtn, "SystemDialogBtn", "camera-web", "camera.svg",
         "Start standard camera system dialog (DirectShow)"},
        {&MainWindowUi::TrayButton, "TrayButton", "", "tray.svg", "Send Tavelo to system tray"},
    };
    int x = ClientWidth - 6 - static_cast<int>(std::size(tools)) * 26 + 4;
    for (const auto& tool : tools) {
        ui.*tool.member = pictureButton(bar, tool.name, themedIcon(tool.theme, tool.fallback),
                                        QString::fromUtf8(tool.hint), x, 7);
        x += 26;
    }
}

void buildActivityLine(QWidget* panel, MainWindowUi& ui) {
    ui.Layout10 = new QWidget(panel);
    ui.Layout10->setObjectName(QStringLiteral("Layout10"));
    ui.Layout10->setGeometry(0, 535, ClientWidth, 18);
    ui.Panel1 = new QFrame(ui.Layout10);
    ui.Panel1->setObjectName(QStringLiteral("Panel1"));
    ui.Panel1->setGeometry(6, 0, ClientWidth - 12, 18);
    ui.Panel1->setFrameShape(QFrame::StyledPanel);
    ui.StreamDeckMessage = label(ui.Panel1, "StreamDeckMessage", QString(), QRect(4, 0, ClientWidth - 20, 18));
}

} // namespace

int designRowPosition(PropNo no) {
    int position = 1;
    for (const auto& design : kDesignRows) {
        if (design.number == no)
            return position;
        ++position;
    }
    return 0;
}

const char* designRowLabel(PropNo no) {
    for (const auto& design : kDesignRows)
        if (design.number == no)
            return design.label;
    return "";
}

void buildMainWindow(QWidget* window, MainWindowUi& ui) {
    ui.ClassicPanel = new QWidget(window);
    ui.ClassicPanel->setObjectName(QStringLiteral("ClassicPanel"));
    ui.ClassicPanel->setGeometry(0, 0, ClientWidth, 568);
    buildTopBar(ui.ClassicPanel, ui);
    buildRowArea(ui.ClassicPanel, ui);
    buildProfileBar(ui.ClassicPanel, ui);
    buildToolBar(ui.ClassicPanel, ui);
    buildActivityLine(ui.ClassicPanel, ui);

    ui.NocamsLabel = new QLabel(QStringLiteral("No cameras found"), window);
    ui.NocamsLabel->setObjectName(QStringLiteral("NocamsLabel"));
    ui.NocamsLabel->setAlignment(Qt::AlignCenter);
    ui.NocamsLabel->setGeometry(0, 568 / 2 - 20, ClientWidth, 40);
    QFont font = ui.NocamsLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    ui.NocamsLabel->setFont(font);
    ui.NocamsLabel->hide();
}

} // namespace tavelo
