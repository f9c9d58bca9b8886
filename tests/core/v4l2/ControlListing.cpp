/*
 * Turns the text v4l2-ctl prints for a camera's controls into FakeControl models and loads them
 * into a FakeCamera. The parser walks the lines once, carrying a pending class header and the menu
 * whose items may follow, and gathers complaints in problems instead of stopping. When the lines
 * are used up, linkToMasters replaces inactive flags by master links where a master's value
 * explains them; printedFlags keeps the flags as listed. The setting and key helpers then answer
 * from the finished listing. Normalising works on the raw text and shares no state with the
 * parser.
 */
#include "ControlListing.h"

#include "camera/OtherControls.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace tavelo::test {

namespace {

struct FlagName {
    const char* name;
    std::uint32_t flag;
};

// The names v4l2-ctl gives the flags; "has-min-max" is the 0x1000 flag newer
// kernels have.
constexpr FlagName kFlagNames[] = {
    {"disabled", V4L2_CTRL_FLAG_DISABLED},
    {"grabbed", V4L2_CTRL_FLAG_GRABBED},
    {"read-only", V4L2_CTRL_FLAG_READ_ONLY},
    {"update", V4L2_CTRL_FLAG_UPDATE},
    {"inactive", V4L2_CTRL_FLAG_INACTIVE},
    {"slider", V4L2_CTRL_FLAG_SLIDER},
    {"write-only", V4L2_CTRL_FLAG_WRITE_ONLY},
    {"volatile", V4L2_CTRL_FLAG_VOLATILE},
    {"has-payload", V4L2_CTRL_FLAG_HAS_PAYLOAD},
    {"execute-on-write", V4L2_CTRL_FLAG_EXECUTE_ON_WRITE},
    {"modify-layout", V4L2_CTRL_FLAG_MODIFY_LAYOUT},
    {"dynamic-array", V4L2_CTRL_FLAG_DYNAMIC_ARRAY},
    {"has-min-max", 0x1000},
};

struct TypeName {
    const char* name;
    std::uint32_t type;
};

// Matched as whole words against the type in parentheses. A word outside these eight, such as
// "unknown", leaves the control without a type, and parseControlListing reports it and drops it.
constexpr TypeName kTypeNames[] = {
    {"int", V4L2_CTRL_TYPE_INTEGER},     {"int64", V4L2_CTRL_TYPE_INTEGER64},      {"bool", V4L2_CTRL_TYPE_BOOLEAN},
    {"menu", V4L2_CTRL_TYPE_MENU},       {"intmenu", V4L2_CTRL_TYPE_INTEGER_MENU}, {"button", V4L2_CTRL_TYPE_BUTTON},
    {"bitmask", V4L2_CTRL_TYPE_BITMASK}, {"str", V4L2_CTRL_TYPE_STRING},
};

// The AUTO masters a driver makes a control the slave of, with the master
// values that leave it active, in the order they are tried.
struct Governor {
    std::uint32_t master;
    // Master values under which the slave is active. Under any other value the slave counts as
    // inactive.
    std::set<std::int64_t> manualWhen;
};

// The order of a control's masters matters, since linkToMasters takes the first one that explains
// the listed state. Take an exposure flagged inactive while EXPOSURE_AUTO is at manual and
// AUTOGAIN is 1: the first master would leave it active, so it is passed over, and AUTOGAIN
// becomes the master because 1 is not in {0}.
const std::map<std::uint32_t, std::vector<Governor>>& governors() {
    static const std::map<std::uint32_t, std::vector<Governor>> table{
        {V4L2_CID_EXPOSURE_ABSOLUTE,
         {{V4L2_CID_EXPOSURE_AUTO, {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_SHUTTER_PRIORITY}}}},
        {V4L2_CID_IRIS_ABSOLUTE, {{V4L2_CID_EXPOSURE_AUTO, {V4L2_EXPOSURE_MANUAL, V4L2_EXPOSURE_APERTURE_PRIORITY}}}},
        {V4L2_CID_EXPOSURE, {{V4L2_CID_EXPOSURE_AUTO, {V4L2_EXPOSURE_MANUAL}}, {V4L2_CID_AUTOGAIN, {0}}}},
        {V4L2_CID_ANALOGUE_GAIN, {{V4L2_CID_EXPOSURE_AUTO, {V4L2_EXPOSURE_MANUAL}}, {V4L2_CID_AUTOGAIN, {0}}}},
        {V4L2_CID_GAIN, {{V4L2_CID_AUTOGAIN, {0}}, {V4L2_CID_EXPOSURE_AUTO, {V4L2_EXPOSURE_MANUAL}}}},
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, {{V4L2_CID_AUTO_WHITE_BALANCE, {0}}}},
        {V4L2_CID_RED_BALANCE, {{V4L2_CID_AUTO_WHITE_BALANCE, {0}}}},
        {V4L2_CID_BLUE_BALANCE, {{V4L2_CID_AUTO_WHITE_BALANCE, {0}}}},
        {V4L2_CID_DO_WHITE_BALANCE, {{V4L2_CID_AUTO_WHITE_BALANCE, {0}}}},
        {V4L2_CID_FOCUS_ABSOLUTE, {{V4L2_CID_FOCUS_AUTO, {0}}}},
        {V4L2_CID_HUE, {{V4L2_CID_HUE_AUTO, {0}}}},
        {V4L2_CID_BRIGHTNESS, {{V4L2_CID_AUTOBRIGHTNESS, {0}}}},
        {V4L2_CID_ISO_SENSITIVITY, {{V4L2_CID_ISO_SENSITIVITY_AUTO, {V4L2_ISO_SENSITIVITY_MANUAL}}}},
    };
    return table;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Text with nothing but blanks must leave here: substr throws when it is given npos as its
    // start.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "key=<number>" in the fields of a control line.
std::optional<std::int64_t> field(const std::string& fields, const std::string& key) {
    std::size_t at = 0;
    while ((at = fields.find(key + "=", at)) != std::string::npos) {
        // The key counts only at the start or after a space, so that it is not found at the tail
        // of a longer word.
        if (at == 0 || fields[at - 1] == ' ') {
            const char* start = fields.c_str() + at + key.size() + 1;
            char* end = nullptr;
            // strtoll reports a number out of range through errno and does not clear it on
            // success, so an older error would make a good number look bad.
            errno = 0;
            // Base 0 reads both ways the listings write numbers: "max=0x00000007" gives 7 and
            // "min=-64" gives -64. Reading stops at the space before the next field.
            const long long value = std::strtoll(start, &end, 0);
            if (end != start && errno == 0)
                return value;
            return std::nullopt;
        }
        ++at;
    }
    return std::nullopt;
}

// A driver name that v4l2-ctl prints as `printed` ("white_balance_automatic"
// -> "White Balance Automatic").
std::string driverName(const std::string& printed) {
    std::string name;
    bool wordStart = true;
    // Only underscores and the first letter of each word change, so v4l2CtlName leads back to the
    // printed name: "3a_lock" becomes "3a Lock" and then "3a_lock" again. This holds for
    // lower-case letters and digits with single underscores between them.
    for (const char c : printed) {
        if (c == '_') {
            name += ' ';
            wordStart = true;
        } else {
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        }
    }
    return name;
}

// The flags after "flags=", or nothing where a name is not known.
std::optional<std::uint32_t> parseFlags(const std::string& text) {
    std::uint32_t flags = 0;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        item = trimmed(item);
        // Empty items are passed over, so an empty text gives the flags 0 and not the "unknown"
        // result.
        if (item.empty())
            continue;
        bool known = false;
        for (const auto& [name, flag] : kFlagNames) {
            if (item == name) {
                flags |= flag;
                known = true;
            }
        }
        // A flag v4l2-ctl has no name for is printed in hex, so "slider, 0x00001000" gives the
        // slider flag and 0x1000. The number must fill the whole item; anything after its digits
        // makes the item unknown.
        if (!known && item.rfind("0x", 0) == 0) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(item.c_str(), &end, 16);
            if (*end == '\0') {
                flags |= static_cast<std::uint32_t>(value);
                known = true;
            }
        }
        // One unknown item discards the whole list, because a control with half its flags would
        // pass for a different control.
        if (!known)
            return std::nullopt;
    }
    return flags;
}

