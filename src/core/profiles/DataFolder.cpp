/*
 * Decides where settings and profiles live and works on the profile files there. The paths build
 * on each other: dataRoot() picks the base folder from the arguments, dataFolder() and
 * profileFolderFor() extend it, and profileFilePath() adds a profile name. Camera names go through
 * cleanName(), which keeps ASCII only, while cleanProfileName() also keeps letters of other
 * scripts and reports what it dropped. Listing and removal both accept the extension in any case,
 * so a listed name leads back to its file. Filesystem errors are taken as error codes and turned
 * into return values.
 */
#include "profiles/DataFolder.h"

#include "camera/CameraControl.h"
#include "profiles/PathText.h"
#include "profiles/PlatformFolders.h"
#include "profiles/TextEncoding.h"
#include "system/ProgramArgs.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace tavelo {

namespace {
bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// White space and control characters, for trimming: ASCII controls, space,
// DEL. Bytes of non-ASCII characters are neither; they are dropped later.
bool isTrimmed(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}

// text without the white space and control characters at its ends.
std::string_view trimmedName(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isTrimmed(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool endsWithProfileExtension(const std::string& name) {
    if (name.size() < kProfileExtension.size())
        return false;
    const auto tail = name.substr(name.size() - kProfileExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        // Only the capitals of the name are folded, which is enough as long as kProfileExtension
        // is lower case: "Desk.CCS" and "desk.ccs" both pass.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kProfileExtension[i])
            return false;
    }
    return true;
}
} // namespace

std::filesystem::path dataRoot() {
    const auto& args = programArgs();
    // Looks at two arguments at most, as readCommandLine() does, and accepts the switch anywhere
    // inside one, so "--appdata" works as well.
    for (std::size_t i = 0; i < args.size() && i < 2; ++i)
        if (args[i].find("-appdata") != std::string::npos || args[i].find("-zell") != std::string::npos)
            return userAppDataFolder();
    return userDocumentsFolder();
}

std::filesystem::path dataFolder() {
    return dataRoot() / kDataFolderName;
}

std::filesystem::path settingsPath() {
    return dataFolder() / kSettingsFileName;
}

bool ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result rests on this test rather than on create_directories(), which returns false for a
    // folder that exists already.
    return std::filesystem::is_directory(folder, ec);
}

bool ensureDataFolder() {
    return ensureFolder(dataFolder());
}

// The result holds only ASCII letters, digits and _, so it can't contain a separator or a dot and
// stays one folder level. "Cam 2+ (HD)" becomes "Cam_2__HD"; a name without usable characters
// becomes empty, which profileFolderFor() answers with the data folder itself.
std::string cleanName(std::string_view text) {
    std::string out;
    for (const char c : trimmedName(text)) {
        if (isAsciiAlnum(c))
            out.push_back(c);
        else if (c == ' ' || c == '_' || c == '+')
            out.push_back('_');
        // Everything else, including every byte of a non-ASCII character, is dropped.
    }
    return out;
}

// Works by exclusion: a code point from 0x80 up counts as a name character unless the table or the
// first test rules it out. The gaps between rows matter: 0xAA, 0xB5 and 0xBA are letters and fall
// between the Latin-1 rows.
bool isNameCharacter(char32_t cp) {
    struct Range {
        char32_t first, last;
    };
    // Blocks and code points that hold no letters or digits.
    static constexpr Range kLeftOut[] = {
        {0x0080, 0x00A9}, // C1 controls, no-break space, Latin-1 punctuation and symbols
        {0x00AB, 0x00B4},
        {0x00B6, 0x00B9},
        {0x00BB, 0x00BF},
        {0x00D7, 0x00D7},
        {0x00F7, 0x00F7},
        {0x037E, 0x037E},
        {0x0387, 0x0387}, // Greek question mark, ano teleia
        {0x055A, 0x055F},
        {0x0589, 0x058A}, // Armenian punctuation
        {0x05BE, 0x05BE},
        {0x05C0, 0x05C0},
        {0x05C3, 0x05C3}, // Hebrew punctuation
        {0x05C6, 0x05C6},
        {0x05F3, 0x05F4},
        {0x0600, 0x060F}, // Arabic signs and punctuation
        {0x061B, 0x061F},
        {0x066A, 0x066D},
        {0x06D4, 0x06D4},
        {0x0964, 0x0965}, // Devanagari danda
        {0x0E3F, 0x0E3F},
        {0x0E4F, 0x0E4F},
        {0x0E5A, 0x0E5B}, // Thai signs
        {0x10FB, 0x10FB},
        {0x1360, 0x1368}, // Georgian, Ethiopic punctuation
        {0x1680, 0x1680},
        {0x180E, 0x180E}, // Ogham space, Mongolian separator
        {0x2000, 0x2BFF}, // spaces, punctuation, super/subscripts, currency, letterlike, arrows, maths, shapes,
                          // dingbats
        {0x2E00, 0x2E7F}, // supplemental punctuation
        {0x3000, 0x3004},
        {0x3008, 0x3020},
        {0x3030, 0x3030},
        {0x303D, 0x303F}, // CJK punctuation
        {0x30FB, 0x30FB}, // Katakana middle dot
        {0xD800, 0xF8FF}, // surrogates, private use
        {0xFD3E, 0xFD3F},
        {0xFDD0, 0xFDEF}, // ornate parentheses, noncharacters
        {0xFE00, 0xFE6F}, // variation selectors, vertical, half marks, compatibility and small forms
        {0xFEFF, 0xFEFF}, // zero-width no-break space
        {0xFF01, 0xFF0F},
        {0xFF1A, 0xFF20},
        {0xFF3B, 0xFF40},
        {0xFF5B, 0xFF65},    // full-width punctuation
        {0xFFE0, 0xFFFF},    // full-width symbols, specials, replacement character
        {0x1F000, 0x1FBFF},  // game symbols, emoji, pictographs
        {0xE0000, 0x10FFFF}, // tags, variation selectors, private use
    };
    // ASCII gives false here, since cleanProfileName() judges letters and digits of that range
    // before asking. The mask catches the last two code points of each plane, such as 0x1FFFE and
    // 0x1FFFF, which are noncharacters.
    if (cp < 0x80 || cp > 0x10FFFF || (cp & 0xFFFE) == 0xFFFE)
        return false;
    for (const Range& range : kLeftOut)
        if (cp >= range.first && cp <= range.last)
            return false;
    return true;
}

namespace {
// How a left-out character is named in a message.
std::string droppedCharacterText(char32_t cp) {
    // Tested before the control ranges below, which contain several of these; otherwise a newline
    // would be reported as "U+000A".
    if (cp == '\n' || cp == '\r' || cp == 0x85 || cp == 0x2028 || cp == 0x2029)
        return "line break";
    if (cp == '\t')
        return "tab";
    if (cp == 0xFFFD)
        return "invalid UTF-8";
    // Characters that would be invisible or meaningless between quotes are named by number, for
    // example U+200B for a zero-width space.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE000 && cp <= 0xF8FF) ||
        (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0x2000 && cp <= 0x200F) || cp >= 0xE0000) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
        return text;
    }
    std::string quoted = "\"";
    text::appendUtf8(quoted, cp);
    return quoted + "\"";
}
} // namespace

