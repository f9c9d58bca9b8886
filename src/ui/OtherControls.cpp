// The camera's other controls below the rows: the section, its fold bar and
// its rows, kept as the camera lists them.

#include "ui/OtherControls.h"

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"
#include "profiles/SettingsFile.h"
#include "profiles/UndoHistory.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/OtherControlRow.h"
#include "ui/Widgets.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace tavelo {

namespace {

// Keeps a foldable list of rows equal to the controls the active camera lists, and sends what a
// person changes in them. showCamera(), follow() and showChanges() all hand a fresh listing to
// showListing(), which updates the rows or rebuilds them, then passes the settings to the camera's
// record, lays the section out and colours the names. In the other direction a widget's signal
// reaches change(), which writes the value, reads it back and has the host record an undo step.
// Fold state and locks are stored under m_shownCamera, so that name must be set before either is
// read or written.
constexpr int SectionWidth = 439;
constexpr int FoldBarHeight = 22;
// The fold bar is 22 high and the rows start at 24, so two pixels stay free between them.
constexpr int BodyTop = 24;
constexpr int BodyBottomMargin = 2;
// Rows shown at once; more scroll, so the window stays on a small screen.
constexpr int MaxVisibleRows = 5;

const QColor kRed = QColor::fromRgba(0xFFFF0000u);
const QColor kBlack = QColor::fromRgba(0xFF000000u);

} // namespace

OtherControls::OtherControls(QWidget& parent, MainWindowUi& ui, WindowState& state, CameraControl& camera,
                             OtherControlsHost& host)
    : ui(ui), m_state(state), m_camera(camera), m_host(host) {
    m_section = new QFrame(&parent);
    m_section->setObjectName(QStringLiteral("otherControlsSection"));
    // The selector names this one frame; a plain background rule would be passed on to the child
    // widgets as well.
    m_section->setStyleSheet(QStringLiteral("QFrame#otherControlsSection { background: #f4f6f8; }"));
    m_section->setGeometry(0, 0, SectionWidth, 0);

    m_foldButton = new QToolButton(m_section);
    m_foldButton->setObjectName(QStringLiteral("otherControlsFoldButton"));
    m_foldButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_foldButton->setAutoRaise(true);
    m_foldButton->setToolTip(QStringLiteral("Show or hide the camera's other controls"));
    m_foldButton->setGeometry(6, 1, 260, FoldBarHeight - 2);
    connect(m_foldButton, &QToolButton::clicked, this, &OtherControls::toggleFolded);

    auto* rule = new QFrame(m_section);
    rule->setGeometry(6, FoldBarHeight - 1, RowWidth, 1);
    rule->setStyleSheet(QStringLiteral("background: #b8c0c8;"));

    m_area = new QScrollArea(m_section);
    m_area->setObjectName(QStringLiteral("otherControlsArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area does not size the body, so buildRows() has to resize it to the rows it made.
    m_area->setWidgetResizable(false);
    m_area->viewport()->setAutoFillBackground(false);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("otherControlsBody"));
    m_body->setAutoFillBackground(false);
    // The scroll area takes ownership of the body, which was created without a parent.
    m_area->setWidget(m_body);
    // Hidden until layOut() finds at least one row.
    m_section->hide();
}

OtherControls::~OtherControls() = default;

QWidget* OtherControls::section() const {
    return m_section;
}

// With seven rows, unfolded, five are counted: 24 + 5 * RowHeight + 2. The result does not depend
// on whether the widgets are visible yet, so layOut() can use it at any point.
int OtherControls::height() const {
    if (m_rows.empty())
        return 0;
    if (m_folded)
        return FoldBarHeight;
    const int visible = std::min(static_cast<int>(m_rows.size()), MaxVisibleRows);
    return BodyTop + visible * RowHeight + BodyBottomMargin;
}

void OtherControls::setTracking(bool tracking) {
    for (const auto& row : m_rows)
        if (row->slider)
            row->slider->setTracking(tracking);
}

void OtherControls::setEditable(bool editable) {
    // Disabling the parent leaves each editor's own enabled flag alone, so locked and inactive
    // rows are still disabled when the body is enabled again.
    m_body->setEnabled(editable);
}

// Null when there is no camera or the active index lies outside the array; callers have to check
// before they use the record.
CameraRecord* OtherControls::shownRecord() const {
    if (m_state.cameraCount <= 0 || m_state.activeCamera < 0 || m_state.activeCamera >= MaxCameras)
        return nullptr;
    return &m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)];
}

