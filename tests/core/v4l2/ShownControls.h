#pragma once

// What the window shows of a listed camera, compared with its listing: the
// nineteen rows over their controls' ranges, their AUTO box where the camera
// has the switch, and one row per other control with the widget its type asks
// for, its range and menu items, disabled with a tip where it is read-only or
// inactive. The window test reads the widgets in its own process; the
// end-to-end test reads them from the running program (the log probe).

#include "ControlListing.h"

#include "camera/Catalogue.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavelo::test {

// One named widget of the window as it is shown.
struct ShownWidget {
    std::string kind; // "slider", "checkBox", "combo", "button" (a push button), "toolButton", "label" or "other"
    bool visible = false;
    bool enabled = false;
    std::string text; // a label's or a button's text
    int x = 0;        // its place in the window
    int y = 0;
    int width = 0;
    int height = 0;
    std::string toolTip;
    std::int64_t minimum = 0; // a slider's range
    std::int64_t maximum = 0;
    bool checked = false;
    std::vector<std::string> items; // a combo box's items
};

// The widget of an object name; nullopt where the window has none.
using ShownWidgets = std::function<std::optional<ShownWidget>(const std::string& objectName)>;

inline bool fitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The controls whose AUTO master is the same on every driver (a sensor
// driver may put others, an analogue gain for one, in its own cluster).
inline bool pairedAlike(std::uint32_t id) {
    switch (id) {
    case V4L2_CID_EXPOSURE_ABSOLUTE:
    case V4L2_CID_IRIS_ABSOLUTE:
    case V4L2_CID_WHITE_BALANCE_TEMPERATURE:
    case V4L2_CID_RED_BALANCE:
    case V4L2_CID_BLUE_BALANCE:
    case V4L2_CID_FOCUS_ABSOLUTE:
    case V4L2_CID_HUE:
    case V4L2_CID_GAIN:
        return true;
    default:
        return false;
    }
}

// The controls of the listing that are rows of the section of other controls.
inline std::vector<const FakeControl*> otherListedControls(const ControlListing& listing) {
    std::vector<const FakeControl*> others;
    for (const FakeControl& c : listing.controls)
        if (!servesASetting(listing, c.id))
            others.push_back(&c);
    return others;
}

// Collects what differs, one text each.
class ShownDifferences {
public:
    void expect(bool agrees, const std::string& where, const std::string& what) {
        if (!agrees)
            m_found.push_back(where + ": " + what);
    }
    template <typename T>
    void expectEqual(const T& shown, const T& listed, const std::string& where, const char* what) {
        if (!(shown == listed))
            m_found.push_back(where + ": " + what + " differs");
    }
    void expectEqual(std::int64_t shown, std::int64_t listed, const std::string& where, const char* what) {
        if (shown != listed)
            m_found.push_back(where + ": " + what + " is " + std::to_string(shown) + ", listed " +
                              std::to_string(listed));
    }
    const std::vector<std::string>& found() const { return m_found; }

private:
    std::vector<std::string> m_found;
};

// The nineteen rows: a setting the camera has can be changed over its
// control's range, its AUTO box where it has the switch. Empty when the
// window agrees with the listing.
inline std::vector<std::string> nineteenRowDifferences(const ControlListing& listing, const ShownWidgets& shown,
                                                       const std::string& file) {
    ShownDifferences d;
    for (const auto& entry : catalogue()) {
        if (entry.number > LastOrdinaryProperty)
            continue;
        const std::string name(entry.name);
        const ListedSetting* setting = nullptr;
        for (const ListedSetting& s : listedSettings())
            if (name == s.name)
                setting = &s;
        const std::string where = file + ": " + name;
        d.expect(setting != nullptr, where, "no listed setting of that name");
        if (!setting)
            continue;
        const FakeControl* c = settingControl(listing, *setting);
        const auto slider = shown(name + "Slider");
        const auto autoBox = shown(name + "AutoBox");
        d.expect(slider && slider->kind == "slider", where, "no slider");
        d.expect(autoBox && autoBox->kind == "checkBox", where, "no AUTO box");
        if (!slider || !autoBox)
            continue;
        d.expect(slider->visible == (c != nullptr), where, c ? "the slider is hidden" : "the slider is shown");
        if (c && c->type == V4L2_CTRL_TYPE_INTEGER) {
            d.expectEqual(slider->minimum, c->min, where, "the slider's minimum");
            d.expectEqual(slider->maximum, c->max, where, "the slider's maximum");
        }
        const bool hasAuto = c && listing.find(setting->autoSwitch);
        d.expect(autoBox->visible == hasAuto, where, hasAuto ? "the AUTO box is hidden" : "the AUTO box is shown");
    }
    return d.found();
}

// The rows of the open section of other controls: every other control of
// the listing is a row with the driver's name, the widget its type asks for,
// its range and menu items, disabled with a tip where it is read-only or
// inactive. Empty when the window agrees with the listing.
inline std::vector<std::string> otherRowDifferences(const ControlListing& listing, const ShownWidgets& shown,
                                                    const std::string& file) {
    ShownDifferences d;
    for (const FakeControl* c : otherListedControls(listing)) {
        const std::string key = controlKey(listing, c->id);
        const std::uint32_t flags = listing.printedFlags.at(c->id);
        const bool readOnly = (flags & V4L2_CTRL_FLAG_READ_ONLY) != 0;
        const bool inactive = (flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        const std::string where = file + ": " + key;
        const auto label = shown(key + "Label");
        d.expect(label && label->kind == "label", where, "no label");
        if (!label)
            continue;
        d.expect(label->visible, where, "the label is hidden");
        d.expectEqual(v4l2CtlName(label->text), listing.printedNames.at(c->id), where, "the label");

        std::optional<ShownWidget> editor;
        const auto editorOf = [&](const char* suffix, const char* kind) {
            editor = shown(key + suffix);
            d.expect(editor && editor->kind == kind, where, std::string("no ") + kind);
            if (editor && editor->kind != kind)
                editor.reset();
        };
        switch (c->type) {
        case V4L2_CTRL_TYPE_INTEGER:
        case V4L2_CTRL_TYPE_INTEGER64:
            editorOf("Slider", "slider");
            // A range past int is shown over positions of the slider, mapped back when read.
            if (editor && fitsInt(c->min) && fitsInt(c->max)) {
                d.expectEqual(editor->minimum, c->min, where, "the slider's minimum");
                d.expectEqual(editor->maximum, c->max, where, "the slider's maximum");
            }
            break;
        case V4L2_CTRL_TYPE_BOOLEAN:
            editorOf("CheckBox", "checkBox");
            if (editor)
                d.expectEqual(editor->checked, c->value != 0, where, "the check box's state");
            break;
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU: {
            editorOf("Combo", "combo");
            std::vector<std::string> expected;
            for (const std::int64_t index : c->offered)
                expected.push_back(c->type == V4L2_CTRL_TYPE_MENU ? c->texts.at(index)
                                                                  : std::to_string(c->menuValues.at(index)));
            if (editor)
                d.expectEqual(editor->items, expected, where, "the combo box's items");
            break;
        }
        case V4L2_CTRL_TYPE_BUTTON:
            editorOf("Button", "button");
            break;
        default: { // a bit mask or a text: its value as text
            const auto value = shown(key + "Value");
            d.expect(value && value->kind == "label", where, "no value");
            if (value)
                d.expect(!value->text.empty(), where, "the value is empty");
            break;
        }
        }
        if (!editor)
            continue;
        d.expect(editor->visible, where, "the editor is hidden");
        d.expect(editor->enabled == (!readOnly && !inactive), where,
                 editor->enabled ? "the editor is enabled" : "the editor is disabled");
        if (inactive)
            d.expect(!editor->toolTip.empty(), where, "an inactive control has no tip");
        // Where the AUTO master is the one every driver gives the control, the tip names it.
        if (inactive && c->master != 0 && pairedAlike(c->id))
            d.expect(editor->toolTip.find(listing.find(c->master)->name) != std::string::npos, where,
                     "the tip names not " + listing.find(c->master)->name + ": " + editor->toolTip);
    }
    return d.found();
}

} // namespace tavelo::test