// Makes the controls listed inactive the slaves of their AUTO masters where
// the listing holds them, so that writing the master frees them as on the
// real camera. A control the listing shows active under its master's value
// gets the master too; where a master's value does not explain the listed
// state, the flag stays as listed.
void linkToMasters(std::vector<FakeControl>& controls) {
    // The pointers lead into the vector itself. They hold because the loop below changes controls
    // in place and neither adds nor removes any; it leaves value alone, so the order in which
    // controls are linked does not matter.
    std::map<std::uint32_t, const FakeControl*> byId;
    for (const auto& c : controls)
        byId[c.id] = &c;
    for (auto& c : controls) {
        const auto candidates = governors().find(c.id);
        if (candidates == governors().end())
            continue;
        const bool listedInactive = (c.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        for (const Governor& governor : candidates->second) {
            const auto master = byId.find(governor.master);
            if (master == byId.end())
                continue;
            // For a colour temperature with AUTO_WHITE_BALANCE at 1, manualWhen is {0} and
            // count(1) is 0, so the master makes it inactive. That agrees with a listed
            // "inactive", and the link is made. If the control were listed active, this master
            // would be passed over.
            const bool inactiveNow = governor.manualWhen.count(master->second->value) == 0;
            if (inactiveNow != listedInactive)
                continue;
            c.master = governor.master;
            c.manualWhen = governor.manualWhen;
            // From here the link carries the state. The stored flag is dropped so that it does not
            // hold the control inactive after its master is set to manual.
            c.flags &= ~std::uint32_t{V4L2_CTRL_FLAG_INACTIVE};
            break;
        }
    }
}

// The groups are the name, the id of exactly eight hex digits, the type and the remaining fields.
// The blanks before the colon are optional because "(int)    :" is padded while "(intmenu):" is
// not.
const std::regex kControlLine(R"(^\s*([A-Za-z0-9_]+) (0x[0-9a-fA-F]{8}) \(([a-z0-9]+)\)\s*:\s?(.*)$)");
// With the name group optional, "2:" matches as well, and the unmatched group reads as an empty
// string.
const std::regex kItemLine(R"(^\s*(-?[0-9]+):(?: (.*))?$)"); // a driver may give an item no name

} // namespace

