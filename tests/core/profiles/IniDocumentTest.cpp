// The INI module's reading and writing rules, on files as Windows and people
// write them.

#include "profiles/IniDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavelo {
namespace {

using namespace std::string_literals;

// Writes each character as its low byte followed by a zero byte, which is correct UTF-16 LE for
// ASCII input only. Cases that need another character splice in its two bytes by hand, such as
// \xFC\x00 for ü.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading: one file, one lookup, one expected value (nullopt: not found).

struct ReadCase {
    const char* what;
    // Holds raw bytes. Cases with an embedded NUL need the s suffix, because conversion from a
    // plain literal would stop at the NUL.
    std::string file;
    std::string section;
    std::string key;
    // nullopt means that the key was not found, which differs from an empty string for a key with
    // no value.
    std::optional<std::string> expected;
};

// Prints the description in place of the file's bytes, which may be binary or, in one case, 70000
// characters long.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsWhatWindowsFinds) {
    const auto& c = GetParam();
    EXPECT_EQ(IniDocument::parse(c.file).value(c.section, c.key), c.expected) << c.what;
}

// Names match without regard to case for ASCII letters only, so "GRÖßE" does not find "Größe". A
// section name runs to the first "]" and a key to the first "=", so "x=a=b" reads "a=b". With
// duplicates the first section and the first key count, even if the wanted key exists only in the
// second section. Spaces around names and values are trimmed, then one matching pair of quotes is
// removed, which is how a value can keep edge spaces. A semicolon starts a comment only at the
// start of a line.
const ReadCase kReadCases[] = {
    {"CRLF file", "[s]\r\na=1\r\nb=2\r\n", "s", "b", "2"},
    {"LF file", "[s]\na=1\nb=2\n", "s", "b", "2"},
    {"CR-only file", "[s]\ra=1\rb=2\r", "s", "b", "2"},
    {"no line end at the end", "[s]\r\nb=2", "s", "b", "2"},
    {"blank lines", "\r\n\r\n[s]\r\n\r\nb=2\r\n", "s", "b", "2"},
    {"section name case-insensitive", "[Camera Settings]\r\nx=1\r\n", "CAMERA settings", "x", "1"},
    {"key case-insensitive", "[s]\r\nBrightnessAUTO=1\r\n", "s", "brightnessauto", "1"},
    {"non-ASCII is compared exactly", "[Größe]\r\nx=1\r\n", "GRÖßE", "x", std::nullopt},
    {"non-ASCII exact match", "[Größe]\r\nx=1\r\n", "größe", "x", "1"},
    {"header trimmed inside", "[  s  ]\r\nx=1\r\n", "s", "x", "1"},
    {"indented header and key", "   [s]\r\n\tx = 1 \r\n", "s", "x", "1"},
    {"text after ] ignored", "[s]trailing=1\r\nx=2\r\n", "s", "x", "2"},
    {"name ends at the first ]", "[a]b]\r\nx=1\r\n", "a", "x", "1"},
    {"missing ] tolerated", "[open\r\nx=1\r\n", "open", "x", "1"},
    {"quotes belong to the section name", "[\"QS\"]\r\nx=1\r\n", "\"QS\"", "x", "1"},
    {"; inside brackets is a name", "[;Semi]\r\nx=1\r\n", ";Semi", "x", "1"},
    {"empty section name", "[]\r\nx=1\r\n", "", "x", "1"},
    {"keys before the first header are unreachable", "x=1\r\n[s]\r\n", "", "x", std::nullopt},
    {"first of duplicate sections", "[s]\r\nx=1\r\n[s]\r\ny=2\r\n", "s", "y", std::nullopt},
    {"first of duplicate keys", "[s]\r\nx=1\r\nx=2\r\n", "s", "x", "1"},
    {"first = splits", "[s]\r\nx=a=b\r\n", "s", "x", "a=b"},
    {"inner spaces kept", "[s]\r\nmy key = a  b \r\n", "s", "my key", "a  b"},
    {"comment line is no key", "[s]\r\n;x=1\r\n", "s", ";x", std::nullopt},
    {"no inline comments", "[s]\r\nreal=1 ; x\r\n", "s", "real", "1 ; x"},
    {"# is ordinary", "[s]\r\n#x=1\r\n", "s", "#x", "1"},
    {"line without = is no key", "[s]\r\nflag\r\n", "s", "flag", std::nullopt},
    {"empty key name", "[s]\r\n=value\r\n", "s", "", "value"},
    {"empty value", "[s]\r\nx=\r\n", "s", "x", ""},
    {"one pair of double quotes removed", "[s]\r\nx=  \"  x  \"  \r\n", "s", "x", "  x  "},
    {"one pair of single quotes removed", "[s]\r\nx='a'\r\n", "s", "x", "a"},
    {"\"\" reads empty", "[s]\r\nx=\"\"\r\n", "s", "x", ""},
    {"only the outer pair", "[s]\r\nx=\"\"in\"\"\r\n", "s", "x", "\"in\""},
    {"inner quotes", "[s]\r\nx=\"a\" and \"b\"\r\n", "s", "x", "a\" and \"b"},
    {"mismatched quotes stay", "[s]\r\nx=\"x'\r\n", "s", "x", "\"x'"},
    {"lone quote stays", "[s]\r\nx=\"\r\n", "s", "x", "\""},
    {"NUL ends a value", "[s]\r\nval=ab\0cd\r\n"s, "s", "val", "ab"},
    {"NUL ends a key name", "[s]\r\nk\0ey=1\r\n"s, "s", "k", "1"},
    {"key in a later section not found in the earlier", "[a]\r\n[b]\r\nx=1\r\n", "a", "x", std::nullopt},
    {"lookup arguments lose their edge spaces", "[s]\r\nx=1\r\n", " s ", " x ", "1"},
    {"UTF-8 BOM, section on line 1", "\xEF\xBB\xBF[s]\r\nx=1\r\n", "s", "x", "1"},
    {"UTF-16 LE with BOM", "\xFF\xFE" + utf16("[Camera Settings]\r\nBrightness=200\r\n"), "camera settings",
     "Brightness", "200"},
    {"UTF-16 LE non-ASCII section", "\xFF\xFE" + utf16("[") + "\xFC\x00"s + utf16("ber]\r\nx=1\r\n"), "über", "x", "1"},
    {"UTF-16 LE with an odd trailing byte", "\xFF\xFE" + utf16("[s]\r\nx=1") + "\x41", "s", "x", "1"},
    {"ANSI file with a non-ASCII camera section", "[Kamera f\xFCr M\xFCller]\r\nAutoLoadProfile=desk\r\n",
     "Kamera für Müller", "AutoLoadProfile", "desk"},
    {"ANSI euro sign", "[s]\r\nx=\x80\r\n", "s", "x", "€"},
    {"UTF-8 without BOM", "[Камера]\r\nx=1\r\n", "Камера", "x", "1"},
    {"long value", "[s]\r\nx=" + std::string(70000, 'v') + "\r\n", "s", "x", std::string(70000, 'v')},
};

