#include "camera/sim/SimFileCheck.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace tavelo {

namespace {

using nlohmann::ordered_json;

[[noreturn]] void malformed(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// A whole number within [low, high]; a JSON number with a fraction or
// outside 64 bits is none.
bool wholeNumberWithin(const ordered_json& v, std::int64_t low, std::int64_t high) {
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        return n >= low && n <= high;
    }
    return false;
}

bool isResultCode(const ordered_json& v) {
    if (!v.is_string())
        return false;
    std::string text = v.get<std::string>();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = text.substr(2);
    if (text.empty() || text.size() > 8)
        return false;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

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

void checkCamera(std::size_t index, const ordered_json& camera) {
    std::string where = "camera " + std::to_string(index + 1);
    if (!camera.is_object())
        malformed(where, "must be an object");
    if (const auto name = camera.find("name"); name != camera.end() && name->is_string())
        where += " (\"" + name->get<std::string>() + "\")";
    for (const char* key : {"name", "description", "path"}) {
        const auto it = camera.find(key);
        if (it != camera.end() && !it->is_string())
            malformed(where, std::string("\"") + key + "\" must be a string");
    }
    if (const auto it = camera.find("present"); it != camera.end() && !it->is_boolean())
        malformed(where, "\"present\" must be true or false");
    if (const auto it = camera.find("picture_busy"); it != camera.end() && !it->is_boolean())
        malformed(where, "\"picture_busy\" must be true or false");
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
}

} // namespace

ordered_json parseSimFile(const std::string& text) {
    // The parser reports the depth of each value as it goes: a document
    // nested too deeply is refused before it is built.
    const ordered_json::parser_callback_t limitDepth = [](int depth, ordered_json::parse_event_t, ordered_json&) {
        if (depth > kMaxSimFileDepth)
            throw std::runtime_error("values nested deeper than " + std::to_string(kMaxSimFileDepth) + " levels");
        return true;
    };
    ordered_json doc = ordered_json::parse(text, limitDepth);
    if (!doc.is_object() || !doc.contains("cameras") || !doc["cameras"].is_array())
        throw std::runtime_error("the top level must be an object with a \"cameras\" array");
    const auto& cameras = doc["cameras"];
    for (std::size_t i = 0; i < cameras.size(); ++i)
        checkCamera(i, cameras[i]);
    return doc;
}

} // namespace tavelo