CleanedProfileName cleanProfileName(std::string_view input) {
    CleanedProfileName cleaned;
    // Trimming comes first, so blanks and line breaks at the ends vanish without being reported; a
    // space inside the name becomes _.
    for (const char32_t cp : text::decodeUtf8(trimmedName(input))) {
        if (cp < 0x80 && isAsciiAlnum(static_cast<char>(cp))) {
            cleaned.name.push_back(static_cast<char>(cp));
        } else if (cp == ' ' || cp == '_' || cp == '+') {
            cleaned.name.push_back('_');
        } else if (isNameCharacter(cp)) {
            text::appendUtf8(cleaned.name, cp);
        } else {
            std::string dropped = droppedCharacterText(cp);
            // Each text is listed once, in order of first appearance: "a/b/c" gives the name "abc"
            // and a single entry for the slash.
            if (std::find(cleaned.dropped.begin(), cleaned.dropped.end(), dropped) == cleaned.dropped.end())
                cleaned.dropped.push_back(std::move(dropped));
        }
    }
    return cleaned;
}

bool isOneLineName(std::string_view name) {
    if (!text::isValidUtf8(name))
        return false;
    for (const char32_t cp : text::decodeUtf8(name))
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029)
            return false;
    return true;
}

namespace {
// The letter a name is sorted by: lower case, and the Latin-1 letters with
// accents as their base letter ("Äpfel" beside "apfel").
char32_t foldedCase(char32_t cp) {
    // Indexed by cp - 0xC0, so both rows must keep 32 entries. \x01 and \x02 only fill the places
    // of 0xD7 and 0xF7, the multiplication and division signs, which the test below leaves out.
    // 0xC4 has index 4 and gives "a".
    static constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo\x01ouuuuyts"  // U+00C0 to U+00DF
                                          "aaaaaaaceeeeiiiidnooooo\x02ouuuuyty"; // U+00E0 to U+00FF
    if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7)
        return static_cast<unsigned char>(kLatin1Base[cp - 0xC0]);
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0x391 && cp <= 0x3AB) || (cp >= 0x410 && cp <= 0x42F))
        return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    return cp;
}

bool isDigit(char32_t cp) {
    return cp >= '0' && cp <= '9';
}

