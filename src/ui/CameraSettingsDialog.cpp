/*
 * Shows a device's controls as a grid of editors and sends each edit straight to the device, so
 * closing the dialog has nothing to apply or undo. Data runs in a loop: reload lists the controls
 * into m_controls and builds one row for each, a user's edit in a row calls change, and change
 * writes the value and then reloads whether the camera took it or not. The widgets therefore live
 * only until the next change, and what they show afterwards is what the camera reports. Both
 * reload and change write to the one status label, which makes the order of their steps matter.
 */
#include "ui/CameraSettingsDialog.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace tavelo {

namespace {

QString controlName(std::uint32_t id) {
    return QStringLiteral("control_%1").arg(id);
}

// Checked while the value is still 64 bits wide, since a cast to int would lose the upper bits
// before they could be compared.
bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// A number the slider and its box can show and send unchanged.
bool editableAsInt(const DeviceControl& control) {
    // Plain integers pass without a range check; clampToInt bounds them when the row is built. A
    // 64-bit control needs a real range (min below max) with both ends and the current value
    // inside int.
    if (control.type == DeviceControl::Type::Integer)
        return true;
    return control.min < control.max && fitsInt(control.min) && fitsInt(control.max) && fitsInt(control.value);
}

// The value of a control the dialog shows but does not change.
QString shownValue(const DeviceControl& control) {
    switch (control.type) {
    case DeviceControl::Type::String:
        return QString::fromStdString(control.text);
    case DeviceControl::Type::Bitmask:
        // Padded to eight hex digits, so 5 shows as 0x00000005.
        return QStringLiteral("0x%1").arg(static_cast<qulonglong>(control.value), 8, 16, QLatin1Char('0'));
    default:
        return QString::number(control.value);
    }
}

// Pins a value to the nearest end of int instead of letting it wrap: 3000000000 becomes
// 2147483647. The step of a 64-bit control relies on this too, as editableAsInt does not look at
// it.
int clampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Upper-cases the hex digits, which also turns the prefix into 0X; the last replace puts the small
// x back, as in 0x8000FFFF.
QString codeText(HResult code) {
    return QStringLiteral("0x%1")
        .arg(static_cast<std::uint32_t>(code), 8, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

} // namespace

CameraSettingsDialog::CameraSettingsDialog(CaptureFilter& device, const QString& caption, QWidget* parent)
    : QDialog(parent), m_device(device) {
    setObjectName(QStringLiteral("CameraSettingsDialog"));
    setWindowTitle(caption + QStringLiteral(" - camera settings"));
    setModal(true);
    resize(480, 520);

    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    m_body = new QWidget(scroll);
    m_grid = new QGridLayout(m_body);
    m_grid->setColumnStretch(1, 1);
    scroll->setWidget(m_body);
    layout->addWidget(scroll);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeButton"));
    // Close carries the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Comes last because reload fills m_grid and writes to m_status, which must both exist by
    // then.
    reload();
}

void CameraSettingsDialog::reload() {
    // Rebuilt from scratch: the controls and their ranges may change.
    // A change arrives from a widget's own signal: widgets go when control returns to the event loop.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hiding a widget moves the focus on; a box that loses the focus
            // this way must not write its value to the camera.
            widget->blockSignals(true);
            widget->hide();
            // The old widget lives on until the event loop runs; without its name, a search by
            // object name finds only the new editor.
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that does not delete the widget it held.
        delete item;
    }
    m_controls.clear();
    const HResult result = m_device.listControls(m_controls);
    if (hr::failed(result)) {
        m_status->setText(QStringLiteral("The camera's settings cannot be read (%1).").arg(codeText(result)));
        return;
    }
    if (m_controls.empty())
        m_status->setText(QStringLiteral("This camera offers no settings."));
    int row = 0;
    for (const DeviceControl& control : m_controls)
        addControlRow(row++, control);
    m_grid->setRowStretch(row, 1);
}

bool CameraSettingsDialog::change(std::uint32_t id, std::int64_t value) {
    const HResult result = m_device.setControl(id, value);
    if (hr::succeeded(result)) {
        // Cleared before the reload, so that a message reload itself sets stays visible.
        m_status->clear();
        // Other controls may follow this one (an automatic mode, a range).
        reload();
        return true;
    }
    // The name is copied out first, because reload empties m_controls. The refusal is written
    // after reload, which could otherwise replace it with its own message.
    QString name;
    for (const DeviceControl& control : m_controls)
        if (control.id == id)
            name = QString::fromStdString(control.name);
    reload();
    m_status->setText(QStringLiteral("The camera refused %1 = %2 (%3).").arg(name).arg(value).arg(codeText(result)));
    return false;
}

void CameraSettingsDialog::addControlRow(int row, const DeviceControl& control) {
    auto* label = new QLabel(QString::fromStdString(control.name), m_body);
    m_grid->addWidget(label, row, 0);
    // The handlers below capture the id by value: control refers into m_controls, which the next
    // reload clears.
    const std::uint32_t id = control.id;
    const bool editable = !control.readOnly && !control.grabbed;
    QWidget* editor = nullptr;
    QWidget* extra = nullptr;

    // A 64-bit number beyond the slider's reach is shown, not changed.
    const bool asNumber = control.type == DeviceControl::Type::Integer64 && !editableAsInt(control);
    // An Integer64 beyond int is sent to the default branch, where shownValue still sees its real
    // type and prints it in decimal.
    switch (asNumber ? DeviceControl::Type::Other : control.type) {
    case DeviceControl::Type::Integer:
    case DeviceControl::Type::Integer64: {
        auto* slider = new QSlider(Qt::Horizontal, m_body);
        auto* spin = new QSpinBox(m_body);
        slider->setRange(clampToInt(control.min), clampToInt(control.max));
        // A step of 0 or less becomes 1, so the arrow keys still move the value.
        slider->setSingleStep(std::max(1, clampToInt(control.step)));
        slider->setValue(clampToInt(control.value));
        spin->setRange(clampToInt(control.min), clampToInt(control.max));
        spin->setSingleStep(std::max(1, clampToInt(control.step)));
        spin->setValue(clampToInt(control.value));
        spin->setObjectName(controlName(id) + QStringLiteral("_value"));
        // Without tracking, a drag reports valueChanged only on release, so the camera gets one
        // write and the row is not rebuilt under the mouse. Meanwhile sliderMoved keeps the number
        // box in step. The connections follow setValue, so filling the row sends nothing.
        slider->setTracking(false);
        connect(slider, &QSlider::sliderMoved, spin, [spin](int v) {
            const QSignalBlocker blocker(spin);
            spin->setValue(v);
        });
        connect(slider, &QSlider::valueChanged, this, [this, id](int v) { change(id, v); });
        // The box also reports the end of editing when it merely loses the
        // focus: only a value that differs from the camera's is written, so
        // passing through a box leaves the camera's automatic mode alone.
        const std::int64_t shown = spin->value();
        connect(spin, &QSpinBox::editingFinished, this, [this, id, spin, shown] {
            if (spin->value() != shown)
                change(id, spin->value());
        });
        editor = slider;
        extra = spin;
        break;
    }
    case DeviceControl::Type::Boolean: {
        auto* box = new QCheckBox(m_body);
        box->setChecked(control.value != 0);
        // Uses clicked, which setChecked does not emit, so only the user's action reaches the
        // camera.
        connect(box, &QCheckBox::clicked, this, [this, id](bool on) { change(id, on ? 1 : 0); });
        editor = box;
        break;
    }
    case DeviceControl::Type::Menu:
    case DeviceControl::Type::IntegerMenu: {
        auto* combo = new QComboBox(m_body);
        for (const auto& [value, text] : control.menu) {
            combo->addItem(QString::fromStdString(text), QVariant::fromValue<qlonglong>(value));
            if (value == control.value)
                combo->setCurrentIndex(combo->count() - 1);
        }
        // The menu's own value is sent, not the position: if the second entry carries value 3,
        // choosing it sends 3.
        connect(combo, &QComboBox::activated, this,
                [this, id, combo](int index) { change(id, combo->itemData(index).toLongLong()); });
        editor = combo;
        break;
    }
    case DeviceControl::Type::Button: {
        auto* button = new QPushButton(QStringLiteral("Run"), m_body);
        connect(button, &QPushButton::clicked, this, [this, id] { change(id, 1); });
        editor = button;
        break;
    }
    default: {
        // Strings, bitmasks and what else the dialog cannot change: shown only.
        auto* valueLabel = new QLabel(shownValue(control), m_body);
        // Keeps Qt from interpreting text that comes from the device as rich text.
        valueLabel->setTextFormat(Qt::PlainText);
        valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        editor = valueLabel;
        break;
    }
    }
    editor->setObjectName(controlName(id));
    editor->setEnabled(editable);
    // An inactive control stays enabled unless it is also read-only or grabbed. When both tips
    // apply, the one for grabbed is set later and wins.
    if (control.inactive)
        editor->setToolTip(QStringLiteral("Inactive while the camera sets it automatically"));
    if (control.grabbed)
        editor->setToolTip(QStringLiteral("In use by another program"));
    m_grid->addWidget(editor, row, 1);
    if (extra) {
        extra->setEnabled(editable);
        m_grid->addWidget(extra, row, 2);
    }
}

void installCameraSettingsDialog() {
    setPropertyPageHost([](CaptureFilter& device, const std::string& caption) -> HResult {
        CameraSettingsDialog dialog(device, QString::fromStdString(caption), QApplication::activeWindow());
        Dialogs::runModal(dialog);
        // Ok is returned however the dialog ended; a refused value has already been shown in its
        // status line.
        return hr::Ok;
    });
}

} // namespace tavelo
