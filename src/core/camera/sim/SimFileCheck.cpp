/*
 * Turns the text of a camera file into a JSON document, or throws at the first thing that breaks
 * the expected form. parseSimFile parses under a depth limit and hands each entry of "cameras" to
 * checkCamera, which passes its properties to checkProperty and its other controls to
 * checkControl. Each level lengthens the "where" text, so an error reads like: camera 2 ("Front"),
 * control 3: "name" must be a text. The checks only read the document: they fill in no defaults
 * and let unknown keys pass.
 */
#include "camera/sim/SimFileCheck.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace tavelo {

namespace {

using nlohmann::ordered_json;

// Since this never returns, code after a failed check may rely on what was checked, such as a
// value being an object.
[[noreturn]] void malformed(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// A whole number within [low, high]; a JSON number with a fraction or
// outside 64 bits is none.
bool wholeNumberWithin(const ordered_json& v, std::int64_t low, std::int64_t high) {
    // This test comes first because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64 would turn into -1 and could pass. The cast needs a high
    // that is not negative, which the callers here keep to.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= low && n <= high;
    }
    // The parser stores 5.0 and 1e3 as floating point, so they end here too, although their values
    // are whole.
    return false;
}

// The 0x prefix is optional, and the digits left after it must number 1 to 8, which is what fits
// in 32 bits. A bare "0x" keeps its prefix and fails on the x.
bool isResultCode(const ordered_json& v) {
    if (!v.is_string())
        return false;
    std::string text = v.get<std::string>();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.substr(2);
    if (text.empty() || text.size() > 8)
        return false;
    // isxdigit is undefined for negative values, which a plain char can hold for non-ASCII text,
    // hence the cast.
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Each key is optional, and each value is judged alone: min, max and default are not compared with
// one another.
void checkProperty(const std::string& where, const ordered_json& property) {
    if (!property.is_object())
        malformed(where, "must be an object");
    for (const char* key : {"min", "max", "step", "default", "caps", "value", "flags"}) {
        const auto it = property.find(key);
        if (it != property.end() &&
            !wholeNumberWithin(*it, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))
            malformed(where, std::string("\"") + key + "\" must be a whole number within 32 bits");
    }
    for (const char* key : {"get_error", "set_error", "range_error"}) {
        const auto it = property.find(key);
        if (it != property.end() && !isResultCode(*it))
            malformed(where, std::string("\"") + key + "\" must be a result code in hex, such as \"0x80004005\"");
    }
}

bool isControlId(const ordered_json& v) {
    if (wholeNumberWithin(v, 1, std::numeric_limits<std::uint32_t>::max()))
        return true;
    // Text is read as hex even without a prefix, so "10" means 16 while the number 10 means ten.
    if (!isResultCode(v)) // the same form: hex of up to 8 digits
        return false;
    // stoul skips a 0x prefix itself in base 16. It cannot throw here, because the form was
    // checked above and 8 hex digits fit an unsigned long.
    return std::stoul(v.get<std::string>(), nullptr, 16) != 0;
}

// One of the camera's other controls (the "controls" array).
void checkControl(const std::string& where, const ordered_json& control) {
    if (!control.is_object())
        malformed(where, "must be an object");
    // Unlike the other keys, "id" and "name" are required, so a missing one is refused. The end
    // test must come first, as the iterator may not be dereferenced otherwise.
    if (const auto it = control.find("id"); it == control.end() || !isControlId(*it))
        malformed(where, "\"id\" must be a control id above 0, a number or hex (\"0x009a0910\")");
    if (const auto it = control.find("name"); it == control.end() || !it->is_string() || it->get<std::string>().empty())
        malformed(where, "\"name\" must be a text");
    if (const auto it = control.find("type"); it != control.end()) {
        static const char* const kTypes[] = {"integer", "boolean",   "menu",   "integer menu",
                                             "button",  "integer64", "bitmask"};
        bool known = false;
        // A type that is not a string matches no entry and is refused with the same message; get
        // would throw a less helpful error on it.
        for (const char* type : kTypes)
            known = known || (it->is_string() && it->get<std::string>() == type);
        if (!known)
            malformed(where, "\"type\" must be one of integer, boolean, menu, integer menu, button, integer64, "
                             "bitmask");
    }
    // The limits are those of int64, so this still refuses 9223372036854775808, which JSON can
    // hold as an unsigned number.
    for (const char* key : {"min", "max", "step", "default", "value", "inactive_while"}) {
        const auto it = control.find(key);
        if (it != control.end() &&
            !wholeNumberWithin(*it, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()))
            malformed(where, std::string("\"") + key + "\" must be a whole number within 64 bits");
    }
    // Only the form of the id is checked, not whether the camera has a control with that id.
    if (const auto it = control.find("governed_by"); it != control.end() && !isControlId(*it))
        malformed(where, "\"governed_by\" must be a control id");
    if (const auto it = control.find("menu"); it != control.end()) {
        if (!it->is_object())
            malformed(where, "\"menu\" must be an object of item numbers and names");
        // JSON keys are always text, so the item numbers have to be parsed from strings.
        for (const auto& [index, item] : it->items()) {
            char* end = nullptr;
            // strtoll sets errno on overflow but never clears it, so an older error would
            // otherwise be taken for this key's.
            errno = 0;
            std::strtoll(index.c_str(), &end, 10);
            // The empty key needs its own test, because strtoll leaves end at the terminator there
            // just as after a full number. For "12a" end stops at the a, and the key is refused.
            if (index.empty() || *end != '\0' || errno != 0 || !(item.is_string() || item.is_number_integer()))
                malformed(where, "\"menu\" must be an object of item numbers and names");
        }
    }
    if (const auto it = control.find("flags"); it != control.end()) {
        if (!it->is_array())
            malformed(where, "\"flags\" must be an array of flag names");
        for (const auto& flag : *it) {
            bool known = false;
            for (const char* name : {"read_only", "write_only", "volatile", "inactive", "update", "grabbed"})
                known = known || (flag.is_string() && flag.get<std::string>() == name);
            if (!known)
                malformed(where, "\"flags\" must name read_only, write_only, volatile, inactive, update or grabbed");
        }
    }
    for (const char* key : {"get_error", "set_error"}) {
        const auto it = control.find(key);
        if (it != control.end() && !isResultCode(*it))
            malformed(where, std::string("\"") + key + "\" must be a result code in hex, such as \"0x80004005\"");
    }
}

void checkCamera(std::size_t index, const ordered_json& camera) {
    // Positions in messages count from 1, so the first camera is "camera 1".
    std::string where = "camera " + std::to_string(index + 1);
    if (!camera.is_object())
        malformed(where, "must be an object");
    // The name joins the position before the other checks so that their messages carry it. A name
    // that is not a string is passed over here and refused by the loop below.
    if (const auto name = camera.find("name"); name != camera.end() && name->is_string())
        where += " (\"" + name->get<std::string>() + "\")";
    for (const char* key : {"name", "description", "path"}) {
        const auto it = camera.find(key);
        if (it != camera.end() && !it->is_string())
            malformed(where, std::string("\"") + key + "\" must be a string");
    }
    if (const auto it = camera.find("present"); it != camera.end() && !it->is_boolean())
        malformed(where, "\"present\" must be true or false");
    if (const auto it = camera.find("latency_us"); it != camera.end() && !wholeNumberWithin(*it, 0, 10'000'000))
        malformed(where, "\"latency_us\" must be a whole number of microseconds from 0 to 10000000");
    if (const auto it = camera.find("interfaces"); it != camera.end()) {
        if (!it->is_array())
            malformed(where, "\"interfaces\" must be an array of names");
        for (const auto& name : *it)
            if (!name.is_string())
                malformed(where, "\"interfaces\" must be an array of names");
    }
    if (const auto it = camera.find("properties"); it != camera.end()) {
        if (!it->is_object())
            malformed(where, "\"properties\" must be an object");
        for (const auto& [name, property] : it->items())
            checkProperty(where + ", property \"" + name + "\"", property);
    }
    if (const auto it = camera.find("controls"); it != camera.end()) {
        if (!it->is_array())
            malformed(where, "\"controls\" must be an array of controls");
        for (std::size_t i = 0; i < it->size(); ++i)
            checkControl(where + ", control " + std::to_string(i + 1), (*it)[i]);
    }
}

} // namespace

ordered_json parseSimFile(const std::string& text) {
    // The parser reports the depth of each value as it goes: a document
    // nested too deeply is refused before it is built.
    const ordered_json::parser_callback_t limitDepth = [](int depth, ordered_json::parse_event_t, ordered_json&) {
        if (depth > kMaxSimFileDepth)
            throw std::runtime_error("values nested deeper than " + std::to_string(kMaxSimFileDepth) + " levels");
        // True keeps the value just parsed; false would make the parser drop it from the document.
        return true;
    };
    ordered_json doc = ordered_json::parse(text, limitDepth);
    // The order matters: operator[] throws on a value that is neither object nor null, and on this
    // non-const document it would add a missing key as null. An empty array passes.
    if (!doc.is_object() || !doc.contains("cameras") || !doc["cameras"].is_array())
        throw std::runtime_error("the top level must be an object with a \"cameras\" array");
    const auto& cameras = doc["cameras"];
    for (std::size_t i = 0; i < cameras.size(); ++i)
        checkCamera(i, cameras[i]);
    return doc;
}

} // namespace tavelo
