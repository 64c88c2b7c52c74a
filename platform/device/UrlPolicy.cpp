/*
 * Decides whether a URL may be opened and turns an accepted one into its browser form. checkUrl
 * tests the length, then the characters, then the rules of the scheme; the check helpers return an
 * empty string for a pass, and the first reason found ends the check. Later helpers lean on
 * earlier ones: the numeric host parsing expects the character and label checks to have passed.
 * browserUrlFor needs the kind checkUrl gave, while printableUrl takes any text.
 */
#include "platform/device/UrlPolicy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace zandor {
namespace {

// Matched in exactly this case, unlike the web schemes; browserUrlFor cuts the same prefixes off
// again by their length.
constexpr std::string_view kStoreApp = "market://details?id=";
constexpr std::string_view kStoreDeveloper = "market://dev?id=";

bool isAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool isAllowedCharacter(char c) {
    constexpr std::string_view kPunctuation = "-._~:/?#&=+,%";
    return isAsciiAlpha(c) || isDigit(c) || (c != '\0' && kPunctuation.find(c) != std::string_view::npos);
}

// Only text is folded to lower case, so prefix must already be lower case: a capital in it would
// never match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// "" when every character is allowed and every '%' starts a hex escape, else the reason.
std::string checkCharacters(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (!isAllowedCharacter(c)) {
            unsigned code = static_cast<unsigned char>(c);
            char shown[32];
            // A space, a control character or a byte beyond ASCII is shown by its code, so the
            // reason itself stays printable.
            if (code >= 0x21 && code < 0x7F)
                std::snprintf(shown, sizeof shown, "'%c'", c);
            else
                std::snprintf(shown, sizeof shown, "byte 0x%02X", code);
            return std::string("character ") + shown + " at " + std::to_string(i) + " is not allowed";
        }
        // Both hex digits must lie inside the URL: in "a%41" the '%' is at 1 and 1 + 2 is below
        // the size 4, while "a%4" has size 3 and is refused.
        if (c == '%' && (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])))
            return "'%' at " + std::to_string(i) + " does not start a hex escape";
    }
    return {};
}

std::string checkHost(std::string_view host) {
    if (host.empty()) return "no host";
    if (host.size() > 253) return "host name too long";
    std::size_t start = 0;
    // start may equal the size, which gives a trailing dot its own empty label: for "a." the
    // second round starts at 2 and refuses the host. When no dot is left, end is the size, so the
    // next start lies past it and the loop ends.
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string_view::npos) end = host.size();
        std::string_view label = host.substr(start, end - start);
        if (label.empty()) return "empty label in host";
        if (label.size() > 63) return "host label too long";
        for (char c : label)
            if (!isAsciiAlpha(c) && !isDigit(c) && c != '-')
                return "host holds a character that is not allowed";
        if (label.front() == '-' || label.back() == '-') return "host label starts or ends with '-'";
        start = end + 1;
    }
    return {};
}

bool equalsNoCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && startsWithNoCase(text, lower);
}

// One part of a numeric host as a browser reads it: "0x" hex, a leading "0" octal, else decimal.
std::optional<std::uint64_t> hostNumber(std::string_view part) {
    unsigned base = 10;
    if (startsWithNoCase(part, "0x")) {
        base = 16;
        part.remove_prefix(2);
    } else if (part.size() > 1 && part.front() == '0') {
        base = 8;
        part.remove_prefix(1);
    }
    std::uint64_t value = 0;
    for (char c : part) {
        // A character that is no digit at all gets the value base, so the one test below refuses
        // it together with digits too large for the base, such as the 9 in "09". The | 0x20 turns
        // a hex letter into lower case.
        unsigned digit = isDigit(c) ? static_cast<unsigned>(c - '0')
                         : isHex(c) ? static_cast<unsigned>((c | 0x20) - 'a' + 10)
                                    : base;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value fits 32 bits before the next multiplication and the
        // 64-bit result cannot wrap.
        if (value > 0xffffffffULL) return std::nullopt;
    }
    return value;
}