DeviceControl::Type deviceControlType(std::uint32_t v4l2Type) {
    switch (v4l2Type) {
    case V4L2_CTRL_TYPE_INTEGER:
        return DeviceControl::Type::Integer;
    case V4L2_CTRL_TYPE_BOOLEAN:
        return DeviceControl::Type::Boolean;
    case V4L2_CTRL_TYPE_MENU:
        return DeviceControl::Type::Menu;
    case V4L2_CTRL_TYPE_INTEGER_MENU:
        return DeviceControl::Type::IntegerMenu;
    case V4L2_CTRL_TYPE_BUTTON:
        return DeviceControl::Type::Button;
    case V4L2_CTRL_TYPE_INTEGER64:
        return DeviceControl::Type::Integer64;
    case V4L2_CTRL_TYPE_STRING:
        return DeviceControl::Type::String;
    case V4L2_CTRL_TYPE_BITMASK:
        return DeviceControl::Type::Bitmask;
    default:
        return DeviceControl::Type::Other;
    }
}

// A run of other characters becomes one underscore, written only when the next letter or digit
// arrives. The comma and the space in "White Balance, Automatic" therefore give a single one, and
// a name neither starts nor ends with an underscore.
std::string v4l2CtlName(const std::string& driverName) {
    std::string name;
    bool separator = false;
    for (const char c : driverName) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (separator)
                name += '_';
            separator = false;
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty()) {
            separator = true;
        }
    }
    return name;
}

std::vector<std::string> listingFiles(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().filename().string());
    // The order of a directory_iterator is unspecified; sorting keeps the order of the tests the
    // same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, and the names must
