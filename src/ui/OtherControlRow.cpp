// One row of the camera's other controls: the widget its type asks for.

#include "ui/OtherControlRow.h"

#include "ui/Icons.h"
#include "ui/MainWindowUi.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelo {

namespace {

// Builds one control's row of name, editor, value text and lock, and keeps it in step with a
// DeviceControl. show() takes a whole listing entry and ends in showValue(), which takes just a
// number; both block the editors' signals, so a value set by the program is not taken for a
// person's change. SliderScale turns control values into slider positions and back, so that a
// 64-bit range can use an int slider. The row sends nothing to the camera: its owner connects to
// the widgets and asks sliderValue() for the value.
constexpr int LabelWidth = 117;
// The label starts at 2 and is 117 wide, so the editors begin exactly where it ends, at 119.
constexpr int EditorX = 119;
constexpr int ValueWidth = 76;
// A 64-bit value needs room for up to 20 characters.
constexpr int WideValueWidth = 136;
constexpr int LockWidth = 20;
// Where the nineteen rows have their AUTO box.
constexpr int AutoColumn = 16;

bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// Saturates instead of wrapping: a step above the int range still gives a positive slider step.
int clampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void setBold(QLabel* label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

// Why the control cannot be changed now, for its tool tip; empty when it can.
QString reasonText(const DeviceControl& control) {
    // The first reason that holds is the one shown: a control both grabbed and inactive is
    // reported as in use.
    if (control.grabbed)
        return QStringLiteral("In use by another program");
    if (control.readOnly)
        return QStringLiteral("Read only: the camera sets it");
    if (control.inactive) {
        if (control.governedByName.empty())
            return QStringLiteral("Inactive: the camera sets it now");
        return QStringLiteral("Inactive while \"%1\" is on").arg(QString::fromStdString(control.governedByName));
    }
    return QString();
}

} // namespace

// Swapped limits are put in order and a step of 0 or less becomes 1, so no division by m_step can
// meet a zero.
SliderScale::SliderScale(const DeviceControl& control)
    : m_min(std::min(control.min, control.max)), m_max(std::max(control.min, control.max)),
      m_step(std::max<std::int64_t>(1, control.step)) {
    // Within int, with its distance too: the slider's own range.
    m_direct = fitsInt(m_min) && fitsInt(m_max) && fitsInt(m_max - m_min);
    if (m_direct)
        return;
    // Unsigned, because the distance from the lowest to the highest 64-bit value would overflow a
    // signed subtraction.
    const std::uint64_t span = static_cast<std::uint64_t>(m_max) - static_cast<std::uint64_t>(m_min);
    m_steps = span / static_cast<std::uint64_t>(m_step);
    // Up to MaxPositions steps get a position each, more have to share. 0 to 5000000000 in steps
    // of 1 leaves 5000 steps between neighbouring positions.
    m_positions = static_cast<int>(std::min<std::uint64_t>(m_steps, MaxPositions));
}

int SliderScale::maximum() const {
    return m_direct ? static_cast<int>(m_max) : m_positions;
}

int SliderScale::singleStep() const {
    return m_direct ? std::max(1, clampToInt(m_step)) : 1;
}

int SliderScale::pageStep() const {
    // Ten steps; a hundredth of a wide range.
    return m_direct ? clampToInt(std::int64_t{singleStep()} * 10) : std::max(1, m_positions / 100);
}

std::int64_t SliderScale::valueAt(int position) const {
    if (m_direct) {
        // A step beyond the range leaves the minimum alone.
        if (m_step > m_max - m_min)
            return m_min;
        // The nearest step from the minimum, inside the range.
        const std::int64_t offset = std::clamp<std::int64_t>(position, m_min, m_max) - m_min;
        // Adding half a step before the division rounds to the nearest one. With range 0 to 10 and
        // step 4, position 9 gives (9 + 2) / 4 = 2 steps, so 8.
        std::int64_t value = m_min + (offset + m_step / 2) / m_step * m_step;
        // Rounding up can pass a maximum that is not on a step: in that same range position 10
        // gives 12, which goes back to 8.
        while (value > m_max)
            value -= m_step;
        return value;
    }
    // The step is larger than the whole range: only the minimum is left, and the division by
    // positions below would be by zero.
    if (m_positions == 0)
        return m_min;
    const auto p = static_cast<std::uint64_t>(std::clamp(position, 0, m_positions));
    const auto positions = static_cast<std::uint64_t>(m_positions);
    // Step k = steps * p / positions, exact in 64 bits: steps = q * positions + r.
    const std::uint64_t q = m_steps / positions;
    const std::uint64_t r = m_steps % positions;
    const std::uint64_t step = q * p + r * p / positions;
    // The sum wraps in unsigned arithmetic and is converted back, which gives the right value for
    // a negative minimum too.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_min) + step * static_cast<std::uint64_t>(m_step));
}

// In a direct range the position is the value itself, even between two steps; valueAt() does the
// rounding when the slider is read. Values outside the range go to its nearer end.
int SliderScale::positionOf(std::int64_t value) const {
    value = std::clamp(value, m_min, m_max);
    if (m_direct)
        return static_cast<int>(value);
    if (m_steps == 0)
        return 0;
    const std::uint64_t offset = static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(m_min);
    // For 0 to 5000000000 in steps of 1, value 50000 is a share of 0.00001 and so position 10,
    // which valueAt() turns back into 50000.
    const long double share =
        static_cast<long double>(offset / static_cast<std::uint64_t>(m_step)) / static_cast<long double>(m_steps);
    return std::clamp(static_cast<int>(std::lround(share * m_positions)), 0, m_positions);
}

OtherControlRow::Editor OtherControlRow::editorFor(const DeviceControl& control) {
    switch (control.type) {
    case DeviceControl::Type::Integer:
    case DeviceControl::Type::Integer64:
        return Editor::Slider;
    case DeviceControl::Type::Boolean:
        return Editor::CheckBox;
    case DeviceControl::Type::Menu:
    case DeviceControl::Type::IntegerMenu:
        return Editor::Combo;
    case DeviceControl::Type::Button:
        return Editor::Button;
    // Strings, bitmasks and other types without an editor can be looked at but not changed:
    // changeable() is false for Text.
    default:
        return Editor::Text;
    }
}

// The kind of editor is fixed for the row's life. A control that comes to need another kind needs
// a new row, which shows() tells the owner.
OtherControlRow::OtherControlRow(QWidget* parent, const DeviceControl& control, const QString& key, int width)
    : m_control(control), m_key(key), m_editor(editorFor(control)), m_scale(control) {
    container = new QWidget(parent);
    container->setObjectName(key + QStringLiteral("Row"));
    container->setGeometry(0, 0, width, RowHeight);

    auto* name = new ElidedLabel(QString::fromStdString(control.name), container);
    name->setObjectName(key + QStringLiteral("Label"));
    name->setGeometry(2, 0, LabelWidth, RowHeight);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name comes from the camera, so markup in it must appear as typed and not be rendered.
    name->setTextFormat(Qt::PlainText);
    label = name;
    setBold(label, true);

    const int lockX = width - LockWidth - 1;
    // For a width of 400 the lock is at 379 and the value column ends at 362; a normal value then
    // starts at 286 and leaves the slider 167.
    const int end = lockX - 1 - AutoColumn; // where the value column ends
    const bool wide = m_editor == Editor::Slider && (!fitsInt(control.min) || !fitsInt(control.max));
    const int valueWidth = wide ? WideValueWidth : ValueWidth;
    // Created before the editor, so that a combo box, which also covers the value column, lies on
    // top of it. It stays empty for check boxes, combo boxes and buttons.
    value = new QLabel(container);
    value->setObjectName(key + QStringLiteral("Value"));
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setGeometry(end - valueWidth, 0, valueWidth, RowHeight);

    switch (m_editor) {
    case Editor::Slider:
        slider = new QSlider(Qt::Horizontal, container);
        slider->setObjectName(key + QStringLiteral("Slider"));
        slider->setGeometry(EditorX, 1, end - valueWidth - EditorX, 20);
        slider->setFocusPolicy(Qt::ClickFocus);
        break;
    case Editor::CheckBox:
        checkBox = new QCheckBox(container);
        checkBox->setObjectName(key + QStringLiteral("CheckBox"));
        checkBox->setGeometry(EditorX + 2, 3, 16, 16);
        break;
    case Editor::Combo:
        combo = new QComboBox(container);
        combo->setObjectName(key + QStringLiteral("Combo"));
        combo->setGeometry(EditorX, 1, end - EditorX, 20);
        break;
    case Editor::Button:
        button = new QPushButton(QStringLiteral("Run"), container);
        button->setObjectName(key + QStringLiteral("Button"));
        button->setGeometry(EditorX, 1, 72, 20);
        break;
    case Editor::Text:
        value->setGeometry(EditorX, 0, end - EditorX, RowHeight);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        break;
    }

    lock = new ClickableLabel(container);
    lock->setObjectName(key + QStringLiteral("Lock"));
    lock->setGeometry(lockX, 1, LockWidth, LockWidth);
    lock->setPixmap(ownPixmap("lock-open.svg", LockWidth, LockWidth));
    lock->setCursor(Qt::PointingHandCursor);
    lock->setToolTip(QStringLiteral("Lock"));
    lock->setVisible(changeable());

    show(control);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    container->show();
}

// The container is used here, so the row must be destroyed before the parent widget that owns it.
OtherControlRow::~OtherControlRow() {
    // A change arrives from a widget's own signal: the widgets go when
    // control returns to the event loop, and say nothing more meanwhile.
    const QList<QWidget*> widgets = container->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->blockSignals(true);
    container->hide();
    // The old widgets live on until the event loop runs; without their names, a lookup by name
    // finds those of a new row with the same key.
    container->setObjectName(QString());
    for (QWidget* widget : widgets)
        widget->setObjectName(QString());
    container->deleteLater();
}

// Compares what the widgets were built for. Value, name, grabbed and inactive are left out because
// show() can update them in place.
bool OtherControlRow::shows(const DeviceControl& control) const {
    return control.id == m_control.id && editorFor(control) == m_editor &&
           SliderScale(control).maximum() == m_scale.maximum() && control.min == m_control.min &&
           control.max == m_control.max && control.step == m_control.step && control.menu == m_control.menu &&
           control.readOnly == m_control.readOnly;
}

// An inactive control still counts as changeable: it keeps its lock, and only updateEnabled()
// disables its editor.
bool OtherControlRow::changeable() const {
    return m_editor != Editor::Text && !m_control.readOnly && !m_control.grabbed;
}

void OtherControlRow::show(const DeviceControl& control) {
    // Both members must be current before showValue() runs, as it reads the scale and the
    // writeOnly flag. The lock state is kept.
    m_control = control;
    m_scale = SliderScale(control);
    switch (m_editor) {
    case Editor::Slider: {
        // A new range can move the slider's value, and the valueChanged signal from that would be
        // sent to the camera as a change.
        const QSignalBlocker quiet(slider);
        slider->setRange(m_scale.minimum(), m_scale.maximum());
        slider->setSingleStep(m_scale.singleStep());
        slider->setPageStep(m_scale.pageStep());
        break;
    }
    case Editor::Combo: {
        const QSignalBlocker quiet(combo);
        combo->clear();
        // The menu's own number goes along as item data, because it need not match the index: with
        // items 1 and 3, index 1 stands for 3.
        for (const auto& [item, text] : control.menu)
            combo->addItem(QString::fromStdString(text), QVariant::fromValue<qlonglong>(item));
        break;
    }
    default:
        break;
    }
    showValue(control.value);
    const QString reason = reasonText(control);
    const QString whole = QString::fromStdString(control.name);
    label->setToolTip(reason.isEmpty() ? QString() : whole + QStringLiteral("\n") + reason);
    for (QWidget* widget : std::initializer_list<QWidget*>{slider, checkBox, combo, button, value})
        if (widget)
            widget->setToolTip(reason);
    lock->setVisible(changeable());
    updateEnabled();
}

void OtherControlRow::showValue(std::int64_t newValue) {
    m_control.value = newValue;
    switch (m_editor) {
    case Editor::Slider: {
        // A control that cannot be read (a relative move) rests at its default.
        const QSignalBlocker quiet(slider);
        slider->setValue(m_scale.positionOf(m_control.writeOnly ? m_control.defaultValue : newValue));
        showValueText(newValue);
        break;
    }
    case Editor::CheckBox: {
        const QSignalBlocker quiet(checkBox);
        checkBox->setChecked(newValue != 0);
        break;
    }
    case Editor::Combo: {
        const QSignalBlocker quiet(combo);
        // A value missing from the menu makes findData() return -1, which leaves the combo box
        // with nothing selected.
        combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(newValue)));
        break;
    }
    case Editor::Button:
        break;
    case Editor::Text:
        showValueText(newValue);
        break;
    }
}

