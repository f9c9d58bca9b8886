#include "profiles/IniDocument.h"

#include "profiles/IniPlatform.h"
#include "profiles/TextEncoding.h"

#include <algorithm>
#include <limits>

namespace tavelo {

namespace {
constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view cutAtNul(std::string_view s) {
    const auto nul = s.find('\0');
    return nul == npos ? s : s.substr(0, nul);
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// Valid UTF-8 with CR and LF turned into spaces and NUL dropped.
std::string storable(std::string_view s) {
    std::string valid;
    if (text::isValidUtf8(s)) {
        valid.assign(s);
    } else {
        for (const char32_t cp : text::decodeUtf8(s))
            text::appendUtf8(valid, cp);
    }
    std::string out;
    out.reserve(valid.size());
    for (const char c : valid) {
        if (c == '\0')
            continue;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return out;
}

std::string_view dequote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string decodeText(std::string_view raw, IniEncoding enc) {
    switch (enc) {
    case IniEncoding::Utf16Le:
        return text::utf16leToUtf8(raw);
    case IniEncoding::Ansi:
        return iniplatform::ansiToUtf8(raw);
    case IniEncoding::Utf8:
    case IniEncoding::Utf8Bom:
        break;
    }
    if (text::isValidUtf8(raw))
        return std::string(raw);
    std::string out;
    for (const char32_t cp : text::decodeUtf8(raw))
        text::appendUtf8(out, cp);
    return out;
}

// What a line is, with its name and value as parts of its text.
struct LineFields {
    bool header = false;
    bool key = false;
    std::string_view name;
    std::string_view value;
};

LineFields classify(std::string_view lineText) {
    LineFields f;
    const std::string_view t = trim(lineText);
    if (t.empty() || t.front() == ';')
        return f;
    if (t.front() == '[') {
        f.header = true;
        std::string_view name = t.substr(1);
        const auto close = name.find(']');
        if (close != npos)
            name = name.substr(0, close);
        f.name = trim(cutAtNul(name));
        return f;
    }
    const auto eq = t.find('=');
    if (eq == npos)
        return f;
    f.key = true;
    f.name = trim(cutAtNul(t.substr(0, eq)));
    f.value = dequote(trim(cutAtNul(t.substr(eq + 1))));
    return f;
}

std::string_view lineEndText(std::uint8_t kind) {
    static constexpr std::string_view texts[] = {"", "\r\n", "\n", "\r"};
    return texts[kind];
}

// Offsets are 32 bits; no INI file of ours comes near this.
constexpr std::size_t kMaxParsedBytes = std::size_t{1} << 30;
} // namespace

std::string_view IniDocument::textOf(const Line& line) const {
    return std::string_view(m_text).substr(line.textBegin, line.textLength);
}

std::string_view IniDocument::nameOf(const Line& line) const {
    return textOf(line).substr(line.nameBegin, line.nameLength);
}

std::string_view IniDocument::valueOf(const Line& line) const {
    return textOf(line).substr(line.valueBegin, line.valueLength);
}

bool IniDocument::setText(Line& line, std::string_view lineText) {
    const LineFields f = classify(lineText);
    line.kind = f.header ? Kind::Header : f.key ? Kind::Key : Kind::Other;
    line.textBegin = static_cast<std::uint32_t>(m_text.size());
    line.textLength = static_cast<std::uint32_t>(lineText.size());
    line.nameBegin = f.name.empty() ? 0 : static_cast<std::uint32_t>(f.name.data() - lineText.data());
    line.nameLength = static_cast<std::uint32_t>(f.name.size());
    line.valueBegin = f.value.empty() ? 0 : static_cast<std::uint32_t>(f.value.data() - lineText.data());
    line.valueLength = static_cast<std::uint32_t>(f.value.size());
    m_text.append(lineText);
    return line.kind != Kind::Other;
}

IniDocument::IniDocument()
    : m_sourceEncoding(iniplatform::newFileEncoding()), m_encoding(iniplatform::newFileEncoding()) {}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    if (bytes.size() > kMaxParsedBytes)
        bytes = bytes.substr(0, kMaxParsedBytes);
    std::size_t unit = 1;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        doc.m_encoding = IniEncoding::Utf16Le;
        doc.m_bom.assign(bytes.substr(0, 2));
        unit = 2;
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.m_encoding = IniEncoding::Utf8Bom;
        doc.m_bom.assign(bytes.substr(0, 3));
    } else if (bytes.empty()) {
        doc.m_encoding = iniplatform::newFileEncoding();
    } else {
        doc.m_encoding = text::isValidUtf8(bytes) ? IniEncoding::Utf8 : IniEncoding::Ansi;
    }
    doc.m_sourceEncoding = doc.m_encoding;
    std::string_view body = bytes.substr(doc.m_bom.size());
    if (unit == 2 && body.size() % 2 != 0) {
        doc.m_trailing.assign(body.substr(body.size() - 1));
        body.remove_suffix(1);
    }
    doc.m_body.assign(body);
    body = doc.m_body;
    // The code unit at i, for CR / LF tests.
    auto unitAt = [&](std::size_t i) -> char {
        if (unit == 1)
            return body[i];
        return body[i + 1] == '\0' ? body[i] : '\x7F';
    };
    bool inSection = false; // keys before the first header are never found
    auto addLine = [&](std::size_t begin, std::size_t length, std::size_t end, LineEnd lineEnd) {
        const std::string_view raw = body.substr(begin, length);
        std::string decoded;
        std::string_view lineText = raw;
        if (doc.m_encoding != IniEncoding::Utf8) { // a whole UTF-8 file was checked above
            decoded = decodeText(raw, doc.m_encoding);
            lineText = decoded;
        }
        const LineFields f = classify(lineText);
        if (f.header)
            inSection = true;
        if (!f.header && !(f.key && inSection))
            return;
        Line line;
        line.begin = static_cast<std::uint32_t>(begin);
        line.rawLength = static_cast<std::uint32_t>(length);
        line.end = static_cast<std::uint32_t>(end);
        line.lineEnd = lineEnd;
        doc.setText(line, lineText);
        doc.m_lines.push_back(line);
    };
    std::size_t start = 0;
    std::size_t i = 0;
    const std::size_t n = body.size();
    while (i < n) {
        const char c = unitAt(i);
        if (c != '\r' && c != '\n') {
            i += unit;
            continue;
        }
        const std::size_t length = i - start;
        LineEnd lineEnd;
        if (c == '\r' && i + unit < n && unitAt(i + unit) == '\n') {
            lineEnd = LineEnd::CrLf;
            i += 2 * unit;
        } else {
            lineEnd = c == '\r' ? LineEnd::Cr : LineEnd::Lf;
            i += unit;
        }
        if (doc.m_firstLineEnd == LineEnd::None)
            doc.m_firstLineEnd = lineEnd;
        addLine(start, length, i, lineEnd);
        start = i;
    }
    if (start < n) {
        doc.m_bodyEndsLine = false;
        addLine(start, n - start, n, LineEnd::None);
    }
    return doc;
}

std::string IniDocument::encode(std::string_view s) const {
    switch (m_encoding) {
    case IniEncoding::Utf16Le:
        return text::utf8ToUtf16le(s);
    case IniEncoding::Ansi:
        return iniplatform::utf8ToAnsi(s).value_or(std::string());
    case IniEncoding::Utf8:
    case IniEncoding::Utf8Bom:
        break;
    }
    return std::string(s);
}

void IniDocument::appendBody(std::string& out, std::size_t from, std::size_t to) const {
    if (from >= to)
        return;
    const std::string_view bytes = std::string_view(m_body).substr(from, to - from);
    if (m_encoding == m_sourceEncoding)
        out += bytes;
    else // the file took a wider encoding: every line keeps its text
        out += encode(decodeText(bytes, m_sourceEncoding));
    if (to == m_body.size())
        out += encode(lineEndText(static_cast<std::uint8_t>(m_bodyEndAdded)));
}

std::string IniDocument::serialize() const {
    std::string out = m_bom;
    out.reserve(m_body.size() + m_bom.size() + m_trailing.size() + 64);
    const bool widened = m_encoding != m_sourceEncoding;
    std::size_t pos = 0;
    for (const auto& line : m_lines) {
        appendBody(out, pos, line.begin);
        if (line.written || widened)
            out += encode(textOf(line));
        else
            out += std::string_view(m_body).substr(line.begin, line.rawLength);
        out += encode(lineEndText(static_cast<std::uint8_t>(line.lineEnd)));
        pos = std::max<std::size_t>(pos, line.end);
    }
    appendBody(out, pos, m_body.size());
    out += m_trailing;
    return out;
}

IniDocument::LineEnd IniDocument::newLineEnd() const {
    return m_firstLineEnd == LineEnd::None ? LineEnd::CrLf : m_firstLineEnd;
}

void IniDocument::prepareFor(const std::string& s) {
    if (m_encoding != IniEncoding::Ansi || iniplatform::utf8ToAnsi(s))
        return;
    // The code page cannot hold the new text: the whole file takes the
    // platform's wider encoding, every line keeping its text.
    widen();
}

void IniDocument::widen() {
    m_encoding = iniplatform::widerEncoding();
    if (m_encoding == IniEncoding::Utf16Le)
        m_bom = "\xFF\xFE";
}

void IniDocument::setLine(std::size_t index, const std::string& s) {
    prepareFor(s);
    Line& line = m_lines[index];
    line.written = true;
    setText(line, s);
    m_modified = true;
}

void IniDocument::insertLine(std::size_t index, std::uint32_t at, const std::string& s) {
    prepareFor(s);
    Line line;
    line.begin = at;
    line.end = at;
    line.written = true;
    line.lineEnd = newLineEnd();
    setText(line, s);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), line);
    m_modified = true;
}