// The last rows above cover encodings. A byte-order mark decides for UTF-8 or UTF-16 LE, and must
// not hide a section on the first line. Without one, bytes that are valid UTF-8 are read as such,
// and others as ANSI, where \x80 is the euro sign. Lookup arguments are always UTF-8, so "Kamera
// für Müller" finds a section stored with one byte for each ü. An odd last byte in UTF-16 is
// ignored.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, testing::ValuesIn(kReadCases));

// ---------------------------------------------------------------------------
// Integers and booleans: Delphi's StrToIntDef on the string read.

struct IntCase {
    const char* value; // as it stands after "x=" in the file
    std::int32_t expected;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.value;
}

class IniInteger : public testing::TestWithParam<IntCase> {};

// -77 is the default in this test and no case parses to it, so getting -77 always means that the
// text was rejected.
TEST_P(IniInteger, ReadsLikeStrToIntDef) {
    const auto& c = GetParam();
    const auto doc = IniDocument::parse("[s]\r\nx="s + c.value + "\r\n");
    EXPECT_EQ(doc.readInteger("s", "x", -77), c.expected) << "x=" << c.value;
}

// "$", "0x" and a bare "x" start a hexadecimal number, with an optional sign before them.
// Hexadecimal may use all 32 bits and wraps into the signed range: $FFFFFFFF is -1 and $80000000
// the lowest integer. Decimal may not, so 2147483648 is rejected. Rejection is total: "12abc"
// gives the default, not 12. The lowest integer is spelled -2147483647 - 1 because the literal
// 2147483648 does not fit an int.
const IntCase kIntCases[] = {
    {"12", 12},
    {" 12 ", 12},      // the line is trimmed before conversion
    {"\" 12 \"", -77}, // quotes keep the spaces, which StrToIntDef rejects
    {"\"12\"", 12},
    {"+1", 1},
    {"-0", 0},
    {"000123", 123},
    {"-6", -6},
    {"$1F", 31},
    {"0x1F", 31},
    {"0X1f", 31},
    {"x1F", 31},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"$80000000", -2147483647 - 1},
    {"$100000000", -77}, // more than 32 bits
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"2147483648", -77},
    {"-2147483649", -77},
    {"4294967297", -77},
    {"12abc", -77},
    {"1.5", -77},
    {"1e3", -77},
    {"+-1", -77},
    {"- 5", -77},
    {"0x", -77},
    {"$", -77},
    {"", -77},
    {"%101", -77},
    {"&17", -77},
    {"true", -77},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniInteger, testing::ValuesIn(kIntCases));