// differ. "a-b.txt" and "a_b.txt" would both become "a_b", so two listings must not differ in
// punctuation alone.
std::string listingTestName(const std::string& file) {
    std::string name = std::filesystem::path(file).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// The pointer leads into controls and holds only until that vector is changed or destroyed.
const FakeControl* ControlListing::find(std::uint32_t id) const {
    for (const FakeControl& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Rows without an AUTO switch keep autoSwitch at 0. Iris shares its switch with Exposure, and Roll
// has no V4L2 control, so settingControl gives null for it on every camera.
const std::vector<ListedSetting>& listedSettings() {
    static const std::vector<ListedSetting> table{
        {"BacklightCompensation", {V4L2_CID_BACKLIGHT_COMPENSATION}},
        {"Brightness", {V4L2_CID_BRIGHTNESS}, V4L2_CID_AUTOBRIGHTNESS},
        {"ColorEnable", {V4L2_CID_COLORFX}},
        {"Contrast", {V4L2_CID_CONTRAST}},
        {"Exposure", {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE}, V4L2_CID_EXPOSURE_AUTO},
        {"Focus", {V4L2_CID_FOCUS_ABSOLUTE}, V4L2_CID_FOCUS_AUTO},
        {"Gain", {V4L2_CID_GAIN}, V4L2_CID_AUTOGAIN},
        {"Gamma", {V4L2_CID_GAMMA}},
        {"Hue", {V4L2_CID_HUE}, V4L2_CID_HUE_AUTO},
        {"Iris", {V4L2_CID_IRIS_ABSOLUTE}, V4L2_CID_EXPOSURE_AUTO},
        {"Pan", {V4L2_CID_PAN_ABSOLUTE}},
        {"Roll", {}},
        {"Saturation", {V4L2_CID_SATURATION}},
        {"Sharpness", {V4L2_CID_SHARPNESS}},
        {"Tilt", {V4L2_CID_TILT_ABSOLUTE}},
        {"WhiteBalance", {V4L2_CID_WHITE_BALANCE_TEMPERATURE}, V4L2_CID_AUTO_WHITE_BALANCE},
        {"Zoom", {V4L2_CID_ZOOM_ABSOLUTE}},
        {"Frequency", {V4L2_CID_POWER_LINE_FREQUENCY}},
        {"LowLightCompensation", {V4L2_CID_EXPOSURE_AUTO_PRIORITY}},
    };
    return table;
}

const FakeControl* settingControl(const ControlListing& listing, const ListedSetting& setting) {
    // The order of the ids is a preference: a camera with both EXPOSURE_ABSOLUTE and EXPOSURE uses
    // the absolute one for Exposure, and the other then serves no setting.
    for (const std::uint32_t id : setting.controls)
        if (const FakeControl* c = listing.find(id))
            return c;
    return nullptr;
}

bool servesASetting(const ControlListing& listing, std::uint32_t id) {
    // A switch counts only together with its value control. On a camera with EXPOSURE_AUTO but no
    // exposure or iris control, the switch serves no setting.
    for (const ListedSetting& setting : listedSettings())
        if (const FakeControl* value = settingControl(listing, setting);
            value && (value->id == id || setting.autoSwitch == id))
            return true;
    return false;
}

bool keptInProfiles(const ControlListing& listing, const FakeControl& c) {
    // The flags as listed come first; a control the listing does not hold is judged by its own
    // flags.
    const auto flags = listing.printedFlags.find(c.id);
    const std::uint32_t listed = flags == listing.printedFlags.end() ? c.flags : flags->second;
    const bool numeric = c.type == V4L2_CTRL_TYPE_INTEGER || c.type == V4L2_CTRL_TYPE_BOOLEAN ||
                         c.type == V4L2_CTRL_TYPE_MENU || c.type == V4L2_CTRL_TYPE_INTEGER_MENU ||
                         c.type == V4L2_CTRL_TYPE_INTEGER64 || c.type == V4L2_CTRL_TYPE_BITMASK;
    // Inactive is left out of the test on purpose of the rule: a control that its AUTO master
    // holds inactive is still kept. Buttons and texts fail the numeric test.
    return numeric && !(listed & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_WRITE_ONLY | V4L2_CTRL_FLAG_VOLATILE));
}

std::string controlKey(const ControlListing& listing, std::uint32_t id) {
    // Only a driver's own control needs to be in the listing: at() throws for such an id when it
    // has no printed name, while other ids are formatted without a lookup.
    if (isDriverPrivateControlId(id))
        return "private." + listing.printedNames.at(id);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", id);
    return text;
}

ControlListing parseControlListing(const std::string& text) {
    ControlListing listing;
    std::stringstream lines(text);
    std::string line;
    std::string header;          // the class header waiting for its first control
    FakeControl* menu = nullptr; // the menu whose items may follow
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines and comments count too, so that a problem names the line as an editor shows
        // it.
        ++number;
        const std::string content = trimmed(line);
        // Leaving here keeps both the open menu and the waiting header, so a blank line between a
        // header and its first control, or within a menu, changes nothing.
        if (content.empty() || content[0] == '#')
            continue;
        std::smatch match;
        if (menu && std::regex_match(line, match, kItemLine)) {
            const std::int64_t index = std::stoll(match[1]);
            const std::string name = trimmed(match[2]);
            // Only printed indices are recorded, so holes stay visible: a menu with min=0 max=3
            // and the items 1 and 3 offers {1, 3}.
            menu->offered.insert(index);
            menu->texts[index] = name;
            if (menu->type == V4L2_CTRL_TYPE_INTEGER_MENU) {
                char* end = nullptr;
                // Reading stops at the first character that is no digit, so "-500
                // (0xfffffffffffffe0c)" gives -500. An item without a number is reported and
                // stored as 0, which gives each offered index of an integer menu its entry in
                // menuValues.
                const long long value = std::strtoll(name.c_str(), &end, 10);
                if (end == name.c_str())
                    listing.problems.push_back("line " + std::to_string(number) + ": no number in item \"" + name +
                                               "\"");
                menu->menuValues[index] = value;
            }
            continue;
        }
        if (!std::regex_match(line, match, kControlLine)) {
            static const std::string kClass = "Controls"; // every class's name ends so ("Image Source Controls")
            // A leading digit can mean a stray item here because a control such as "3a_lock" has
            // already matched kControlLine.
            if (std::isdigit(static_cast<unsigned char>(content[0])))
                listing.problems.push_back("line " + std::to_string(number) +
                                           ": a menu item without its menu: " + content);
            else if (content.size() > kClass.size() &&
                     content.compare(content.size() - kClass.size(), kClass.size(), kClass) == 0)
                header = content;
            else // "error 6 getting ctrl Exposure" and the like
                listing.problems.push_back("line " + std::to_string(number) + ": not understood: " + content);
            // Items after a header or an unreadable line are reported as stray and not added to
            // the menu before it.
            menu = nullptr;
            continue;
        }
        // The old menu is closed before anything can reject this control; otherwise the items of a
        // rejected menu would land in the one before it. It also drops the pointer before
        // push_back below may move the controls.
        menu = nullptr;
        const std::string printed = match[1];
        const auto id = static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16));
        const std::string typeName = match[3];
        std::string fields = match[4];
        const auto problem = [&](const std::string& what) {
            listing.problems.push_back("line " + std::to_string(number) + " (" + printed + "): " + what);
        };
        std::optional<std::uint32_t> type;
        for (const auto& [name, value] : kTypeNames)
            if (typeName == name)
                type = value;
        if (!type) {
            problem("the type \"" + typeName + "\" cannot be modelled");
            continue;
        }
        FakeControl c;
        c.id = id;
        c.type = *type;
        c.name = driverName(printed);
        // The flags stand last on the line, hence the search from the end. They are cut off before
        // the other fields are read, so that those searches see only what comes before them.
        if (const auto at = fields.rfind("flags="); at != std::string::npos && (at == 0 || fields[at - 1] == ' ')) {
            const auto flags = parseFlags(fields.substr(at + 6));
            if (!flags) {
                problem("unknown flags \"" + fields.substr(at + 6) + "\"");
                continue;
            }
            c.flags = *flags;
            fields.erase(at);
        }
        if (c.type == V4L2_CTRL_TYPE_STRING) {
            const auto open = fields.find("value='");
            const auto close = fields.rfind('\'');
            // The text starts 7 characters after "value='" begins and ends at the last quote, so
            // quotes inside it survive. For an empty text close equals open + 7, which is
            // accepted; with the opening quote alone it is open + 6, which is not.
            if (open == std::string::npos || close < open + 7) {
                problem("a text without its value");
                continue;
            }
            c.text = fields.substr(open + 7, close - open - 7);
            // The text is removed before the numbers are read, or a text such as "x min=5" would
            // supply a range.
            fields.erase(open);
        }
        const auto min = field(fields, "min");
        const auto max = field(fields, "max");
        const auto step = field(fields, "step");
        const auto def = field(fields, "default");
        const auto value = field(fields, "value");
        switch (c.type) {
        case V4L2_CTRL_TYPE_BUTTON:
            c.min = c.max = c.step = 0;
            break;
        case V4L2_CTRL_TYPE_BOOLEAN:
            // A bool line prints no range, so 0 to 1 in steps of 1 is filled in. The menu's step
            // of 1 and the bitmask's minimum and step of 0 are filled in likewise.
            c.min = 0;
            c.max = 1;
            c.step = 1;
            break;
        case V4L2_CTRL_TYPE_BITMASK:
            c.min = 0;
            c.max = max.value_or(0);
            c.step = 0;
            break;
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU:
            c.min = min.value_or(0);
            c.max = max.value_or(0);
            c.step = 1;
            if (!min || !max)
                problem("a menu without its range");
            break;
        default:
            c.min = min.value_or(0);
            c.max = max.value_or(0);
            c.step = step.value_or(1);
            if (!min || !max || !step)
                problem("a number without its range");
            break;
        }
        if (c.type != V4L2_CTRL_TYPE_BUTTON && c.type != V4L2_CTRL_TYPE_STRING && !def)
            problem("no default");
        c.defaultValue = def.value_or(0);
        // A write-only control has no value to print, so its default stands in and the missing
        // field is no problem. A text is kept in c.text, and its number is just the default.
        if (c.type == V4L2_CTRL_TYPE_STRING || (c.flags & V4L2_CTRL_FLAG_WRITE_ONLY))
            c.value = c.defaultValue;
        else if (value)
            c.value = *value;
        else
            problem("no value");
        if (!header.empty()) {
            // The header is filed under the class of the first control kept after it: 0x009a0901
            // gives the class 0x009a0000. A rejected control leaves the header waiting for the
            // next one.
            listing.classNames[V4L2_CTRL_ID2WHICH(id)] = header;
            header.clear();
        }
        listing.printedNames[id] = printed;
        listing.printedFlags[id] = c.flags;
        listing.controls.push_back(std::move(c));
        // The pointer must lead to the element in the vector, since c is a local that ends with
        // this pass.
        if (listing.controls.back().type == V4L2_CTRL_TYPE_MENU ||
            listing.controls.back().type == V4L2_CTRL_TYPE_INTEGER_MENU)
            menu = &listing.controls.back();
    }
    // Linking waits for the last line because a master may be printed after its slave.
    linkToMasters(listing.controls);
    return listing;
}