// Whether a label is written as a number, whatever its value: digits, or "0x" and hex digits.
bool looksNumeric(std::string_view part) {
    const bool hex = startsWithNoCase(part, "0x");
    if (hex)
        part.remove_prefix(2);
    else if (part.empty())
        return false;
    // A bare "0x" counts as a number too: all_of is true for an empty range, and hostNumber reads
    // the part as 0.
    return std::all_of(part.begin(), part.end(), hex ? isHex : isDigit);
}

// Browsers read a host whose last label is a number as an IPv4 address, in one to four parts
// ("127.1", "0x7f.0.0.1" and "2130706433" are all 127.0.0.1), so it is read the same way here.
// Nullopt when the last label is no number: the host is a name.
std::optional<std::optional<std::uint32_t>> numericHost(std::string_view host) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t end = host.find('.', start);
        parts.push_back(host.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (!looksNumeric(parts.back())) return std::nullopt;
    // The outer optional says whether the host is numeric, the inner one whether it makes an
    // address. Returning invalid sets the outer and leaves the inner empty, so a malformed number
    // is refused and not taken for a name.
    const std::optional<std::uint32_t> invalid;
    const std::optional<std::uint64_t> last = hostNumber(parts.back());
    if (!last || parts.size() > 4) return invalid;
    std::uint64_t address = 0;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<std::uint64_t> byte = hostNumber(parts[i]);
        if (!byte || *byte > 255) return invalid;
        address = address << 8 | *byte;
    }
    // The last part fills all the bytes the earlier ones leave: 8 bits after three others, 32 bits
    // when it stands alone. "127.1" has two parts, so restBits is 24 and 127 << 24 | 1 gives
    // 0x7f000001, which is 127.0.0.1.
    const unsigned restBits = 8 * static_cast<unsigned>(5 - parts.size());
    if (*last >> restBits) return invalid;
    return std::optional<std::uint32_t>(static_cast<std::uint32_t>(address << restBits | *last));
}

// Why an IPv4 address is not one to send a player to: this machine, or a network of its own.
std::string checkPublicAddress(std::uint32_t address) {
    // A block of addresses: its lowest one, and how many leading bits all its members share.
    struct Range {
        std::uint32_t first;
        int bits;
        const char* what;
    };
    static constexpr Range kRanges[] = {
        {0x00000000, 8, "the null network"},      {0x0a000000, 8, "a private address"},
        {0x64400000, 10, "a shared address"},     {0x7f000000, 8, "a loopback address"},
        {0xa9fe0000, 16, "a link-local address"}, {0xac100000, 12, "a private address"},
        {0xc0a80000, 16, "a private address"},    {0xe0000000, 3, "a multicast or reserved address"},
    };
    for (const Range& range : kRanges)
        if ((address ^ range.first) >> (32 - range.bits) == 0) return std::string("host is ") + range.what;
    return {};
}

// Pages opened from the game go out to the internet, never to this machine or its network.
std::string checkPublicHost(std::string_view host) {
    if (std::optional<std::optional<std::uint32_t>> numeric = numericHost(host))
        return *numeric ? checkPublicAddress(**numeric) : "host is a number but not an IPv4 address";
    // The last label decides, so "game.localhost" is refused just like "localhost".
    const std::size_t lastDot = host.rfind('.');
    const std::string_view top = lastDot == std::string_view::npos ? host : host.substr(lastDot + 1);
    if (equalsNoCase(top, "localhost") || equalsNoCase(host, "ip6-localhost") || equalsNoCase(host, "ip6-loopback"))
        return "host names this machine";
    return {};
}

std::string checkWeb(std::string_view url) {
    // The caller has already matched the scheme, so "://" is present and the find cannot fail.
    std::size_t schemeEnd = url.find("://");
    std::string_view rest = url.substr(schemeEnd + 3);
    // With no path, query or fragment this is npos, and substr then takes the whole rest as the
    // authority.
    std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view host = authority;
    if (std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        std::string_view port = authority.substr(colon + 1);
        // At most five digits keep value at 99999 or below, so the sum cannot overflow before the
        // range test.
        if (port.empty() || port.size() > 5) return "bad port";
        unsigned value = 0;
        for (char c : port) {
            if (!isDigit(c)) return "bad port";
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value < 1 || value > 65535) return "bad port";
    }
    if (std::string bad = checkHost(host); !bad.empty()) return bad;
    return checkPublicHost(host);
}

