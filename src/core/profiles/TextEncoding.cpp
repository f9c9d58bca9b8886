/*
 * Converts text between UTF-8, Windows-1252 and UTF-16 LE, one code point at a time. Every
 * function that reads UTF-8 goes through nextUtf8 and differs in its answer to an invalid byte:
 * isValidUtf8 and utf8ToCp1252 give up, while decodeUtf8 and utf8ToUtf16le put kReplacement in its
 * place. The conversions to UTF-8 share appendUtf8. Bytes are cast to unsigned char before they
 * are compared or shifted, because plain char may be signed.
 */
#include "profiles/TextEncoding.h"

#include <array>

namespace tavelo::text {

namespace {
// 0x80..0x9F of Windows-1252; undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at pos; advances pos. Invalid sequences give
// nullopt and advance by one byte.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos) {
    // The caller must make sure that pos is inside s. Every path below moves pos by at least one,
    // which is what ends the callers' loops.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms of ASCII, and those above 0xF4
    // would go past U+10FFFF, so the ranges leave them out.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A sequence cut off by the end of the text skips only its lead byte, and the rest is looked
    // at again: a final E2 82 gives two invalid results.
    if (pos + static_cast<std::size_t>(len) > s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with cp 2, becomes 0x82 and ends
        // as 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Some overlong forms pass the byte checks: E0 80 80 gives 0, below the minimum of 0x800 for
    // three bytes. Surrogates are code units of UTF-16, not characters, and are refused too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += static_cast<std::size_t>(len);
    return cp;
}

// Low byte first: 0x20AC is written as AC 20.
void appendUtf16(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}
} // namespace

// Encodes cp without checking it, so callers must not pass surrogates or numbers above 0x10FFFF.
// U+00E9 takes the two-byte branch and gives C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size())
        if (!nextUtf8(bytes, pos))
            return false;
    return true;
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(nextUtf8(text, pos).value_or(kReplacement));
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else if (b < 0xA0)
            appendUtf8(out, kCp1252High[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto cp = nextUtf8(text, pos);
        if (!cp)
            return std::nullopt;
        // These code points have the same number in Windows-1252. The rest, including U+0080 to
        // U+009F, must be found in the table: U+20AC at index 0 becomes byte 0x80, U+0081 at index
        // 1 byte 0x81.
        if (*cp < 0x80 || (*cp >= 0xA0 && *cp <= 0xFF)) {
            out.push_back(static_cast<char>(*cp));
            continue;
        }
        bool found = false;
        for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
            if (kCp1252High[i] == *cp) {
                out.push_back(static_cast<char>(0x80 + i));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

std::string utf16leToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        // The test of i + 1 keeps a high surrogate in the last unit from reading past the end; it
        // is then treated as unpaired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate uses up one unit only, so the unit after it is still converted on
        // its own.
        appendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<char32_t>(u));
    }
    return out;
}

std::string utf8ToUtf16le(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = nextUtf8(text, pos).value_or(kReplacement);
        if (cp >= 0x10000) {
            // Without the offset the value fits in twenty bits: 0x1F600 leaves 0xF600, which
            // splits into D83D and DE00.
            const char32_t v = cp - 0x10000;
            appendUtf16(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            appendUtf16(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            appendUtf16(out, static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace tavelo::text