std::string OtherControls::cameraName() const {
    return m_camera.cameraIdentity(m_state.activeCamera, CameraIdentity::FriendlyName);
}

// Rows are looked up by id each time instead of being kept as pointers, because a new listing may
// replace them all.
OtherControlRow* OtherControls::rowOf(std::uint32_t id) const {
    for (const auto& row : m_rows)
        if (row->control().id == id)
            return row.get();
    return nullptr;
}

void OtherControls::showCamera() {
    if (!shownRecord()) {
        // An empty listing removes the rows and hides the section, and the host is told a height
        // of 0.
        showListing({});
        return;
    }
    const std::string name = cameraName();
    const bool anotherCamera = name != m_shownCamera;
    // Name and fold state come before showListing(), which reads locks under that name and lays
    // out by m_folded.
    if (anotherCamera) {
        m_shownCamera = name;
        m_folded = readOtherControlsFolded(name);
    }
    // A camera whose stack lists no controls (or that fails to) has none to show.
    const CameraResult<std::vector<DeviceControl>> listed = m_camera.otherControls(m_state.activeCamera);
    showListing(listed.ok() ? listed.value() : std::vector<DeviceControl>{});
    // Two cameras may list equal controls. The rows are then reused with the locks of the camera
    // shown before, so the locks are read again here.
    if (anotherCamera)
        applyLocks();
}

void OtherControls::follow() {
    // Where the camera reports its changes, they come through showChanges.
    if (m_rows.empty() || m_camera.cameraEventHandle(m_state.activeCamera).ok())
        return;
    const CameraResult<std::vector<DeviceControl>> listed = m_camera.otherControls(m_state.activeCamera);
    // A failed listing leaves the rows as they are; the next tick tries again.
    if (listed.ok())
        showListing(listed.value());
}

// Value events are applied one by one. Other kinds only set a flag, so however many arrive
// together, the camera is listed once, after the loop.
void OtherControls::showChanges(const std::vector<ControlEvent>& events) {
    bool listAgain = false;
    for (const ControlEvent& event : events) {
        // The nineteen's own changes are the rows'.
        if (event.interface || event.kind == ControlEvent::Kind::DeviceGone)
            continue;
        // An event for a control without a row is ignored.
        OtherControlRow* row = rowOf(event.controlId);
        if (!row)
            continue;
        if (event.kind == ControlEvent::Kind::Value) {
            row->showValue(event.value);
            knowValue(event.controlId, event.value);
        } else {
            listAgain = true; // a control that became inactive, or a new range
        }
    }
    if (!listAgain)
        return;
    const CameraResult<std::vector<DeviceControl>> listed = m_camera.otherControls(m_state.activeCamera);
    if (listed.ok())
        showListing(listed.value());
}

void OtherControls::showListing(const std::vector<DeviceControl>& controls) {
    // The sizes must be compared first: std::equal takes its length from controls and would read
    // past the end of a shorter m_rows.
    const bool same = controls.size() == m_rows.size() &&
                      std::equal(controls.begin(), controls.end(), m_rows.begin(),
                                 [](const DeviceControl& control, const auto& row) { return row->shows(control); });
    if (same) {
        for (std::size_t i = 0; i < controls.size(); ++i)
            m_rows[i]->show(controls[i]);
    } else {
        // New rows start unlocked, so their stored locks have to be applied at once. Reused rows
        // keep theirs.
        buildRows(controls);
        applyLocks();
    }
    knowListing(controls);
    layOut();
    updateColours();
}