// Negative, zero or positive as a sorts before, with or after b.
int compareNaturally(const std::u32string& a, const std::u32string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared as a whole, so "cam 2" sorts before "cam 10": the runs have
        // lengths 1 and 2. Nothing is converted to an integer, so long runs can't overflow.
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // By value: leading zeros aside, the longer run is the larger number.
            std::size_t startA = i;
            std::size_t startB = j;
            // Stops at the last digit, so "000" still counts as a single 0.
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            if (endA - startA != endB - startB)
                return endA - startA < endB - startB ? -1 : 1;
            const int digits = a.compare(startA, endA - startA, b, startB, endB - startB);
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        const char32_t x = foldedCase(a[i]);
        const char32_t y = foldedCase(b[j]);
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
} // namespace

bool profileNameLess(std::string_view a, std::string_view b) {
    const int order = compareNaturally(text::decodeUtf8(a), text::decodeUtf8(b));
    // Names that compare as equal, such as "Desk" and "desk" or "a01" and "a1", are put in byte
    // order. Two different names therefore never tie, and the sorted list doesn't depend on the
    // order in which the folder was read.
    return order != 0 ? order < 0 : a < b;
}

std::filesystem::path profileFolderFor(std::string_view friendlyName) {
    const std::string clean = cleanName(friendlyName);
    return clean.empty() ? dataFolder() : dataFolder() / clean;
}

std::filesystem::path profileFolder(const CameraControl& facade, CamIndex cam) {
    return profileFolderFor(facade.cameraIdentity(cam, CameraIdentity::FriendlyName));
}

std::optional<std::filesystem::path> profileFilePath(const std::filesystem::path& folder, std::string_view name) {
    // The explicit length 3 takes in the NUL, where a view of the plain literal would end.
    // Refusing separators keeps the file inside folder, and refusing NUL keeps the name from being
    // cut short by the system.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    auto file = folder / pathFromUtf8(std::string(name) + std::string(kProfileExtension));
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return file;
    // The listing takes the extension in any case: find the file it showed.
    std::filesystem::directory_iterator it(folder, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string found = utf8Of(it->path().filename());
        if (found.size() == name.size() + kProfileExtension.size() && found.compare(0, name.size(), name) == 0 &&
            endsWithProfileExtension(found))
            return it->path();
    }
    return file;
}

std::string profileNameOf(const std::filesystem::path& file) {
    return utf8Of(file.stem());
}

ProfileList listProfilesIn(const std::filesystem::path& folder) {
    ProfileList list;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        list.error = true;
        return list;
    }
    // A failed increment makes the iterator equal to end, so the loop stops and the check after it
    // sees ec; the names read until then stay in the list.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = utf8Of(it->path().filename());
        if (name.empty() || name.front() == '.' || !endsWithProfileExtension(name))
            continue;
        std::error_code statEc;
        if (!it->is_regular_file(statEc))
            continue;
        list.names.push_back(profileNameOf(it->path()));
    }
    if (ec)
        list.error = true;
    std::sort(list.names.begin(), list.names.end(),
              [](const std::string& a, const std::string& b) { return profileNameLess(a, b); });
    return list;
}

ProfileList listProfiles(const CameraControl& facade, CamIndex cam) {
    const auto folder = profileFolder(facade, cam);
    // Without this, a camera that has no folder yet would get a list marked as failed, since
    // opening a missing folder sets ec. If the folder can't be created, the listing reports that.
    ensureFolder(folder);
    return listProfilesIn(folder);
}

ProfileRemoval removeProfileIn(const std::filesystem::path& folder, std::string_view name) {
    const auto file = profileFilePath(folder, name);
    if (!file)
        return ProfileRemoval::Failed;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(*file, ec);
    if (!std::filesystem::exists(status))
        return ProfileRemoval::NotFound;
    // remove() would delete an empty folder, so folders are turned away first. For a link, the
    // link itself is removed and not its target.
    if (std::filesystem::is_directory(status))
        return ProfileRemoval::Failed;
    return std::filesystem::remove(*file, ec) && !ec ? ProfileRemoval::Removed : ProfileRemoval::Failed;
}

ProfileRemoval removeProfile(const CameraControl& facade, CamIndex cam, std::string_view name) {
    return removeProfileIn(profileFolder(facade, cam), name);
}

bool deleteProfileIn(const std::filesystem::path& folder, std::string_view name) {
    // A profile that wasn't there counts as deleted, since the outcome is the same.
    return removeProfileIn(folder, name) != ProfileRemoval::Failed;
}

bool deleteProfile(const CameraControl& facade, CamIndex cam, std::string_view name) {
    return deleteProfileIn(profileFolder(facade, cam), name);
}

} // namespace tavelo