void IniDocument::endLine(std::size_t index) {
    if (m_lines[index].lineEnd == LineEnd::None) {
        m_lines[index].lineEnd = newLineEnd();
        m_modified = true;
    }
}

void IniDocument::endLastLine() {
    if (!m_lines.empty() && m_lines.back().end == m_body.size()) {
        endLine(m_lines.size() - 1);
        return;
    }
    if (!m_bodyEndsLine && m_bodyEndAdded == LineEnd::None) {
        m_bodyEndAdded = newLineEnd();
        m_modified = true;
    }
}

std::string IniDocument::safeSectionName(std::string_view name) {
    std::string s = storable(name);
    for (char& c : s)
        if (c == ']')
            c = ')';
    return std::string(trim(s));
}

std::string IniDocument::safeKeyName(std::string_view name) {
    std::string s = storable(name);
    for (char& c : s)
        if (c == '=')
            c = '-';
    s = std::string(trim(s));
    if (!s.empty() && (s.front() == ';' || s.front() == '['))
        s.front() = '_';
    return s;
}

namespace {
// White space some INI readers trim beyond ours: ^Z and the Unicode spaces.
bool isWideBlank(char32_t cp) {
    return cp == 0x1A || cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
           cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}
} // namespace

std::string IniDocument::valueText(std::string_view value) {
    std::string v = storable(value);
    if (v.empty())
        return v;
    const std::u32string cps = text::decodeUtf8(v);
    const bool edgeBlank =
        isBlank(v.front()) || isBlank(v.back()) || isWideBlank(cps.front()) || isWideBlank(cps.back());
    const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    if (edgeBlank || quoted)
        return '"' + v + '"';
    return v;
}

