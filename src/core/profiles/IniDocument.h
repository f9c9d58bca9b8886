#pragma once

// An INI file in memory, with the reading and writing rules of the Windows
// INI routines (behind a Delphi-style TIniFile), so that files Windows wrote
// read the same here and files written here read the same there:
//
// - Bytes: a UTF-16 LE BOM means UTF-16 LE; a UTF-8 BOM means UTF-8; without
//   a BOM, UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252.
// - Lines end at CR, LF or CRLF. A trimmed line starting with "[" is a section
//   header (the name ends at the first "]", or at the line's end); one starting
//   with ";" is a comment; otherwise the first "=" splits name and value. Keys
//   before the first header are unreachable. Only the first of duplicate
//   sections or keys counts.
// - Names match with ASCII letters folded; other characters compare exactly.
// - Values are trimmed and one pair of matching quotes (" or ') is removed.
// - Writing edits lines: every line not written keeps its bytes; a replaced
//   value keeps the key's spelling; a new key goes after the last key line of
//   its section; a new section goes at the end of the file. New lines use the
//   file's line ends (CRLF for a new file) and its encoding (a new file and a
//   code-page file that must hold a character outside the code page: see
//   IniPlatform.h).
// - Names and values that the format cannot hold are made safe, the same way
//   on reading and writing so that a name is always found again: CR and LF
//   become a space, NUL is dropped, edge spaces of names are removed, "]" in a
//   section name becomes ")", "=" in a key name becomes "-" and a key name
//   starting with ";" or "[" gets "_" in its place. A value that would not
//   read back unchanged (edge white space, or enclosed in matching quotes) is
//   written inside one extra pair of double quotes.
// - Nothing is ever removed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

enum class IniEncoding { Utf8, Utf8Bom, Utf16Le, Ansi };

class IniDocument {
public:
    // An empty document (a file that does not exist yet), in the platform's
    // encoding for new files (see IniPlatform.h).
    IniDocument();
    // Parses the bytes of a file; never fails.
    static IniDocument parse(std::string_view bytes);
    // The bytes of the file; lines that were not written keep their bytes.
    std::string serialize() const;

    // True once a write changed the text.
    bool modified() const { return m_modified; }
    // After the text was saved: modified() is false until the next change.
    void markSaved() { m_modified = false; }
    IniEncoding encoding() const { return m_encoding; }

    // The value of a key (trimmed, one pair of quotes removed); nullopt when
    // the section or key is missing. Strings are UTF-8.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool sectionExists(std::string_view section) const;
    // Key names of the first matching section, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    // All section names in file order (duplicates included).
    std::vector<std::string> sections() const;

    // TIniFile-style reads: every key with a default.
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // Delphi's StrToIntDef on the value: optional sign, decimal digits, or hex
    // after "$", "0x" or "x" (up to 32 bits, two's complement); anything else,
    // including a decimal number outside the 32-bit range, gives def.
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // readInteger(section, key, def ? 1 : 0) != 0.
    bool readBool(std::string_view section, std::string_view key, bool def) const;

    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" / "0"

    // The forms names take in the file (see above).
    static std::string safeSectionName(std::string_view name);
    static std::string safeKeyName(std::string_view name);
    // The text written after "=" for a value, before encoding.
    static std::string valueText(std::string_view value);
    // StrToIntDef on a string.
    static std::optional<std::int32_t> parseInteger(std::string_view text);

private:
    // The document keeps the file's bytes once and a small entry for each
    // line that a lookup or an edit needs: section headers, key lines (after
    // the first header) and lines written since. Every other line (blank,
    // comment, text without "=") exists only as bytes in the gaps between
    // entries.
    enum class Kind : std::uint8_t { Other, Header, Key };
    enum class LineEnd : std::uint8_t { None, CrLf, Lf, Cr };
    struct Line {
        // The line's place in the body (the file after the BOM): its bytes
        // are [begin, begin + rawLength), its line end in the file follows,
        // and the next line starts at end. A line written anew that was not
        // in the file has begin == end == the place it goes.
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::uint32_t rawLength = 0;
        // Decoded text (UTF-8) in m_text, and the name and value within it.
        std::uint32_t textBegin = 0;
        std::uint32_t textLength = 0;
        std::uint32_t nameBegin = 0; // relative to textBegin
        std::uint32_t nameLength = 0;
        std::uint32_t valueBegin = 0; // relative to textBegin
        std::uint32_t valueLength = 0;
        Kind kind = Kind::Other;
        LineEnd lineEnd = LineEnd::None;
        bool written = false; // the bytes are written anew from the text
    };
    std::string_view textOf(const Line& line) const;
    std::string_view nameOf(const Line& line) const;
    std::string_view valueOf(const Line& line) const;
    // Stores text in m_text and classifies it; false for a line that needs
    // no entry (blank, comment, no "=").
    bool setText(Line& line, std::string_view text);
    // Index of the first matching header line, or npos.
    std::size_t findSection(const std::string& name) const;
    // Index of the first matching key line within the section starting at
    // header, or npos; lastKey gets the index of the section's last key line
    // (or the header).
    std::size_t findKey(std::size_t header, const std::string& key, std::size_t* lastKey) const;
    std::string encode(std::string_view text) const;
    // Body bytes [from, to) as the current encoding writes them.
    void appendBody(std::string& out, std::size_t from, std::size_t to) const;
    LineEnd newLineEnd() const;
    // Makes sure the file's encoding can hold text (a Windows-1252 file
    // becomes UTF-8 otherwise).
    void prepareFor(const std::string& text);
    void setLine(std::size_t index, const std::string& text);
    // A new line at index, placed in the body at position at.
    void insertLine(std::size_t index, std::uint32_t at, const std::string& text);
    void endLine(std::size_t index);
    // Gives the file's last line a line end when it has none.
    void endLastLine();
    void writeLines(std::string_view section, std::string_view key, std::string_view value);
    void keepAnsiDecodable();
    // The whole file takes the platform's wider encoding (see IniPlatform.h).
    void widen();

    std::string m_bom;
    std::string m_body; // the file's bytes after the BOM, as read
    std::string m_text; // decoded text of the lines with an entry
    std::vector<Line> m_lines;
    std::string m_trailing;                           // bytes after the last full code unit (odd UTF-16 tail)
    IniEncoding m_sourceEncoding = IniEncoding::Utf8; // the encoding of m_body
    IniEncoding m_encoding = IniEncoding::Utf8;
    LineEnd m_firstLineEnd = LineEnd::None; // the file's first line end
    LineEnd m_bodyEndAdded = LineEnd::None; // given to a last body line that had none
    bool m_bodyEndsLine = true;             // the body is empty or ends with a line end
    bool m_modified = false;
};

} // namespace tavelo