void OtherControls::buildRows(const std::vector<DeviceControl>& controls) {
    // The old rows go first. Their destructor silences the widgets and clears the names, which the
    // new rows may take again.
    m_rows.clear();
    const bool scrolls = static_cast<int>(controls.size()) > MaxVisibleRows;
    // Six or more rows need the vertical scroll bar, and as horizontal scrolling is off, the rows
    // are made narrower by its width to keep their locks in view.
    const int width = RowWidth - (scrolls ? m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    int y = 0;
    for (const DeviceControl& control : controls) {
        auto row =
            std::make_unique<OtherControlRow>(m_body, control, QString::fromStdString(controlKey(control)), width);
        row->container->move(0, y);
        y += RowHeight;
        connectRow(*row);
        m_rows.push_back(std::move(row));
    }
    m_body->resize(width, y);
    // New sliders start with Qt's default, tracking on, so the option has to be applied after each
    // rebuild.
    setTracking(ui.trackingCheckBox->isChecked());
}

// The handlers capture the id and not the row, which may be gone by the time they run. The
// connections end with the widgets.
void OtherControls::connectRow(const OtherControlRow& row) {
    const std::uint32_t id = row.control().id;
    if (row.slider) {
        // valueChanged also fires when the program moves the slider, which is why the row blocks
        // signals while it sets one. The check box, combo box and button use signals that only a
        // person's action sends.
        connect(row.slider, &QSlider::valueChanged, this, [this, id] {
            if (const OtherControlRow* shown = rowOf(id))
                change(id, shown->sliderValue());
        });
    }
    if (row.checkBox)
        connect(row.checkBox, &QCheckBox::clicked, this, [this, id](bool on) { change(id, on ? 1 : 0); });
    if (row.combo) {
        QComboBox* combo = row.combo;
        // The item data holds the menu's number, which is what the camera expects; the index is
        // only the place in the list.
        connect(combo, &QComboBox::activated, this,
                [this, id, combo](int index) { change(id, combo->itemData(index).toLongLong()); });
    }
    if (row.button)
        connect(row.button, &QPushButton::clicked, this, [this, id] { change(id, 1); });
    connect(row.lock, &ClickableLabel::clicked, this, [this, id] { toggleLock(id); });
}

void OtherControls::layOut() {
    const int count = static_cast<int>(m_rows.size());
    m_foldButton->setText(QStringLiteral("Other controls (%1)").arg(count));
    m_foldButton->setArrowType(m_folded ? Qt::RightArrow : Qt::DownArrow);
    const int visible = std::min(count, MaxVisibleRows);
    m_area->setGeometry(6, BodyTop, RowWidth, visible * RowHeight);
    m_area->setVisible(!m_folded && count > 0);
    m_section->resize(SectionWidth, height());
    m_section->setVisible(count > 0);
    // The host is called last, when the section already has its new size and visibility.
    m_host.placeOtherControls(height());
}

void OtherControls::toggleFolded() {
    m_folded = !m_folded;
    // The section folds first, so a failed write costs only the memory of it: the person sees the
    // message and the fold stays as chosen.
    layOut();
    if (const WriteResult written = writeOtherControlsFolded(m_shownCamera, m_folded); !written)
        Dialogs::showMessage(m_section->window(), QString::fromStdString(written.message()));
}

void OtherControls::applyLocks() {
    if (m_rows.empty())
        return;
    std::vector<std::string> keys;
    // Keys are gathered in row order, and locks[i] below is taken as the answer for row i. Any
    // value but 0 means locked.
    for (const auto& row : m_rows)
        keys.push_back(row->key().toStdString());
    const std::vector<std::int32_t> locks = readControlLocks(m_shownCamera, keys);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setLocked(locks[i] != 0);
}

void OtherControls::toggleLock(std::uint32_t id) {
    OtherControlRow* row = rowOf(id);
    if (!row || !row->changeable())
        return;
    row->setLocked(!row->locked());
    // Writes what the row reports after setLocked(), so the file gets the state the row really
    // took.
    if (const WriteResult written = writeControlLock(m_shownCamera, row->key().toStdString(), row->locked()); !written)
        Dialogs::showMessage(m_section->window(), QString::fromStdString(written.message()));
}

// Sends one change and leaves the row showing what the camera holds afterwards, which may differ
// from what was asked. There are three ways out after the write: list everything again, reset a
// momentary control, or read the one value back.
void OtherControls::change(std::uint32_t id, std::int64_t value) {
    // The camera's answer to one change shows before the next is sent.
    if (m_changing || !shownRecord())
        return;
    // The flag falls back on every return below. Changes that arrive in the meantime are dropped,
    // not queued.
    const QScopedValueRollback changing(m_changing, true);
    const OtherControlRow* row = rowOf(id);
    if (!row)
        return;
    // A copy, because showCameraInRows() may rebuild the rows and destroy this one, while the
    // control is still needed after that call.
    const DeviceControl control = row->control();
    const CameraOutcome written = m_camera.setControlValue(m_state.activeCamera, control, value);
    if (written.cameraGone()) {
        m_host.reportCameraGone(written);
        return;
    }
    // A refused value does not end the method: the steps below bring the widget back from the
    // position the person gave it.
    if (written.failed())
        ui.logPanel->addLogLine(QString::fromStdString(written.message()));
    // A control others follow (an AUTO master, a mode): every row again.
    const bool governs = std::any_of(m_rows.begin(), m_rows.end(),
                                     [id](const auto& other) { return other->control().governedBy == id; });
    if (control.updatesOthers || governs) {
        m_host.showCameraInRows(QStringLiteral("OtherControls"));
        // An action such as a relative move leaves no setting to return to, so it makes no undo
        // step here either.
        if (!isMomentary(control))
            m_host.recordChange();
        return;
    }
    if (isMomentary(control)) {
        // A one-off action: nothing to read back and nothing to undo.
        if (OtherControlRow* shown = rowOf(id))
            shown->showValue(control.defaultValue);
        return;
    }
    const CameraResult<std::int64_t> now = m_camera.controlValue(m_state.activeCamera, id);
    if (now.cameraGone()) {
        m_host.reportCameraGone(now);
        return;
    }
    // If the read fails, the value from before the change is shown.
    const std::int64_t shownValue = now.valueOr(control.value);
    // Looked up again instead of using the pointer from before the camera calls.
    if (OtherControlRow* shown = rowOf(id))
        shown->showValue(shownValue);
    knowValue(id, shownValue);
    m_host.recordChange();
}

void OtherControls::knowListing(const std::vector<DeviceControl>& controls) {
    if (CameraRecord* record = shownRecord())
        record->knowControls(controlSettingsOf(controls));
}

// Updates an entry the record already has; an id that was not in the last listing is not added.
void OtherControls::knowValue(std::uint32_t id, std::int64_t value) {
    CameraRecord* record = shownRecord();
    if (!record)
        return;
    for (ControlSetting& setting : record->shownControls)
        if (setting.id == id)
            setting.value = value;
}

void OtherControls::updateColours() {
    const CameraRecord* record = shownRecord();
    const UndoHistory* history = record ? &record->history : nullptr;
    for (const auto& row : m_rows) {
        bool differs = false;
        // Undo steps count from 1, so below that there is nothing to compare and the names stay
        // black.
        if (history && history->currentStep() >= 1) {
            const ControlSetting* now = findSetting(history->controls(history->currentStep()), row->control().id);
            const ControlSetting* first = findSetting(history->controls(1), row->control().id);
            // A control found in only one of the two steps is not marked. With 50 in step 1 and 60
            // in the current step the name turns red; back at 50 it is black.
            differs = now && first && now->value != first->value;
        }
        row->setLabelColour(differs ? kRed : kBlack);
    }
}

} // namespace tavelo