std::size_t IniDocument::findSection(const std::string& name) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Header && sameName(nameOf(m_lines[i]), name))
            return i;
    return npos;
}

std::size_t IniDocument::findKey(std::size_t header, const std::string& key, std::size_t* lastKey) const {
    std::size_t found = npos;
    std::size_t last = header;
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        if (line.kind == Kind::Header)
            break;
        if (line.kind != Kind::Key)
            continue;
        last = i;
        if (found == npos && sameName(nameOf(line), key)) {
            found = i;
            if (!lastKey)
                break;
        }
    }
    if (lastKey)
        *lastKey = last;
    return found;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto header = findSection(safeSectionName(section));
    if (header == npos)
        return std::nullopt;
    const auto k = findKey(header, safeKeyName(key), nullptr);
    if (k == npos)
        return std::nullopt;
    return std::string(valueOf(m_lines[k]));
}

bool IniDocument::sectionExists(std::string_view section) const {
    return findSection(safeSectionName(section)) != npos;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    const auto header = findSection(safeSectionName(section));
    if (header == npos)
        return out;
    for (std::size_t i = header + 1; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        if (line.kind == Kind::Header)
            break;
        if (line.kind == Kind::Key)
            out.emplace_back(nameOf(line));
    }
    return out;
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> out;
    for (const auto& line : m_lines)
        if (line.kind == Kind::Header)
            out.emplace_back(nameOf(line));
    return out;
}

