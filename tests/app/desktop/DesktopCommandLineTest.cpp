/*
 * Feeds argument lists to parseCommandLine and compares what comes back: the options when the
 * error is empty, and otherwise the exact wording of the error. The first test covers accepted
 * flags, the second a table of rejected ones. The messages are compared as whole strings, so a
 * change of wording in the parser has to be made here too.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

TEST(DesktopCommandLine, WindowSizeAndScreenshotAreRead) {
    ParsedCommandLine parsed = parseCommandLine(
        {"--window", "1024x600", "--screenshot-after", "2.5", "shots/level.png", "--scene", "ZandorGame"});
    ASSERT_EQ(parsed.error, "");
    // One --screenshot-after takes two values, 2.5 and the file, and --scene behind them must
    // still be read as a flag of its own.
    EXPECT_EQ(parsed.options.windowWidth, 1024);
    EXPECT_EQ(parsed.options.windowHeight, 600);
    EXPECT_EQ(parsed.options.screenshotAfter, 2.5);
    EXPECT_EQ(parsed.options.screenshotFile, "shots/level.png");
    EXPECT_EQ(parsed.options.scene, "ZandorGame");
    EXPECT_FALSE(parsed.options.headless);
    EXPECT_FALSE(parsed.options.shadows.has_value()) << "the renderer's default stands";
    // Shadows are an optional bool. An empty optional equals neither true nor false, so these two
    // lines also prove that the value was set.
    EXPECT_EQ(parseCommandLine({"--shadows", "on"}).options.shadows, true);
    EXPECT_EQ(parseCommandLine({"--shadows", "off"}).options.shadows, false);
}

TEST(DesktopCommandLine, BadWindowAndScreenshotFlagsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // A flag in the place of FILE counts as a missing value, so "2" followed by --headless gets
    // the needs-SECONDS-and-FILE message. In the place of SECONDS, "-1" is read as a number and
    // refused for its range.
    for (const Case& c : {
             Case{{"--window"}, "--window needs a value"},
             Case{{"--shadows"}, "--shadows needs a value"},
             Case{{"--shadows", "yes"}, "--shadows needs on or off, not 'yes'"},
             Case{{"--window", "big"}, "--window needs WIDTHxHEIGHT such as 1280x720, not 'big'"},
             Case{{"--window", "1280x"}, "--window needs WIDTHxHEIGHT such as 1280x720, not '1280x'"},
             Case{{"--window", "100x100"}, "--window needs a size from 320x240 to 7680x4320, not '100x100'"},
             Case{{"--screenshot-after", "2"}, "--screenshot-after needs SECONDS and FILE"},
             Case{{"--screenshot-after", "2", "--headless"}, "--screenshot-after needs SECONDS and FILE"},
             Case{{"--screenshot-after", "soon", "a.png"},
                  "--screenshot-after needs a number of seconds from 0 to 86400, not 'soon'"},
             Case{{"--screenshot-after", "-1", "a.png"},
                  "--screenshot-after needs a number of seconds from 0 to 86400, not '-1'"},
             Case{{"--screenshot-after", "1", "a.png", "--headless"},
                  "--screenshot-after needs the window: it cannot go with --headless or --script"},
             Case{{"--script", "s.scenario", "--screenshot-after", "1", "a.png"},
                  "--screenshot-after needs the window: it cannot go with --headless or --script"},
         }) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
}

}  // namespace
}  // namespace zandor
