/*
 * Checks which URLs checkUrl lets through and what it says about those it refuses, using tables of
 * examples. A verdict acts as a bool, with a kind for an allowed URL and a reason for a refused
 * one. Further tests cover the steps around that decision: turning store URLs into web pages,
 * printing a refused URL on one line and recognising application identifiers. The last test starts
 * real processes and works in a temporary folder, to show that an argument reaches the program
 * unchanged.
 */
#include "platform/device/ProcessLauncher.h"
#include "platform/device/UrlPolicy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zandor {
namespace {

TEST(UrlPolicy, AllowsWebPagesAndTheStoreFormsTheGameUses) {
    struct Case {
        const char* url;
        UrlKind kind;
    };
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.zandor.game", UrlKind::Web},
        {"https://play.google.com/store/apps/developer?id=Zandor+Games", UrlKind::Web},
        {"http://example.com", UrlKind::Web},
        {"https://zandor.example:8443/privacy-policy.html?lang=en&v=2#top", UrlKind::Web},
        {"HTTPS://Example.COM/a%20b", UrlKind::Web},
        {"https://93.184.216.34/privacy", UrlKind::Web},
        {"https://8.8.8.8", UrlKind::Web},
        {"http://172.15.255.255/", UrlKind::Web},
        {"http://172.32.0.1/", UrlKind::Web},
        {"http://169.253.0.1/", UrlKind::Web},
        {"http://100.63.255.255/", UrlKind::Web},
        {"http://223.255.255.255/", UrlKind::Web},
        {"https://1.2.3.example.com/", UrlKind::Web},
        {"https://localhost.example.com/", UrlKind::Web},
        {"https://mylocalhost/", UrlKind::Web},
        {"market://details?id=com.zandor.game", UrlKind::StoreApp},
        {"market://dev?id=5700313618786177705", UrlKind::StoreDeveloper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlVerdict verdict = checkUrl(c.url);
        EXPECT_TRUE(verdict) << verdict.reason;
        EXPECT_EQ(verdict.kind, c.kind);
        EXPECT_TRUE(verdict.reason.empty());
    }
}

TEST(UrlPolicy, RefusesOtherSchemesBadHostsAndEveryShellCharacter) {
    struct Case {
        // A std::string, unlike a C string, can carry the zero byte that one case needs.
        std::string url;
        const char* reason;
    };
    // Each reason is a fragment that the verdict must contain. The case with the zero byte passes
    // its length, 23, because the string would otherwise end after "/a" and become an ordinary
    // URL. The market URL with ";reboot" expects the character to be blamed, not the identifier,
    // so the character check has to win. The last case is 20 bytes over the maximum, the length of
    // the prefix before the repeated letter.
    const std::vector<Case> cases = {
        {"", "empty"},
        {"file:///etc/passwd", "scheme"},
        {"javascript:alert(1)", "not allowed"},
        {"intent://details?id=com.zandor.game#Intent;end", "not allowed"},
        {"ftp://example.com/game.apk", "scheme"},
        {"--help", "scheme"},
        {"example.com", "scheme"},
        {"https://", "no host"},
        {"https:///privacy", "no host"},
        {"https://exa..mple.com", "empty label"},
        {"https://-bad.example.com", "'-'"},
        {"https://example.com:99999/", "bad port"},
        {"https://example.com:/", "bad port"},
        {"https://user@example.com/", "'@'"},
        {"https://example.com/;touch /tmp/owned", "';'"},
        {"https://example.com/$(touch /tmp/owned)", "'$'"},
        {"https://example.com/`touch /tmp/owned`", "'`'"},
        {"https://example.com/a b", "byte 0x20"},
        {"https://example.com/a\nb", "byte 0x0A"},
        {"https://example.com/\r", "byte 0x0D"},
        {std::string("https://example.com/a\0b", 23), "byte 0x00"},
        {"https://example.com/|cat", "'|'"},
        {"https://example.com/'quoted'", "'''"},
        {"https://example.com/\"quoted\"", "'\"'"},
        {"https://example.com/a>b", "'>'"},
        {"https://example.com/a\\b", "'\\'"},
        {"https://example.com/caf\xC3\xA9", "byte 0xC3"},
        {"https://example.com/%zz", "hex escape"},
        {"https://example.com/%4", "hex escape"},
        {"market://details?id=com.zandor.game&x=;reboot", "';'"},
        {"market://details?id=", "not an application identifier"},
        {"market://details?id=1abc.game", "not an application identifier"},
        {"market://details?id=com.zandor.game&referrer=x", "not an application identifier"},
        {"market://search?q=zandor", "form the game does not use"},
        {"https://example.com/" + std::string(kMaxUrlLength, 'a'), "longer than"},
    };
    for (const Case& c : cases) {
        // Some of these URLs hold control characters, so the trace shows the escaped form.
        SCOPED_TRACE(printableUrl(c.url));
        UrlVerdict verdict = checkUrl(c.url);
        EXPECT_FALSE(verdict);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    }
}

// Settings pages go out to the internet: a page on this machine or its network could reach what a
// browser there trusts. Numeric hosts are read as browsers read them.
TEST(UrlPolicy, RefusesHostsOnThisMachineOrItsNetwork) {
    struct Case {
        // A host, in some cases followed by a port; the loop puts the scheme and a path around it.
        const char* host;
        const char* reason;
    };
    // An IPv4 address may have fewer than four parts, the last one filling the bytes that remain,
    // and parts may be octal or hexadecimal. So 127.1, 0177.0.0.1 and 2130706433, which is 127 x
    // 16777216 + 1, all mean 127.0.0.1. The same reading explains the malformed ones: 09 is not
    // octal, 65536 does not fit the two bytes left after 1.2, and 99999999999 does not fit in 32
    // bits. A last label that is a number, as in example.0x10, makes the whole host count as an
    // address.
    const Case cases[] = {
        {"127.0.0.1", "loopback"},
        {"127.255.255.254", "loopback"},
        {"127.1", "loopback"},
        {"2130706433", "loopback"},
        {"0x7f.0.0.1", "loopback"},
        {"0177.0.0.1", "loopback"},
        {"0X7F000001", "loopback"},
        {"10.0.0.1", "private"},
        {"10.255.255.255", "private"},
        {"172.16.0.1", "private"},
        {"172.31.255.255", "private"},
        {"192.168.1.20", "private"},
        {"192.168.0.1:8080", "private"},
        {"169.254.169.254", "link-local"},
        {"0.0.0.0", "null network"},
        {"0", "null network"},
        {"100.64.0.1", "shared"},
        {"224.0.0.1", "multicast or reserved"},
        {"255.255.255.255", "multicast or reserved"},
        {"256.0.0.1", "not an IPv4 address"},
        {"1.2.3.4.5", "not an IPv4 address"},
        {"09.1.1.1", "not an IPv4 address"},
        {"1.2.65536", "not an IPv4 address"},
        {"99999999999", "not an IPv4 address"},
        {"example.0x10", "not an IPv4 address"},
        {"localhost", "this machine"},
        {"LocalHost:3000", "this machine"},
        {"app.localhost", "this machine"},
        {"ip6-localhost", "this machine"},
        {"ip6-loopback", "this machine"},
        {"[::1]", "IPv6"},
        {"[fe80::1]", "IPv6"},
        {"[febf::1]", "IPv6"},
        {"[fc00::1]", "IPv6"},
        {"[fd12:3456::1]:8080", "IPv6"},
        {"%6c%6fcalhost", "not allowed"},
    };
    for (const Case& c : cases) {
        const std::string url = std::string("http://") + c.host + "/settings";
        SCOPED_TRACE(url);
        UrlVerdict verdict = checkUrl(url);
        EXPECT_FALSE(verdict);
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
    }
}

TEST(UrlPolicy, StorePagesHaveWebPagesForTheDesktopBrowser) {
    // The caller passes the kind along with the URL. Both store forms keep their query and change
    // only what comes before it, while a web URL comes back untouched.
    EXPECT_EQ(browserUrlFor("market://details?id=com.zandor.game", UrlKind::StoreApp),
              "https://play.google.com/store/apps/details?id=com.zandor.game");
    EXPECT_EQ(browserUrlFor("market://dev?id=123", UrlKind::StoreDeveloper),
              "https://play.google.com/store/apps/dev?id=123");
    EXPECT_EQ(browserUrlFor("https://zandor.example/p", UrlKind::Web), "https://zandor.example/p");
}

TEST(UrlPolicy, RefusedUrlsAreShownOnOneSafeLine) {
    // The line feed and the escape byte become visible text, and a backslash is doubled so that it
    // can't be mistaken for the start of such an escape. Printable characters such as $ and the
    // parentheses stay as they are.
    EXPECT_EQ(printableUrl("https://x/\n$(id)\x1b[2J\\"), "https://x/\\n$(id)\\x1b[2J\\\\");
    // The cut comes at 200 characters and the dots are added after it, so the result is 203 long.
    EXPECT_EQ(printableUrl(std::string(300, 'a')), std::string(200, 'a') + "...");
}

TEST(ApplicationIdentifier, IsDotSeparatedPartsThatStartWithALetter) {
    // Capitals, digits and underscores are accepted after the first letter of a part, and two
    // parts are enough.
    for (const char* good : {"com.zandor.game", "com.Zandor_2.game", "a.b"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(isApplicationIdentifier(good));
    }
    // These fail for a single part, an empty part at the start, middle or end, a part that starts
    // with a digit, or a character outside letters, digits and underscores.
    for (const char* bad : {"", "zandor", "com..game", ".com.game", "com.game.", "com.2game",
                            "com.zandor-game", "com.zandor;reboot", "com.zandor game"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isApplicationIdentifier(bad));
    }
}

// The launcher gives every argument to the program as one argv element: `touch` must create
// exactly one file whose name is the whole argument, shell characters and all. Through a shell
// it would run the embedded commands and make the marker files instead.
TEST(ProcessLauncher, PassesEachArgumentVerbatimWithoutAShell) {
    // mkdtemp writes the generated name over the six X characters, so it needs a buffer that can
    // be changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "zandor-launch-XXXXXX").string();
    std::filesystem::path folder = mkdtemp(pattern.data());
    // The name has no slash, so the file system takes it as one file name, line feed included. A
    // shell would act on the separators and substitutions and create m1 to m5.
    const std::string name = "a;touch m1 $(touch m2) `touch m3` | touch m4 \n&& touch m5 'q' \"d\"";

    ProcessLauncher launcher;
    ProcessLauncher::Started started = launcher.start("touch", {(folder / name).string()});
    ASSERT_TRUE(started) << started.error;
    // touch runs as a separate process, so the folder may only be listed once it has ended.
    EXPECT_EQ(launcher.waitFor(started.pid), 0);

    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, std::vector<std::string>{name});
    std::filesystem::remove_all(folder);

    // A program that doesn't exist must be reported by start itself, with its name in the error,
    // and not later through an exit status.
    ProcessLauncher::Started missing = launcher.start("zandor-no-such-program", {"x"});
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("zandor-no-such-program"), std::string::npos);
}

}  // namespace
}  // namespace zandor
