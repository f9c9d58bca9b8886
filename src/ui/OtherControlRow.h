#pragma once

// One row of the camera's other controls (OtherControls): the driver's name,
// the widget the control's type asks for (integer: slider and value, boolean:
// check box, menu: combo box, button: push button, anything else: its value
// as text) and a lock. The row shows the control as the camera lists it; a
// person's change reaches the part through the widget's own signal.

#include "camera/CameraStack.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace tavelo {

class ClickableLabel;

// The positions of a slider for a control's range. A range within int is
// the slider's own (one arrow key is one step of the control); a wider one,
// 64-bit ranges among them, is laid over at most MaxPositions positions.
class SliderScale {
public:
    static constexpr int MaxPositions = 1000000;
    explicit SliderScale(const DeviceControl& control);

    int minimum() const { return m_direct ? static_cast<int>(m_min) : 0; }
    int maximum() const;
    int singleStep() const;
    int pageStep() const;
    // The control's value for a position (on a step of its range), and the
    // nearest position of a value.
    std::int64_t valueAt(int position) const;
    int positionOf(std::int64_t value) const;

private:
    std::int64_t m_min = 0;
    std::int64_t m_max = 0;
    std::int64_t m_step = 1;
    bool m_direct = true;
    std::uint64_t m_steps = 0; // steps of the range (wide ranges)
    int m_positions = 0;       // slider positions (wide ranges)
};

class OtherControlRow {
public:
    enum class Editor { Slider, CheckBox, Combo, Button, Text };

    // The row's widgets, children of parent, width wide; objects are named
    // after the control's key: <key>Row, <key>Label, <key>Slider,
    // <key>Value, <key>CheckBox, <key>Combo, <key>Button, <key>Lock.
    OtherControlRow(QWidget* parent, const DeviceControl& control, const QString& key, int width);
    ~OtherControlRow();
    OtherControlRow(const OtherControlRow&) = delete;
    OtherControlRow& operator=(const OtherControlRow&) = delete;

    static Editor editorFor(const DeviceControl& control);

    const DeviceControl& control() const { return m_control; }
    const QString& key() const { return m_key; }
    Editor editor() const { return m_editor; }
    // Whether the listing describes the same control with the same widget
    // (so the row can show it as it is).
    bool shows(const DeviceControl& control) const;

    // The control as listed now: value, range, menu, flags, enabled state.
    void show(const DeviceControl& control);
    // A new value of the control (read back, or reported by the camera).
    void showValue(std::int64_t value);
    // The value the slider's position stands for.
    std::int64_t sliderValue() const;
    // Whether the person can change the control here at all (not read-only,
    // not a value shown as text), and whether the lock holds it now.
    bool changeable() const;
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    // The label in the undo colour (red: differs from the first step).
    void setLabelColour(const QColor& colour);

    QWidget* container = nullptr;
    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QCheckBox* checkBox = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* button = nullptr;
    QLabel* value = nullptr;
    ClickableLabel* lock = nullptr;

private:
    void showValueText(std::int64_t value);
    void updateEnabled();

    DeviceControl m_control;
    QString m_key;
    Editor m_editor = Editor::Text;
    SliderScale m_scale;
    bool m_locked = false;
};

} // namespace tavelo