void OtherControlRow::showValueText(std::int64_t shown) {
    if (m_control.writeOnly) {
        value->clear();
        return;
    }
    switch (m_control.type) {
    case DeviceControl::Type::String:
        value->setText(QString::fromStdString(m_control.text));
        break;
    case DeviceControl::Type::Bitmask:
        // Only the low 32 bits are printed, always as eight digits: 5 becomes 0x00000005 and -1
        // becomes 0xffffffff instead of sixteen digits.
        value->setText(
            QStringLiteral("0x%1").arg(static_cast<qulonglong>(shown) & 0xffffffffu, 8, 16, QLatin1Char('0')));
        break;
    default:
        value->setText(QString::number(shown));
        break;
    }
}

// Without a slider the last known value is returned.
std::int64_t OtherControlRow::sliderValue() const {
    return slider ? m_scale.valueAt(slider->value()) : m_control.value;
}

void OtherControlRow::setLocked(bool locked) {
    // A lock asked for on a row that cannot be changed is dropped, so locked() may be false after
    // setLocked(true).
    m_locked = locked && changeable();
    lock->setPixmap(ownPixmap(m_locked ? "lock-closed.svg" : "lock-open.svg", LockWidth, LockWidth));
    setBold(label, !m_locked);
    updateEnabled();
}

// The lock is not in this list: it has to stay clickable for a person to release the row.
void OtherControlRow::updateEnabled() {
    const bool enabled = changeable() && !m_locked && !m_control.inactive;
    for (QWidget* widget : std::initializer_list<QWidget*>{slider, checkBox, combo, button})
        if (widget)
            widget->setEnabled(enabled);
}

void OtherControlRow::setLabelColour(const QColor& colour) {
    QPalette palette = label->palette();
    // The Disabled group keeps its own colour, so the name still looks disabled when the rows are.
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace tavelo