std::string checkApplicationId(std::string_view id) {
    return isApplicationIdentifier(id) ? std::string() : "not an application identifier";
}

std::string checkDeveloperId(std::string_view id) {
    if (id.empty() || id.size() > 128) return "bad developer id";
    // checkCharacters has already made sure that each '%' starts a hex escape, so here it is
    // enough to let it through.
    for (char c : id)
        if (!isAsciiAlpha(c) && !isDigit(c) && c != '.' && c != '_' && c != '-' && c != '+' && c != '%')
            return "bad developer id";
    return {};
}

// The kind is only filled in; Web says nothing about the refused URL, which may have any scheme.
UrlVerdict refuse(std::string reason) { return {false, UrlKind::Web, std::move(reason)}; }

}  // namespace

UrlVerdict checkUrl(std::string_view url) {
    if (url.empty()) return refuse("empty URL");
    if (url.size() > kMaxUrlLength)
        return refuse("longer than " + std::to_string(kMaxUrlLength) + " characters");
    const bool web = startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
    // Tested before the characters, because '[' would be refused there with a less helpful reason.
    if (web && url.substr(url.find("://") + 3).starts_with('['))
        return refuse("host is an IPv6 address; only names and public IPv4 addresses are opened");
    if (std::string bad = checkCharacters(url); !bad.empty()) return refuse(bad);

    if (web) {
        std::string bad = checkWeb(url);
        if (!bad.empty()) return refuse(bad);
        return {true, UrlKind::Web, {}};
    }
    if (url.starts_with(kStoreApp)) {
        std::string bad = checkApplicationId(url.substr(kStoreApp.size()));
        if (!bad.empty()) return refuse(bad);
        return {true, UrlKind::StoreApp, {}};
    }
    if (url.starts_with(kStoreDeveloper)) {
        std::string bad = checkDeveloperId(url.substr(kStoreDeveloper.size()));
        if (!bad.empty()) return refuse(bad);
        return {true, UrlKind::StoreDeveloper, {}};
    }
    // Reached when neither store prefix matched, so another page or a capital in "details" ends up
    // here.
    if (url.starts_with("market://")) return refuse("store URL of a form the game does not use");
    return refuse("scheme is not http, https or market");
}

bool isApplicationIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    int parts = 0;
    std::size_t start = 0;
    while (start <= id.size()) {
        std::size_t end = id.find('.', start);
        if (end == std::string_view::npos) end = id.size();
        std::string_view part = id.substr(start, end - start);
        // The empty test must come first, since front() on an empty view is undefined.
        if (part.empty() || !isAsciiAlpha(part.front())) return false;
        for (char c : part)
            if (!isAsciiAlpha(c) && !isDigit(c) && c != '_') return false;
        ++parts;
        start = end + 1;
    }
    // "game" has one part and is refused, "com.zandor.game" has three and passes.
    return parts >= 2;
}

// kind must be the one checkUrl gave for this same URL: the store cases cut off a fixed length
// without looking at the text, and substr throws when the URL is shorter than that.
std::string browserUrlFor(std::string_view allowedUrl, UrlKind kind) {
    switch (kind) {
        case UrlKind::StoreApp:
            return "https://play.google.com/store/apps/details?id=" +
                   std::string(allowedUrl.substr(kStoreApp.size()));
        case UrlKind::StoreDeveloper:
            return "https://play.google.com/store/apps/dev?id=" +
                   std::string(allowedUrl.substr(kStoreDeveloper.size()));
        case UrlKind::Web:
            break;
    }
    return std::string(allowedUrl);
}

std::string printableUrl(std::string_view url) {
    constexpr std::size_t kShown = 200;
    std::string out;
    // The limit counts bytes of the URL, not of the output: an escape such as \x1b takes four
    // characters, so 200 bytes can grow to 800 before the dots.
    for (std::size_t i = 0; i < url.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            // Doubled, so a backslash in the URL cannot be mistaken for the start of an escape
            // written here.
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (url.size() > kShown) out += "...";
    return out;
}

}  // namespace zandor