ControlListing readControlListing(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        ControlListing listing;
        listing.problems.push_back(file.string() + " cannot be read");
        return listing;
    }
    std::stringstream text;
    // An empty file is not an error here: it gives a listing with neither controls nor problems.
    text << in.rdbuf();
    return parseControlListing(text.str());
}

void applyControlListing(FakeCamera& camera, const ControlListing& listing) {
    // Without this, controls the camera had before and the listing lacks would remain beside the
    // new ones.
    camera.controls.clear();
    for (const auto& c : listing.controls)
        camera.add(c);
    camera.classNames = listing.classNames;
}

std::string normalisedControlListing(const std::string& text) {
    static const std::regex blanks("[ \t]+");
    // Turns "value=2 (60 Hz) flags=update" into "value=2 flags=update". The type word is the
    // second group and lies inside the first, so the replacement is $1$3.
    static const std::regex menuValueName(R"(^(.* \((menu|intmenu)\) ?: .* value=-?[0-9]+) \([^)]*\)(.*)$)");
    static const std::regex hasMinMax("\\bhas-min-max\\b");
    static const std::regex buttonValue(R"(^(.* \(button\) :) value=-?[0-9]+(.*)$)");
    std::string out;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Blanks are folded first because the patterns below expect single spaces: "(menu)   :"
        // has to become "(menu) :" before menuValueName can match.
        std::string l = trimmed(std::regex_replace(line, blanks, " "));
        if (l.empty() || l[0] == '#')
            continue;
        l = std::regex_replace(l, menuValueName, "$1$3");
        l = std::regex_replace(l, hasMinMax, "0x00001000");
        l = std::regex_replace(l, buttonValue, "$1$2");
        out += l + "\n";
    }
    return out;
}

} // namespace tavelo::test
