// Fuzzes the INI reader and writer on arbitrary file bytes. Besides crashes,
// hangs and sanitizer reports it checks the module's promises:
// - an unchanged document writes back byte for byte;
// - a written value reads back, under the same names, as it would from a
//   fresh file;
// - a write changes no other key's value (no name or value can inject lines).

#include "profiles/IniDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using tavelo::IniDocument;

namespace {

void check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "ini_fuzz: broken promise: %s\n", what);
    std::abort();
}

// Cuts the name and value to write from the end of the input: three fields
// separated by 0x01, taken from the last 64 bytes.
struct Write {
    std::string section, key, value;
};

Write takeWrite(std::string_view& data) {
    Write w{"Camera Settings", "Brightness", "12"};
    const std::size_t tail = std::min<std::size_t>(data.size(), 64);
    const std::string_view request = data.substr(data.size() - tail);
    const auto a = request.find('\x01');
    if (a == std::string_view::npos)
        return w;
    const auto b = request.find('\x01', a + 1);
    if (b == std::string_view::npos)
        return w;
    w.section = std::string(request.substr(a + 1, b - a - 1));
    const auto c = request.find('\x01', b + 1);
    w.key = std::string(request.substr(b + 1, c == std::string_view::npos ? std::string_view::npos : c - b - 1));
    if (c != std::string_view::npos)
        w.value = std::string(request.substr(c + 1));
    data = data.substr(0, data.size() - tail + a);
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const Write w = takeWrite(data);

    const IniDocument original = IniDocument::parse(data);
    check(original.serialize() == data, "an unchanged document writes back byte for byte");

    // Every key of every section as read before the write.
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& section : original.sections())
        for (const auto& key : original.keys(section))
            names.emplace_back(section, key);

    IniDocument edited = original;
    edited.writeString(w.section, w.key, w.value);
    edited.writeInteger(w.section, "Counter", -42);
    const IniDocument reread = IniDocument::parse(edited.serialize());

    // A probe that holds exactly the two keys written, to tell whether a
    // name means one of them.
    const IniDocument probe = IniDocument::parse("[" + IniDocument::safeSectionName(w.section) + "]\r\n" +
                                                 IniDocument::safeKeyName(w.key) + "=1\r\n");
    const bool keyIsCounter = probe.value(w.section, "Counter").has_value();

    IniDocument fresh;
    fresh.writeString(w.section, w.key, w.value);
    if (!keyIsCounter)
        check(reread.value(w.section, w.key) == fresh.value(w.section, w.key), "a written value reads back");
    check(reread.readInteger(w.section, "Counter", 0) == -42, "a written integer reads back");

    static const IniDocument counter = IniDocument::parse("[s]\r\nCounter=1\r\n");
    for (const auto& [section, key] : names) {
        const bool written = probe.value(section, key).has_value() ||
                             (probe.sectionExists(section) && counter.value("s", key).has_value());
        if (!written)
            check(reread.value(section, key) == original.value(section, key), "other keys keep their values");
    }

    // The integer reader takes any value.
    (void)IniDocument::parseInteger(w.value);
    return 0;
}
