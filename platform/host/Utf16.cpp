/*
 * Converts between UTF-8 and UTF-16 one character at a time, with a char32_t in between.
 * utf8ToUtf16() reads through decode() and splits characters above U+FFFF into surrogate pairs;
 * utf16ToUtf8() joins pairs and writes through appendUtf8(). The `clean` flag starts true and is
 * only ever cleared, so one bad sequence makes the result false while the rest is still converted.
 */
#include "platform/host/Utf16.h"

#include <cstdint>

namespace zandor {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character at `in[i]`, advancing `i` past it. A bad sequence reads as U+FFFD and `i` stops at
// the first byte that does not belong to it, so the next character is not swallowed.
char32_t decode(std::string_view in, std::size_t& i, bool& clean) {
    // Needs `i` inside `in`. Stepping past the lead byte before any check guarantees that the
    // caller's loop moves on even when the byte is bad.
    const auto lead = static_cast<unsigned char>(in[i++]);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;   // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;    // overlong
        if (lead == 0xED) high = 0x9F;   // a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;    // overlong
        if (lead == 0xF4) high = 0x8F;   // past U+10FFFF
    } else {
        clean = false;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        if (i >= in.size()) {
            clean = false;
            return kReplacement;
        }
        const auto byte = static_cast<unsigned char>(in[i]);
        const bool fits = k == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
        // `i` stays on the misfit: 0xE2 followed by 0x41 yields U+FFFD, and the next call reads
        // the A.
        if (!fits) {
            clean = false;
            return kReplacement;
        }
        // Each further byte adds six bits: 0xC3 0xA9 starts with 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        value = (value << 6) | (byte & 0x3F);
        ++i;
    }
    return value;
}

// Does not check for surrogates; utf16ToUtf8() replaces unpaired ones before calling.
void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

bool utf8ToUtf16(std::string_view in, std::u16string& out) {
    out.clear();
    bool clean = true;
    for (std::size_t i = 0; i < in.size();) {
        const char32_t c = decode(in, i, clean);
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower
            // ten, 0x200, give 0xDE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return clean;
}

bool utf16ToUtf8(std::u16string_view in, std::string& out) {
    out.clear();
    bool clean = true;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t unit = in[i];
        char32_t c = unit;
        if (isHighSurrogate(unit) && i + 1 < in.size() && isLowSurrogate(in[i + 1])) {
            c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
            // The low half is used up here; otherwise the next round would take it for an unpaired
            // one.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            c = kReplacement;
            clean = false;
        }
        appendUtf8(c, out);
    }
    return clean;
}

}  // namespace zandor