// The default is returned alike for a missing key and a missing section. The parameterized tests
// run under the prefix Cases/, so this plain test can use the same suite name.
TEST(IniInteger, MissingKeyGivesTheDefault) {
    const auto doc = IniDocument::parse("[s]\r\n");
    EXPECT_EQ(doc.readInteger("s", "x", 9999), 9999);
    EXPECT_EQ(doc.readInteger("t", "x", 50), 50);
}

// Two expected results, because text that is not an integer yields whichever default was passed. A
// row where they differ marks a rejected text.
struct BoolCase {
    const char* value;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
};

void PrintTo(const BoolCase& c, std::ostream* os) {
    *os << c.value;
}

class IniBool : public testing::TestWithParam<BoolCase> {};

// Reads as an integer first, so 2, -1 and 0x10 are all true, while words such as "true" and "yes"
// are not numbers and give the default.
TEST_P(IniBool, IsAnIntegerOtherThanZero) {
    const auto& c = GetParam();
    const auto doc = IniDocument::parse("[s]\r\nx="s + c.value + "\r\n");
    EXPECT_EQ(doc.readBool("s", "x", false), c.whenDefaultFalse) << c.value;
    EXPECT_EQ(doc.readBool("s", "x", true), c.whenDefaultTrue) << c.value;
}

