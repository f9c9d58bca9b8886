/*
 * Plays cameras from a JSON file, so that the program can work with them as with real devices.
 * Enumeration gives monikers, a moniker binds to a filter, and the filter gives property sets;
 * they share one State with the parsed file and find their camera in it by key. Calls on settings
 * and controls first reload the file if it has changed, so pointers into the document must not be
 * kept across a reload. Writes take the file lock, reload, change the document and save it whole.
 * Driver calls are counted in CallStats.
 */
#include "camera/sim/SimCameraStack.h"

#include "camera/Catalogue.h"
#include "camera/OtherControls.h"
#include "camera/sim/SimFileCheck.h"
#include "profiles/FileLock.h"
#include "system/FileIdentity.h"
#include "system/FileWatch.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace tavelo {

using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Writes text to path through a temporary file in the same folder.
bool writeAtomically(const fs::path& path, const std::string& text) {
    fs::path temp = path;
    // The process id keeps two programs that write the same path from sharing a temporary file.
    // The rename then replaces the target in one step, so a reader sees the old content or the
    // new, not a part.
    temp += ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        // Flushing before the check brings out a late write error, such as a full disk, while the
        // old file is still in place.
        out.flush();
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

// Driver-call counts, kept for the whole process so that they survive the
// facade recreating its stack on a refresh.
class CallStats {
public:
    static CallStats& instance() {
        static CallStats stats;
        return stats;
    }

    void count(const std::string& camera, const char* kind) { record(camera, kind, nullptr); }
    // A call answered with the error the file asks for: "refused" counts it
    // by "<setting>.<kind>", so that a check can tell which failure a program
    // met (and has to report).
    void countRefused(const std::string& camera, std::string_view setting, const char* kind) {
        // A refused write of BacklightCompensation is counted as "BacklightCompensation.set".
        const std::string key = std::string(setting) + "." + kind;
        record(camera, nullptr, &key);
    }

private:
    // Common path of both counting methods. A refused key goes first, then an empty camera name
    // means an enumeration, and otherwise kind is counted for the camera; kind may be null only
    // together with a refused key. The whole stats file is rewritten after each count, so it is up
    // to date between calls.
    void record(const std::string& camera, const char* kind, const std::string* refused) {
        // Read at each call, so the stats file can be switched or turned off while the program
        // runs. Calls made without it are not counted.
        const char* file = std::getenv("TAVELO_SIM_STATS");
        if (!file || !*file)
            return;
        std::lock_guard lock(m_mutex);
        if (m_file != file) { // a new stats file starts from zero
            m_file = file;
            m_enumerate = 0;
            m_cameras.clear();
            m_refused.clear();
        }
        if (refused)
            ++m_refused[camera][*refused];
        else if (camera.empty())
            ++m_enumerate;
        else
            ++m_cameras[camera][kind];
        ordered_json out;
        out["enumerate"] = m_enumerate;
        out["cameras"] = ordered_json::object();
        for (const auto& [name, kinds] : m_cameras) {
            ordered_json counts = ordered_json::object();
            // The four kinds are written even when they are 0, so a reader need not test for
            // missing ones.
            for (const char* k : {"bind", "get", "set", "range"}) {
                auto it = kinds.find(k);
                counts[k] = it == kinds.end() ? 0 : it->second;
            }
            // Refusals appear only under a camera that also has an ordinary count. SimPropertySet
            // sees to that by counting the call in locate before it can be refused.
            if (auto refusedCalls = m_refused.find(name); refusedCalls != m_refused.end())
                counts["refused"] = refusedCalls->second;
            out["cameras"][name] = counts;
        }
        writeAtomically(file, out.dump(2) + "\n");
    }

    std::map<std::string, std::map<std::string, long>> m_refused;
    std::mutex m_mutex;
    std::string m_file;
    long m_enumerate = 0;
    std::map<std::string, std::map<std::string, long>> m_cameras;
};

// A value of another type is treated like a missing one.
std::optional<std::string> optionalString(const ordered_json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<HResult> optionalCode(const ordered_json& object, const char* key) {
    auto text = optionalString(object, key);
    if (!text)
        return std::nullopt;
    try {
        // Base 16 takes "80070005" and "0x80070005" alike. Text without leading hex digits makes
        // stoul throw and ends in the handler below.
        return static_cast<HResult>(static_cast<std::uint32_t>(std::stoul(*text, nullptr, 16)));
    } catch (const std::exception&) {
        return hr::Fail; // an unreadable code still fails the call
    }
}

// How calls find their camera again after a reload: its device path, which
// tells two cameras of one model apart; its name when it has no path.
std::string cameraKey(const ordered_json& camera) {
    if (auto path = optionalString(camera, "path"))
        return *path;
    return optionalString(camera, "name").value_or("");
}

// How the call counts name a camera.
std::string statsName(const ordered_json& camera) {
    // The name comes first here, unlike in cameraKey, so two cameras of one model with the same
    // name add up under one entry.
    if (auto name = optionalString(camera, "name"))
        return *name;
    return optionalString(camera, "path").value_or("");
}

} // namespace

// The parsed file, shared by the stack and the objects made from it. doc may be used only while
// valid is true, since a failed load leaves the old content in it. A reload that finds a change
// replaces doc, and pointers obtained from camera() before that no longer hold.
struct SimCameraStack::State {
    fs::path file;
    ordered_json doc;
    bool valid = false;
    // Identity of the file as last read or written: reload when it changes.
    FileIdentity seen;
    bool seenValid = false;

    explicit State(fs::path f) : file(std::move(f)) { reload(true); }

    void reload(bool force = false) {
        const auto now = fileIdentity(file);
        if (!now) {
            // Reported once: seenValid is false afterwards, so later calls stay silent until the
            // file has been readable again.
            if (force || seenValid)
                std::fprintf(stderr, "Simulated cameras: cannot read %s; no cameras offered\n", file.string().c_str());
            valid = false;
            seenValid = false;
            return;
        }
        // This also covers a malformed file: valid stays false, and the file is neither parsed nor
        // reported again until it changes.
        if (!force && seenValid && *now == seen)
            return;
        // The identity is taken before the content is read. A change made during the read then
        // shows as a new identity at the next reload; taken afterwards, it could be missed.
        seen = *now;
        seenValid = true;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            // Parsed into a local first, so an exception leaves doc as it was.
            ordered_json parsed = parseSimFile(text.str());
            doc = std::move(parsed);
            valid = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Simulated cameras: malformed file %s: %s; no cameras offered\n",
                         file.string().c_str(), e.what());
            valid = false;
        }
    }

    // Writes the whole document, so the caller must hold the file lock and have reloaded under it;
    // otherwise changes made by another program would be overwritten.
    void save() {
        if (!valid)
            return;
        if (writeAtomically(file, doc.dump(2) + "\n")) {
            // Our own write gives the file a new identity. Noting it here keeps the next reload
            // from parsing again what is already in doc.
            const auto now = fileIdentity(file);
            seen = now.value_or(FileIdentity{});
            seenValid = now.has_value();
        }
    }

    // The camera with that key, or null.
    ordered_json* camera(const std::string& key) {
        if (!valid)
            return nullptr;
        // The first match wins when two cameras share a key.
        for (auto& camera : doc["cameras"])
            if (cameraKey(camera) == key)
                return &camera;
        return nullptr;
    }

    // A camera without the entry counts as plugged in; it takes an explicit false to unplug it.
    static bool present(const ordered_json& camera) { return camera.value("present", true); }

    // Blocks the calling thread as a slow device would: 2500 waits 2.5 ms, while a missing, zero
    // or negative value does not wait.
    static void delay(const ordered_json& camera) {
        const long us = camera.value("latency_us", 0L);
        if (us > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    // Without an "interfaces" array both families are offered; with an empty array none is.
    static bool offers(const ordered_json& camera, PropertyInterface which) {
        auto it = camera.find("interfaces");
        if (it == camera.end() || !it->is_array())
            return true;
        for (const auto& name : *it)
            if (name.is_string() && name.get<std::string>() == interfaceName(which))
                return true;
        return false;
    }
};

namespace {

// The label a driver would give a setting in its own dialog: the words of
// the setting's name ("BacklightCompensation" is "Backlight Compensation").
std::string controlLabel(const CatalogueEntry& entry) {
    if (entry.number == prop::Frequency)
        return "Power Line Frequency";
    std::string label;
    for (const char c : entry.name) {
        // A space goes before each capital except the first letter, so a run of capitals would be
        // split letter by letter.
        if (!label.empty() && c >= 'A' && c <= 'Z')
            label += ' ';
        label += c;
    }
    return label;
}

// The camera's other controls, the "controls" array of the file.
std::uint32_t simControlId(const ordered_json& id) {
    // An id may be a number or a hexadecimal string: 9963795 and "0x980913" are the same control.
    // A string is read as hexadecimal even without the prefix, so "10" means 16. A missing or
    // unreadable id becomes 0.
    if (id.is_number_unsigned() || id.is_number_integer())
        return static_cast<std::uint32_t>(id.get<std::int64_t>());
    if (id.is_string())
        try {
            return static_cast<std::uint32_t>(std::stoul(id.get<std::string>(), nullptr, 16));
        } catch (const std::exception&) {
        }
    return 0;
}

bool hasFlag(const ordered_json& control, const char* flag) {
    const auto flags = control.find("flags");
    if (flags == control.end() || !flags->is_array())
        return false;
    for (const auto& name : *flags)
        if (name.is_string() && name.get<std::string>() == flag)
            return true;
    return false;
}

// A control without a type is an integer, and a type name outside the table becomes Other.
DeviceControl::Type simControlType(const ordered_json& control) {
    const std::string type = control.value("type", std::string("integer"));
    static const std::pair<const char*, DeviceControl::Type> kTypes[] = {
        {"integer", DeviceControl::Type::Integer}, {"boolean", DeviceControl::Type::Boolean},
        {"menu", DeviceControl::Type::Menu},       {"integer menu", DeviceControl::Type::IntegerMenu},
        {"button", DeviceControl::Type::Button},   {"integer64", DeviceControl::Type::Integer64},
        {"bitmask", DeviceControl::Type::Bitmask},
    };
    for (const auto& [name, value] : kTypes)
        if (type == name)
            return value;
    return DeviceControl::Type::Other;
}

// Finds a control by its id as simControlId reads it, so the notation in the file does not matter.
// The first match wins.
const ordered_json* simControl(const ordered_json& camera, std::uint32_t id) {
    const auto controls = camera.find("controls");
    if (controls == camera.end() || !controls->is_array())
        return nullptr;
    for (const auto& control : *controls)
        if (control.is_object() && simControlId(control.value("id", ordered_json())) == id)
            return &control;
    return nullptr;
}

ordered_json* simControl(ordered_json& camera, std::uint32_t id) {
    // Casting const away is allowed because the camera passed in is not const, and so neither is
    // the control found inside it.
    return const_cast<ordered_json*>(simControl(static_cast<const ordered_json&>(camera), id));
}

// A control as a driver would describe it; inactive when flagged so, or
// while the control governing it has its "inactive_while" value (1).
DeviceControl describeSimControl(const ordered_json& camera, const ordered_json& control) {
    DeviceControl out;
    out.id = simControlId(control.value("id", ordered_json()));
    out.name = control.value("name", std::string());
    out.type = simControlType(control);
    const bool boolean = out.type == DeviceControl::Type::Boolean;
    out.min = control.value("min", std::int64_t{0});
    // Without a "max" a boolean gets 1, while other types get 0.
    out.max = control.value("max", std::int64_t{boolean ? 1 : 0});
    // A step of 0 or below is raised to 1, so that users of the description can divide by it.
    out.step = std::max<std::int64_t>(1, control.value("step", std::int64_t{1}));
    out.defaultValue = control.value("default", std::int64_t{0});
    out.readOnly = hasFlag(control, "read_only");
    out.writeOnly = hasFlag(control, "write_only");
    out.volatileValue = hasFlag(control, "volatile");
    out.updatesOthers = hasFlag(control, "update");
    out.grabbed = hasFlag(control, "grabbed");
    out.inactive = hasFlag(control, "inactive");
    out.driverPrivate = isDriverPrivateControlId(out.id);
    // A button or a write-only control has no value to read, so the field is left alone. Others
    // fall back to their default when the file gives no value.
    if (!out.writeOnly && out.type != DeviceControl::Type::Button)
        out.value = control.value("value", out.defaultValue);
    // The keys of the menu object are the indices as text. An item that is not a string is shown
    // as its JSON text, so the number 30 becomes "30".
    if (const auto menu = control.find("menu"); menu != control.end() && menu->is_object())
        for (const auto& [index, item] : menu->items())
            out.menu.emplace_back(std::stoll(index), item.is_string() ? item.get<std::string>() : item.dump());
    if (const auto master = control.find("governed_by"); master != control.end()) {
        out.governedBy = simControlId(*master);
        if (const ordered_json* governing = simControl(camera, out.governedBy)) {
            out.governedByName = governing->value("name", std::string());
            // The governing control's value falls back to its default and then to 0, as for any
            // control. With no "inactive_while", a governing value of 1 makes this control
            // inactive, and 0 leaves the state its flags gave it.
            const std::int64_t masterValue = governing->value("value", governing->value("default", std::int64_t{0}));
            if (masterValue == control.value("inactive_while", std::int64_t{1}))
                out.inactive = true;
        }
    }
    return out;
}

// One property family of a simulated camera. get, set and getRange begin with locate, which hands
// back a pointer into the shared document, and then look for the error the file may ask for before
// they touch any output. The object keeps no values itself, so several sets for one camera agree
// with each other.
class SimPropertySet final : public PropertySet {
public:
    SimPropertySet(std::shared_ptr<SimCameraStack::State> state, std::string key, PropertyInterface which)
        : m_state(std::move(state)), m_key(std::move(key)), m_interface(which) {}

    HResult get(std::int32_t id, std::int32_t& value, std::int32_t& flags) override {
        ordered_json* property = nullptr;
        if (HResult r = locate(id, "get", property); hr::failed(r))
            return r;
        // The call has already been counted by locate, so a refused one shows up both in the
        // ordinary count and among the refusals.
        if (auto code = optionalCode(*property, "get_error")) {
            refused("get");
            return *code;
        }
        value = property->value("value", 0);
        flags = property->value("flags", 0);
        return hr::Ok;
    }

    HResult set(std::int32_t id, std::int32_t value, std::int32_t flags) override {
        ordered_json* property = nullptr;
        if (HResult r = locate(id, "set", property); hr::failed(r))
            return r;
        // The camera's answer took its time: another program may have changed
        // the file meanwhile (unplugged the camera, set another value). The
        // change goes onto the file's current content, under the lock that
        // the programs editing the file take.
        const FileLock lock(m_state->file);
        // The pointer from locate may be stale by now, so the property is looked up again.
        // relocate is used rather than locate, because the call must not be counted and delayed
        // twice.
        if (HResult r = relocate(id, property); hr::failed(r))
            return r;
        if (auto code = optionalCode(*property, "set_error")) {
            refused("set");
            return *code;
        }
        // A bound applies only if the file has it. With "min" 0 and "max" 255, 255 is stored and
        // 256 is InvalidArg; the step is not checked.
        if ((property->contains("min") && value < property->value("min", 0)) ||
            (property->contains("max") && value > property->value("max", 0)))
            return hr::InvalidArg;
        (*property)["value"] = value;
        // A write with flags 0 does not add a "flags" entry to a property that had none.
        if (property->contains("flags") || flags != 0)
            (*property)["flags"] = flags;
        m_state->save();
        return hr::Ok;
    }

    HResult getRange(std::int32_t id, RawRange& range) override {
        ordered_json* property = nullptr;
        if (HResult r = locate(id, "range", property); hr::failed(r))
            return r;
        if (auto code = optionalCode(*property, "range_error")) {
            refused("range");
            return *code;
        }
        // Fields missing in the file are reported as 0, the step included.
        range.min = property->value("min", 0);
        range.max = property->value("max", 0);
        range.step = property->value("step", 0);
        range.defaultValue = property->value("default", 0);
        range.caps = property->value("caps", 0);
        return hr::Ok;
    }

private:
    // Start of each driver call. It is counted before the presence check, so calls to an unplugged
    // camera count too, under the key if the file no longer lists the camera. After the delay
    // relocate looks again, since the file may have changed during the wait.
    HResult locate(std::int32_t id, const char* kind, ordered_json*& property) {
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        CallStats::instance().count(camera ? statsName(*camera) : m_key, kind);
        if (!camera || !SimCameraStack::State::present(*camera))
            return hr::DeviceNotConnected;
        SimCameraStack::State::delay(*camera);
        return relocate(id, property);
    }

    // Counts the refusal under the setting's catalogue name. It relies on m_lastId, so relocate
    // must have run for the same call.
    void refused(const char* kind) const {
        const ordered_json* camera = m_state->camera(m_key);
        const CatalogueEntry* entry = nullptr;
        for (const auto& candidate : catalogue())
            if (candidate.interface == m_interface && candidate.propertyId == m_lastId)
                entry = &candidate;
        CallStats::instance().countRefused(camera ? statsName(*camera) : m_key, entry ? entry->name : "?", kind);
    }

    // The property in the file as it is now (read again when it changed).
    HResult relocate(std::int32_t id, ordered_json*& property) {
        m_lastId = id;
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        if (!camera || !SimCameraStack::State::present(*camera))
            return hr::DeviceNotConnected;
        // The file lists properties by catalogue name while callers pass ids, so the entry
        // provides the link. An id without an entry and a property the file does not list both
        // give PropIdUnsupported, the answer for a setting the camera lacks.
        const CatalogueEntry* entry = nullptr;
        for (const auto& candidate : catalogue())
            if (candidate.interface == m_interface && candidate.propertyId == id)
                entry = &candidate;
        if (!entry)
            return hr::PropIdUnsupported;
        auto properties = camera->find("properties");
        if (properties == camera->end())
            return hr::PropIdUnsupported;
        auto it = properties->find(std::string(entry->name));
        if (it == properties->end() || !it->is_object())
            return hr::PropIdUnsupported;
        property = &*it;
        return hr::Ok;
    }

    std::shared_ptr<SimCameraStack::State> m_state;
    std::string m_key;
    PropertyInterface m_interface;
    std::int32_t m_lastId = -1; // of the call under way
};

// A bound simulated camera. Catalogue settings are reached through property sets, the camera's
// other controls by their id directly, and change events come from comparing two snapshots of the
// file.
class SimFilter final : public CaptureFilter {
public:
    SimFilter(std::shared_ptr<SimCameraStack::State> state, std::string key)
        : m_state(std::move(state)), m_key(std::move(key)) {}

    // Another program changing the file is what a camera's change events
    // report: the file is watched once someone asks for the events.
    int eventHandle() const override {
        // The watch starts before the snapshot is taken, so a change that falls between the two is
        // still signalled. The method is const, which is why both members are mutable.
        if (!m_watch) {
            m_watch = std::make_unique<FileWatch>(m_state->file);
            m_seen = snapshot();
        }
        return m_watch->handle();
    }

    std::vector<ControlEvent> takeEvents() override {
        std::vector<ControlEvent> events;
        // Without an earlier eventHandle call there is no watch and no snapshot to compare with,
        // so the list stays empty.
        if (!m_watch || !m_watch->takeChange())
            return events;
        // The signal says only that the file changed; the comparison finds out what. m_seen is not
        // updated by this program's own writes, so they come out as events here like those of
        // others.
        m_state->reload();
        const auto now = snapshot();
        if (!now.present) {
            events.push_back({ControlEvent::Kind::DeviceGone, std::nullopt, -1, 0, 0});
        } else {
            // One setting can give up to three events, each carrying the new value. If the file
            // changes a value from 100 to 120 and its flags as well, a Value and a Flags event
            // follow, both with 120.
            for (const auto& entry : catalogue()) {
                const auto& before = m_seen.properties[entry.number];
                const auto& after = now.properties[entry.number];
                const auto event = [&](ControlEvent::Kind kind) {
                    events.push_back({kind, entry.interface, entry.propertyId, static_cast<std::uint32_t>(entry.number),
                                      after.value});
                };
                if (before.value != after.value)
                    event(ControlEvent::Kind::Value);
                if (before.flags != after.flags)
                    event(ControlEvent::Kind::Flags);
                if (before.range != after.range)
                    event(ControlEvent::Kind::Range);
            }
            for (const auto& [id, after] : now.others) {
                const auto before = m_seen.others.find(id);
                // A control that was not in the last snapshot has nothing to be compared with. It
                // is reported from its next change on.
                if (before == m_seen.others.end())
                    continue;
                const auto event = [&](ControlEvent::Kind kind) {
                    events.push_back({kind, std::nullopt, -1, id, after.value});
                };
                if (before->second.value != after.value)
                    event(ControlEvent::Kind::Value);
                // A governed control is caught here too: when its governing control takes the
                // "inactive_while" value, the description turns inactive and a Flags event
                // follows.
                if (before->second.inactive != after.inactive || before->second.readOnly != after.readOnly)
                    event(ControlEvent::Kind::Flags);
                if (before->second.min != after.min || before->second.max != after.max ||
                    before->second.step != after.step || before->second.menu != after.menu)
                    event(ControlEvent::Kind::Range);
            }
        }
        // While the camera is gone this stores an empty snapshot. On its return, catalogue
        // settings are compared with zeros, so those that are not 0 are reported as changed, while
        // the other controls give no events until a later change.
        m_seen = now;
        return events;
    }

    std::shared_ptr<PropertySet> queryInterface(PropertyInterface which) override {
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        // Presence is not checked here: an unplugged camera still listed in the file gets a
        // property set, whose calls then answer DeviceNotConnected.
        if (!camera || !SimCameraStack::State::offers(*camera, which))
            return nullptr;
        return std::make_shared<SimPropertySet>(m_state, m_key, which);
    }

    // Lists the catalogue settings first, in catalogue order, then the other controls in file
    // order. The call is neither counted nor delayed.
    HResult listControls(std::vector<DeviceControl>& controls) override {
        controls.clear();
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        if (!camera || !SimCameraStack::State::present(*camera))
            return hr::DeviceNotConnected;
        const auto properties = camera->find("properties");
        for (const auto& entry : catalogue()) {
            if (properties == camera->end() || !SimCameraStack::State::offers(*camera, entry.interface))
                continue;
            auto it = properties->find(std::string(entry.name));
            if (it == properties->end() || !it->is_object())
                continue;
            DeviceControl control;
            // The catalogue number serves as the id; getControl and setControl recognise these
            // settings by it.
            control.id = static_cast<std::uint32_t>(entry.number);
            control.name = controlLabel(entry);
            control.min = it->value("min", 0);
            control.max = it->value("max", 0);
            control.step = it->value("step", 1);
            control.defaultValue = it->value("default", 0);
            control.value = it->value("value", 0);
            // A setting in automatic mode is shown as inactive.
            control.inactive = it->value("flags", 0) == modeflags::Auto;
            if (entry.number == prop::Frequency) {
                control.type = DeviceControl::Type::Menu;
                // The fixed menu replaces whatever range the file gives, so that the bounds match
                // its four items.
                control.min = 0;
                control.max = 3;
                control.menu = {{0, "Disabled"}, {1, "50 Hz"}, {2, "60 Hz"}, {3, "Auto"}};
            } else if (entry.number == prop::LowLightCompensation) {
                control.type = DeviceControl::Type::Boolean;
                control.min = 0;
                control.max = 1;
            }
            control.catalogueNumber = entry.number;
            controls.push_back(std::move(control));
        }
        if (auto extra = camera->find("controls"); extra != camera->end() && extra->is_array())
            for (const auto& control : *extra)
                controls.push_back(describeSimControl(*camera, control));
        return hr::Ok;
    }

    HResult getControl(std::uint32_t id, std::int64_t& value) override {
        // Catalogue settings go to the base class; the code below handles the ids from the
        // "controls" array.
        if (catalogueEntry(static_cast<PropNo>(id)))
            return CaptureFilter::getControl(id, value);
        ordered_json* camera = extraCamera("get");
        if (!camera)
            return hr::DeviceNotConnected;
        ordered_json* control = simControl(*camera, id);
        if (!control)
            return hr::PropIdUnsupported;
        // An error the file asks for comes before the access check, so it also works on a control
        // that could not be read anyway.
        if (auto code = optionalCode(*control, "get_error"))
            return *code;
        const DeviceControl described = describeSimControl(*camera, *control);
        if (described.writeOnly || described.type == DeviceControl::Type::Button)
            return hr::AccessDenied;
        value = described.value;
        return hr::Ok;
    }

    HResult setControl(std::uint32_t id, std::int64_t value) override {
        const CatalogueEntry* entry = catalogueEntry(static_cast<PropNo>(id));
        if (!entry)
            return setExtraControl(id, value);
        auto set = queryInterface(entry->interface);
        if (!set)
            return hr::NoInterface;
        std::int32_t current = 0;
        std::int32_t flags = 0;
        // The setting is read first to learn its flags, so one write costs a counted and delayed
        // get as well as a set. If the get fails, nothing is written.
        if (HResult r = set->get(entry->propertyId, current, flags); hr::failed(r))
            return r;
        // Setting a value by hand ends automatic mode: Auto becomes Manual, and other flags are
        // passed on unchanged.
        return set->set(entry->propertyId, static_cast<std::int32_t>(value),
                        flags == modeflags::Auto ? modeflags::Manual : flags);
    }

private:
    // The camera for a call on one of its other controls, counted; null
    // when it is gone.
    ordered_json* extraCamera(const char* kind) {
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        // Counted before the presence check, as in SimPropertySet::locate.
        CallStats::instance().count(camera ? statsName(*camera) : m_key, kind);
        if (!camera || !SimCameraStack::State::present(*camera))
            return nullptr;
        SimCameraStack::State::delay(*camera);
        return camera;
    }

    // A write as a driver takes it: refused for a read-only control and a
    // value it does not offer; a button or a relative move keeps no value.
    HResult setExtraControl(std::uint32_t id, std::int64_t value) {
        // Only the count, the delay and the presence check matter here. The pointer is not kept,
        // because the camera is looked up again under the lock.
        if (!extraCamera("set"))
            return hr::DeviceNotConnected;
        const FileLock lock(m_state->file);
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        if (!camera || !SimCameraStack::State::present(*camera))
            return hr::DeviceNotConnected;
        ordered_json* control = simControl(*camera, id);
        // An unknown id is InvalidArg for a write, while getControl answers PropIdUnsupported.
        if (!control)
            return hr::InvalidArg;
        if (auto code = optionalCode(*control, "set_error"))
            return *code;
        const DeviceControl described = describeSimControl(*camera, *control);
        // Access is checked before the value, so a read-only control gives AccessDenied even for a
        // value out of range. An inactive control is not refused.
        if (described.readOnly || described.grabbed)
            return hr::AccessDenied;
        if (valueProblem(described, value))
            return hr::InvalidArg;
        // The write counts as done, but the file stays untouched, so it causes no change event.
        if (isMomentary(described))
            return hr::Ok;
        (*control)["value"] = value;
        m_state->save();
        return hr::Ok;
    }

    // One catalogue setting as compared by takeEvents. A setting the file lacks keeps these zeros,
    // so adding one with a value of 5 counts as a change from 0 to 5.
    struct Seen {
        std::int64_t value = 0;
        std::int64_t flags = 0;
        // In order: minimum, maximum, step, default, capabilities.
        std::array<std::int64_t, 5> range{};
    };
    struct Snapshot {
        bool present = false;
        PropertyArray<Seen> properties{};
        std::map<std::uint32_t, DeviceControl> others; // by id
    };

    // Reads the document as last loaded and does not reload, so a caller that wants the current
    // file has to reload first.
    Snapshot snapshot() const {
        Snapshot shot;
        const ordered_json* camera = m_state->camera(m_key);
        shot.present = camera && SimCameraStack::State::present(*camera);
        if (shot.present && camera->contains("controls") && (*camera)["controls"].is_array())
            for (const auto& control : (*camera)["controls"]) {
                DeviceControl described = describeSimControl(*camera, control);
                // emplace keeps the first of two controls with the same id, the one simControl
                // would find as well.
                shot.others.emplace(described.id, std::move(described));
            }
        if (!shot.present || !camera->contains("properties"))
            return shot;
        const auto& properties = (*camera)["properties"];
        for (const auto& entry : catalogue()) {
            auto it = properties.find(std::string(entry.name));
            if (it == properties.end() || !it->is_object())
                continue;
            auto& seen = shot.properties[entry.number];
            seen.value = it->value("value", 0L);
            seen.flags = it->value("flags", 0L);
            seen.range = {it->value("min", 0L), it->value("max", 0L), it->value("step", 0L), it->value("default", 0L),
                          it->value("caps", 0L)};
        }
        return shot;
    }

    std::shared_ptr<SimCameraStack::State> m_state;
    std::string m_key;
    mutable std::unique_ptr<FileWatch> m_watch;
    mutable Snapshot m_seen;
};

// One enumerated camera. Its texts are copied at enumeration and do not follow later changes of
// the file, while bind looks the camera up in the current content.
class SimMoniker final : public DeviceMoniker {
public:
    SimMoniker(std::shared_ptr<SimCameraStack::State> state, const ordered_json& camera)
        : m_state(std::move(state)), m_key(cameraKey(camera)), m_name(optionalString(camera, "name")),
          m_description(optionalString(camera, "description")), m_path(optionalString(camera, "path")),
          m_problem(optionalString(camera, "problem")) {}

    HResult readProperty(std::string_view key, std::string& value) override {
        // Points to the member for a known key. An unknown key and a text the file does not give
        // both end in Fail.
        const std::optional<std::string>* field = key == "FriendlyName"  ? &m_name
                                                  : key == "Description" ? &m_description
                                                  : key == "DevicePath"  ? &m_path
                                                  : key == "Problem"     ? &m_problem
                                                                         : nullptr;
        if (!field || !*field)
            return hr::Fail;
        value = **field;
        return hr::Ok;
    }

    std::shared_ptr<CaptureFilter> bind(HResult& result) override {
        m_state->reload();
        ordered_json* camera = m_state->camera(m_key);
        // Counted before the presence check, so failed attempts to bind are included.
        CallStats::instance().count(camera ? statsName(*camera) : m_key, "bind");
        if (!camera || !SimCameraStack::State::present(*camera)) {
            result = hr::DeviceNotConnected;
            return nullptr;
        }
        SimCameraStack::State::delay(*camera);
        result = hr::Ok;
        return std::make_shared<SimFilter>(m_state, m_key);
    }

private:
    std::shared_ptr<SimCameraStack::State> m_state;
    std::string m_key;
    std::optional<std::string> m_name;
    std::optional<std::string> m_description;
    std::optional<std::string> m_path;
    std::optional<std::string> m_problem;
};

} // namespace

// Creating the State loads the file at once, so a missing or malformed one is reported here
// already.
SimCameraStack::SimCameraStack(std::string file) : m_state(std::make_shared<State>(std::move(file))) {}

SimCameraStack::~SimCameraStack() = default;

HResult SimCameraStack::enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) {
    devices.clear();
    m_state->reload();
    // The empty camera name makes CallStats count this as an enumeration.
    CallStats::instance().count({}, "enumerate");
    // A file that cannot be used counts as no cameras, not as an error; reload has already
    // reported the reason.
    if (!m_state->valid)
        return hr::Ok;
    // Unplugged cameras are left out, though a moniker made earlier keeps its key and can bind
    // again once the camera is back.
    for (const auto& camera : m_state->doc["cameras"])
        if (State::present(camera))
            devices.push_back(std::make_unique<SimMoniker>(m_state, camera));
    return hr::Ok;
}

} // namespace tavelo
