#pragma once

#include <string>
#include <string_view>

namespace zandor {

// Which URLs the game may hand to the system to open. The URL goes to the opener as one argument
// and never through a shell, but the desktop opener (xdg-open) is itself a shell script that
// passes it on to whatever handles it, so the allow-list is deliberately narrow:
//
//   http://host[:port][/path][?query][#fragment]   and https://...   (scheme in any case)
//       host: dot-separated labels of letters, digits and '-' (not at either end of a label),
//       port 1..65535; no user name part. The page must be out on the internet: no "localhost"
//       names, and no IPv4 address (read as browsers read numeric hosts, so "127.1" and
//       "2130706433" count) that is loopback, private, link-local, shared, 0/8, multicast or
//       reserved. IPv6 addresses are refused as a whole, ::1, fe80::/10 and fc00::/7 with them.
//   market://details?id=<application id>            an app's store page
//   market://dev?id=<developer id>                  a developer's store page
//
// Everywhere: at most kMaxUrlLength characters, all of them printable ASCII from
//   A-Z a-z 0-9 - . _ ~ : / ? # & = + , %
// with '%' starting a two-digit hex escape. Anything else (spaces, control characters, quotes,
// ; $ ` ( ) | < > \ * ! @ [ ] { } ^, characters beyond ASCII) must arrive percent-encoded, or the
// URL is refused. Other schemes (file:, javascript:, intent:, ftp:, data:) are refused.
enum class UrlKind { Web, StoreApp, StoreDeveloper };

struct UrlVerdict {
    bool allowed = false;
    UrlKind kind = UrlKind::Web;
    std::string reason;  // why it was refused; empty when allowed

    explicit operator bool() const { return allowed; }
};

inline constexpr std::size_t kMaxUrlLength = 2048;

UrlVerdict checkUrl(std::string_view url);

// An application identifier as the store knows it: two or more dot-separated parts, each a
// letter followed by letters, digits or '_' ("com.zandor.game"). [Limit: <= 255 characters]
bool isApplicationIdentifier(std::string_view id);

// What a desktop browser can open for an allowed URL: store pages become their web pages on
// play.google.com, web URLs stay as they are.
std::string browserUrlFor(std::string_view allowedUrl, UrlKind kind);

// The URL with control characters and everything beyond printable ASCII escaped (\n, \x1b),
// cut to 200 characters: safe to put in a log line.
std::string printableUrl(std::string_view url);

}  // namespace zandor