std::string IniDocument::readString(std::string_view section, std::string_view key, std::string_view def) const {
    auto v = value(section, key);
    return v ? std::move(*v) : std::string(def);
}

std::optional<std::int32_t> IniDocument::parseInteger(std::string_view s) {
    // TIniFile.readInteger turns a leading "0x" into "$" first.
    std::string text(s);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    std::uint64_t acc = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        acc = acc * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (acc > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // Up to 32 bits, two's complement; a sign negates the result.
        auto bits = static_cast<std::uint32_t>(acc);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (negative) {
        if (acc > 2147483648ull)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(acc));
    }
    if (acc > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(acc);
}

std::int32_t IniDocument::readInteger(std::string_view section, std::string_view key, std::int32_t def) const {
    const auto v = value(section, key);
    if (!v)
        return def;
    return parseInteger(*v).value_or(def);
}

bool IniDocument::readBool(std::string_view section, std::string_view key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniDocument::writeString(std::string_view section, std::string_view key, std::string_view value) {
    writeLines(section, key, value);
    keepAnsiDecodable();
}

void IniDocument::keepAnsiDecodable() {
    if (m_encoding != IniEncoding::Ansi || !m_modified)
        return;
    // A Windows-1252 file is told apart by bytes that are not valid UTF-8.
    // When a write replaced the last of them, the rest would read as UTF-8
    // next time; the file becomes UTF-8 as a whole instead, every line
    // keeping its text.
    const std::string bytes = serialize();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii || !text::isValidUtf8(bytes))
        return;
    widen();
}

void IniDocument::writeLines(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sec = safeSectionName(section);
    const std::string k = safeKeyName(key);
    const std::string v = valueText(value);
    const auto header = findSection(sec);
    if (header == npos) {
        // A new section at the end, with a line break first when the file
        // does not end with one (also a file holding only a BOM).
        const auto end = static_cast<std::uint32_t>(m_body.size());
        if (!m_body.empty() || !m_lines.empty())
            endLastLine();
        else if (!m_bom.empty())
            insertLine(0, end, std::string());
        m_trailing.clear();
        insertLine(m_lines.size(), end, "[" + sec + "]");
        insertLine(m_lines.size(), end, k + "=" + v);
        return;
    }
    std::size_t lastKey = header;
    const auto existing = findKey(header, k, &lastKey);
    if (existing != npos) {
        const auto& line = m_lines[existing];
        if (valueOf(line) == storable(value) && line.lineEnd != LineEnd::None)
            return;                           // already reads so
        const std::string name(nameOf(line)); // the file's spelling
        setLine(existing, name + "=" + v);
        endLine(existing);
        return;
    }
    endLine(lastKey);
    insertLine(lastKey + 1, m_lines[lastKey].end, k + "=" + v);
}

void IniDocument::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
    writeString(section, key, std::to_string(value));
}

void IniDocument::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

} // namespace tavelo