const BoolCase kBoolCases[] = {
    {"1", true, true},    {"0", false, false},   {"2", true, true},    {"-1", true, true},
    {"0x10", true, true}, {"true", false, true}, {"yes", false, true}, {"", false, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniBool, testing::ValuesIn(kBoolCases));

// ---------------------------------------------------------------------------
// Writing: where lines go, and what stays.

struct WriteCase {
    const char* what;
    // Bytes of the file before the write; empty stands for a new file.
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    // The complete expected bytes, so lines, line ends and encoding that should stay untouched are
    // checked along with the edit.
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.what;
}

class IniWrite : public testing::TestWithParam<WriteCase> {};

// Parses, makes one write and serializes again, all in memory.
TEST_P(IniWrite, EditsLinesAsWindowsDoes) {
    const auto& c = GetParam();
    auto doc = IniDocument::parse(c.before);
    doc.writeString(c.section, c.key, c.value);
    EXPECT_EQ(doc.serialize(), c.after) << c.what;
}

// A new key goes after the section's last key line, or right after the header if there is none, so
// comments and blank lines below stay below. A replaced line is written afresh as key=value: the
// key keeps its spelling in the file but loses its indentation. Writing the value it already has
// leaves the line alone. Line ends follow the file's own style, and an unterminated last line is
// closed first. Values that would lose edge spaces or quotes when read are wrapped in one more
// pair of quotes.
const WriteCase kWriteCases[] = {
    {"new file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
    {"new section at the end, no blank line", "[a]\r\nx=1\r\n", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"line break first when the file lacks one", "[a]\r\nx=1", "b", "k", "v", "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"new key after the last key line, comment stays below", "[s]\r\na=1\r\n;x=\r\n[t]\r\n", "s", "z", "2",
     "[s]\r\na=1\r\nz=2\r\n;x=\r\n[t]\r\n"},
    {"trailing blank lines stay below the new key", "[s]\r\na=1\r\n\r\n[t]\r\n", "s", "z", "2",
     "[s]\r\na=1\r\nz=2\r\n\r\n[t]\r\n"},
    {"section without keys: right after the header", "[s]\r\n; note\r\n[t]\r\n", "S", "k", "v",
     "[s]\r\nk=v\r\n; note\r\n[t]\r\n"},
    {"new key in the first of duplicate sections", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b", "3",
     "[s]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n"},
    {"new key at the end of an unterminated last line", "[s]\r\na=1", "s", "b", "2", "[s]\r\na=1\r\nb=2\r\n"},
    {"replace in place keeps the key's spelling", "[S]\r\nBrightNess=1\r\nother=x\r\n", "s", "brightness", "200",
     "[S]\r\nBrightNess=200\r\nother=x\r\n"},
    {"replace only the first duplicate key", "[s]\r\nx=1\r\nx=2\r\n", "s", "x", "9", "[s]\r\nx=9\r\nx=2\r\n"},
    {"replaced line drops its indentation", "[s]\r\n  x = 1  \r\n", "s", "x", "5", "[s]\r\nx=5\r\n"},
    {"replaced last line gets a line end", "[s]\r\nx=1", "s", "x", "5", "[s]\r\nx=5\r\n"},
    {"same value: the line keeps its bytes", "[s]\r\n  x = 1  \r\n", "s", "x", "1", "[s]\r\n  x = 1  \r\n"},
    {"LF file gets LF lines", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"CR file gets CR lines", "[s]\ra=1\r", "s", "b", "2", "[s]\ra=1\rb=2\r"},
    {"empty value", "", "s", "k", "", "[s]\r\nk=\r\n"},
    {"value with edge spaces is quoted", "", "s", "k", "  x ", "[s]\r\nk=\"  x \"\r\n"},
    {"value with an edge no-break space is quoted", "", "s", "k", "x\u00A0", "[s]\r\nk=\"x\u00A0\"\r\n"},
    {"quoted value gets one more pair", "", "s", "k", "\"q\"", "[s]\r\nk=\"\"q\"\"\r\n"},
    {"line breaks in a value become spaces", "", "s", "k", "a\r\nb=c", "[s]\r\nk=a  b=c\r\n"},
    {"empty section name", "", "", "k", "v", "[]\r\nk=v\r\n"},
    {"section and key arguments lose edge spaces", "", " Sec ", " k ", "v", "[Sec]\r\nk=v\r\n"},
    {"keys before the first header are left alone", "x=1\r\n", "", "x", "2", "x=1\r\n[]\r\nx=2\r\n"},
    {"NUL preamble kept", "\0\0\r\n[s]\r\nx=1\r\n"s, "s", "x", "2", "\0\0\r\n[s]\r\nx=2\r\n"s},
    {"UTF-8 BOM kept", "\xEF\xBB\xBF[s]\r\nx=1\r\n", "s", "x", "2", "\xEF\xBB\xBF[s]\r\nx=2\r\n"},
    {"UTF-16 LE stays UTF-16 LE", "\xFF\xFE" + utf16("[s]\r\nx=1\r\n"), "s", "y", "2",
     "\xFF\xFE" + utf16("[s]\r\nx=1\r\ny=2\r\n")},
    {"UTF-16 LE file holding only the BOM", "\xFF\xFE", "s", "k", "v", "\xFF\xFE" + utf16("\r\n[s]\r\nk=v\r\n")},
    {"ANSI file stays ANSI for a Latin-1 value",
     "[K\xFC"
     "che]\r\nx=1\r\n",
     "küche", "x", "Müller",
     "[K\xFC"
     "che]\r\nx=M\xFCller\r\n"},
    {"ANSI file becomes UTF-8 for a character outside the code page",
     "[K\xFC"
     "che]\r\nx=1\r\n",
     "Küche", "y", "Камера",
     "[K\xC3\xBC"
     "che]\r\nx=1\r\ny=Камера\r\n"},
    {"ANSI file whose last non-UTF-8 bytes are replaced becomes UTF-8", "[s]\r\nx=\xFF\r\n[\xC3\xBC]\r\ny=1\r\n", "s",
     "x", "1", "[s]\r\nx=1\r\n[\xC3\x83\xC2\xBC]\r\ny=1\r\n"},
    {"ASCII file takes UTF-8", "[s]\r\n", "Камера", "x", "1", "[s]\r\n[Камера]\r\nx=1\r\n"},
};

// The last rows above check that a file keeps its encoding while it can. An ANSI file turns to
// UTF-8 when a value needs a character outside the code page. It also does so when the write
// removes the last byte that marked it as ANSI: with \xFF gone, the header bytes \xC3\xBC would
// read as a single ü next time, so their two ANSI characters are stored as UTF-8, giving
// \xC3\x83\xC2\xBC.
INSTANTIATE_TEST_SUITE_P(Cases, IniWrite, testing::ValuesIn(kWriteCases));

// Only the two written lines may differ. StartWithWindows loses its spaces, since a changed line
// is rebuilt, and the boolean is stored as 1. Brightness_Lock keeps its single LF although the
// other lines end in CRLF, and is found through a section name in different case.
TEST(IniWrite, RewriteKeepsCommentsUnknownKeysAndOtherLinesByteForByte) {
    const std::string before = "; Tavelo settings, edited by hand\r\n"
                               "[Tavelo-Settings]\r\n"
                               "  StartWithWindows = 0   \r\n"
                               "FutureOption=keep me\r\n"
                               "\r\n"
                               ";  a comment about the camera\r\n"
                               "[Logi C920]\r\n"
                               "Brightness_Lock=1\n" // a line end of its own
                               "Unknown=\"  quoted  \"\r\n";
    auto doc = IniDocument::parse(before);
    doc.writeBool("Tavelo-Settings", "StartWithWindows", true);
    doc.writeInteger("logi c920", "Brightness_Lock", 0);
    EXPECT_EQ(doc.serialize(), "; Tavelo settings, edited by hand\r\n"
                               "[Tavelo-Settings]\r\n"
                               "StartWithWindows=1\r\n"
                               "FutureOption=keep me\r\n"
                               "\r\n"
                               ";  a comment about the camera\r\n"
                               "[Logi C920]\r\n"
                               "Brightness_Lock=0\n"
                               "Unknown=\"  quoted  \"\r\n");
}

// Writing the value already stored must not mark the document as modified; a different one must.
TEST(IniWrite, UnchangedDocumentIsNotModified) {
    auto doc = IniDocument::parse("[s]\r\nx=1\r\n");
    doc.writeInteger("s", "x", 1);
    EXPECT_FALSE(doc.modified());
    doc.writeInteger("s", "x", 2);
    EXPECT_TRUE(doc.modified());
}

// ---------------------------------------------------------------------------
// Safe forms: names and values from devices and users never break the file.

struct SafeCase {
    const char* what;
    std::string section;
    std::string key;
    std::string value;
};

void PrintTo(const SafeCase& c, std::ostream* os) {
    *os << c.what;
}

class IniSafe : public testing::TestWithParam<SafeCase> {};

// Writes one hostile name or value into a small file, parses the result again and checks three
// things: the entry is found under the original name, the two existing keys are intact, and the
// file has grown by no more than one section and one key.
TEST_P(IniSafe, WritesOneKeyThatReadsBackAndNothingElse) {
    const auto& c = GetParam();
    // Hotkeys/key1 and Other/x are the markers that the texts in the table try to overwrite or
    // duplicate.
    const std::string before = "[Hotkeys]\r\nkey1=a\r\n[Other]\r\nx=1\r\n";
    auto doc = IniDocument::parse(before);
    doc.writeString(c.section, c.key, c.value);
    const auto written = doc.serialize();
    const auto again = IniDocument::parse(written);

    // The name is found again and the value comes back (line breaks as
    // spaces, NUL dropped).
    std::string expected;
    for (const char ch : c.value)
        if (ch != '\0')
            expected.push_back(ch == '\r' || ch == '\n' ? ' ' : ch);
    // Looks up with the unaltered names, so reading has to turn them into the same safe form as
    // writing did.
    EXPECT_EQ(again.value(c.section, c.key), expected) << c.what << "\n" << written;
    // Everything else reads as before: no new sections, no keys changed.
    auto isTarget = [&](const char* section, const char* key) {
        // Compares the safe forms, so a row that really writes to a marker, such as the one
        // replacing Other/x, is excused from the check that this marker is unchanged.
        return IniDocument::safeSectionName(c.section) == section && IniDocument::safeKeyName(c.key) == key;
    };
    if (!isTarget("Hotkeys", "key1")) {
        EXPECT_EQ(again.value("Hotkeys", "key1"), "a") << c.what;
    }
    if (!isTarget("Other", "x")) {
        EXPECT_EQ(again.value("Other", "x"), "1") << c.what;
    }
    const auto sections = again.sections();
    // Two sections exist from the start, and a write may add one.
    EXPECT_LE(sections.size(), 3u) << c.what << "\n" << written;
    // The key count of the target section grows by one, or stays the same when the key was there
    // before.
    EXPECT_EQ(again.keys(c.section).size(), IniDocument::parse(before).keys(c.section).size() +
                                                (IniDocument::parse(before).value(c.section, c.key) ? 0 : 1))
        << c.what;
    // Every line we wrote is whole: one line per header or key.
    std::size_t lines = 0;
    for (const char ch : written)
        lines += ch == '\n';
    // The starting file has four lines; a new header and a new key bring it to six at most. A line
    // break slipping through from a name or value would exceed that or upset the checks above.
    EXPECT_LE(lines, 6u) << c.what << "\n" << written;
}

// Several rows carry a complete fake section and key after a line break; written as they stand,
// they would redefine key1. The NUL rows need the s suffix to keep the text after the NUL. A NUL
// would end the value when read, so it is dropped on writing and "ab\0cd" comes back as "abcd".
const SafeCase kSafeCases[] = {
    {"line break in a value", "Other", "y", "a\r\nx=2\r\n[Hotkeys]\r\nkey1=evil"},
    {"line break in a section name", "Cam\r\n[Hotkeys]\r\nkey1", "AutoLoadProfile", "p"},
    {"] in a section name", "Cam]\r\nkey1=evil", "AutoLoadProfile", "p"},
    {"] alone in a section name", "HD Cam [v2] (USB]", "AutoLoadProfile", "p"},
    {"line break in a key name", "Other", "y\r\n[Hotkeys]\r\nkey1", "evil"},
    {"= in a key name", "Other", "x=2", "evil"},
    {"key name starting with ;", "Other", ";hidden", "v"},
    {"key name starting with [", "Other", "[Hotkeys]", "v"},
    {"NUL in a value", "Other", "y", "ab\0cd"s},
    {"NUL in a section name", "Ca\0m"s, "k", "v"},
    {"lone CR and LF", "Other", "y", "a\rb\nc"},
    {"value with edge spaces", "Other", "y", "  padded  "},
    {"value with edge tab", "Other", "y", "\tpadded"},
    {"value with an edge no-break space", "Other", "y", "padded\u00A0"},
    {"value in double quotes", "Other", "y", "\"quoted\""},
    {"value in single quotes", "Other", "y", "'quoted'"},
    {"value of two quotes", "Other", "y", "\"\""},
    {"value starting with ;", "Other", "y", "; not a comment"},
    {"value with =", "Other", "y", "a=b"},
    {"replace existing with a line break", "Other", "x", "5\r\n[Hotkeys]\r\nkey1=evil"},
};

INSTANTIATE_TEST_SUITE_P(Cases, IniSafe, testing::ValuesIn(kSafeCases));

TEST(IniSafe, InvalidUtf8InANameKeepsTheFileUtf8) {
    // A device name with stray bytes: stored with replacement characters, and
    // found again under the same bytes.
    IniDocument doc;
    // Stored raw, \xFF\xFE would make the whole file invalid as UTF-8. It would then be read as
    // ANSI, and the two bytes of ü would come back as two characters.
    doc.writeString("Cam \xFF\xFE", "k", "ü");
    const auto again = IniDocument::parse(doc.serialize());
    EXPECT_EQ(again.encoding(), IniEncoding::Utf8);
    EXPECT_EQ(again.value("Cam \xFF\xFE", "k"), "ü");
}

// A "]" would end the section name early, so it is stored as ")", while "[" does no harm and
// stays. "HD Cam [v2] (USB]" becomes "HD Cam [v2) (USB)", and a lookup by the original name goes
// through the same change.
TEST(IniSafe, SectionNamesWithBracketsAreFoundAgain) {
    IniDocument doc;
    doc.writeString("HD Cam [v2] (USB]", "AutoLoadProfile", "desk");
    EXPECT_EQ(doc.serialize(), "[HD Cam [v2) (USB)]\r\nAutoLoadProfile=desk\r\n");
    EXPECT_EQ(IniDocument::parse(doc.serialize()).value("HD Cam [v2] (USB]", "AutoLoadProfile"), "desk");
}

} // namespace
} // namespace tavelo
