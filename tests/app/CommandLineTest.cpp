/*
 * Checks how a list of arguments turns into a ParsedCommandLine, which carries an error text and
 * the options read. The tests pass parseCommandLine their arguments without a program name, then
 * compare single option fields, or the error when the line should be refused. Errors are compared
 * by their full wording, so rewording a message means changing it here too. The last test skips
 * the parser: it puts a date into Game::Settings and reads it back from the device of a real Game.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Log.h"

namespace zandor {
namespace {

TEST(CommandLine, FlagsAndValuesAreRead) {
    // Each list element is one argument and is not split at spaces, so "Loading 1" stays a single
    // scene name.
    ParsedCommandLine parsed = parseCommandLine({"--headless", "--seed", "7", "--frames", "30", "--scene",
                                                 "Loading 1", "--data-dir", "/tmp/x", "--script", "a.scenario"});
    // An ASSERT, so that a refused line stops the test with the parser's message instead of a
    // string of field mismatches.
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.seed, 7u);
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.scene, "Loading 1");
    EXPECT_EQ(parsed.options.dataDir, "/tmp/x");
    EXPECT_EQ(parsed.options.script, "a.scenario");
    EXPECT_FALSE(parsed.options.jvmHost);
    EXPECT_TRUE(parseCommandLine({"--host", "jvm"}).options.jvmHost);
}

TEST(CommandLine, AutoplayTakesARangeOfLevels) {
    ParsedCommandLine parsed = parseCommandLine({"--headless", "--autoplay", "--levels", "2-5"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.autoplay);
    EXPECT_EQ(parsed.options.firstLevel, 2);
    EXPECT_EQ(parsed.options.lastLevel, 5);
    // A single number stands for a range of one level: 4 reads as 4-4.
    parsed = parseCommandLine({"--autoplay", "--levels", "4"});
    EXPECT_EQ(parsed.options.firstLevel, 4);
    EXPECT_EQ(parsed.options.lastLevel, 4);
    // Without --levels the first level stays unset and tests false, which no given level can do,
    // since they start at 1.
    EXPECT_FALSE(parseCommandLine({"--autoplay"}).options.firstLevel);

    // Each entry breaks the range differently: 0-3 starts below 1, 3-2 runs backwards, a-b has no
    // numbers, 1- and -4 lack an end, and 2-1000 passes 999. The empty string counts as a value
    // given, so it gets the range message and not "needs a value".
    for (const char* bad : {"0-3", "3-2", "a-b", "1-", "-4", "2-1000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseCommandLine({"--autoplay", "--levels", bad}).error,
                  std::string("--levels needs A-B with 1 <= A <= B <= 999, such as 1-3, not '") + bad + "'");
    }
    EXPECT_EQ(parseCommandLine({"--levels", "1-3"}).error, "--levels goes with --autoplay");
    EXPECT_EQ(parseCommandLine({"--autoplay", "--script", "a"}).error,
              "--autoplay plays the game itself: it cannot go with --script");
}

// A run records as it plays; a replay plays as it was recorded, so it takes no flag that would
// change or add to its play.
TEST(CommandLine, RecordAndReplayTakeAFileAndGoWithWhatTheyCan) {
    ParsedCommandLine parsed = parseCommandLine({"--headless", "--autoplay", "--record", "run.zrpl"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.record, "run.zrpl");
    EXPECT_EQ(parseCommandLine({"--replay", "run.zrpl", "--headless"}).options.replay, "run.zrpl");
    EXPECT_EQ(parseCommandLine({"--record"}).error, "--record needs a value");
    EXPECT_EQ(parseCommandLine({"--record", "a", "--script", "s"}).error,
              "--record records play: a script changes the game from outside its inputs, so it cannot be recorded");
    // The first list spells out its type because the loop deduces its element type from it; a bare
    // braced list gives nothing to deduce from.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--replay", "a", "--autoplay"}, {"--replay", "a", "--record", "b"},
          {"--replay", "a", "--scene", "MainMenu"}, {"--replay", "a", "--seed", "7"}, {"--replay", "a", "--frames", "10"},
          {"--replay", "a", "--date", "2026-01-01"}}) {
        // Every list begins with --replay and its file, so index 2 is the flag that clashes.
        SCOPED_TRACE(args[2]);
        // One message names the whole set of refused flags, so it reads the same whichever of them
        // was given.
        EXPECT_EQ(parseCommandLine(args).error,
                  "--replay plays a recorded run as it was: it goes with none of --script, --autoplay, --record, --scene, "
                  "--seed, --frames, --date, --host");
    }
}

TEST(CommandLine, AScriptImpliesHeadless) {
    EXPECT_TRUE(parseCommandLine({"--script", "x"}).options.headless);
    EXPECT_FALSE(parseCommandLine({}).options.headless);
}

TEST(CommandLine, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // An argument starting with two dashes is not taken as a value, so --script fails before
    // --headless. A single dash is, so -3 reaches the number check and is quoted back. 12abc is
    // refused whole, not read as 7 or 12 digits' worth of its start, and a bare word is an unknown
    // option.
    for (const Case& c : {Case{{"--fast"}, "unknown option --fast"},
                          Case{{"--frames"}, "--frames needs a value"},
                          Case{{"--script", "--headless"}, "--script needs a value"},
                          Case{{"--frames", "-3"}, "--frames needs a number from 0 to 10000000, not '-3'"},
                          Case{{"--seed", "12abc"}, "--seed needs a number of 0 or more, not '12abc'"},
                          Case{{"--host", "phone"}, "--host needs jvm, not 'phone'"},
                          Case{{"headless"}, "unknown option headless"}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
}

// The host's values land in options.host while --headless, standing among them, still reaches the
// options themselves.
TEST(CommandLine, TheHostsFlagsAreReadAndCheckedWhereverTheyStand) {
    ParsedCommandLine parsed = parseCommandLine({"--market", "domestic", "--headless", "--ad-level", "0",
                                                 "--language-code", "1", "--ads-fail", "--privacy-url",
                                                 "https://zandor.example/privacy", "--more-games-url", "https://zandor.example/more"});
    ASSERT_EQ(parsed.error, "");
    const HostSettings& host = parsed.options.host;
    EXPECT_EQ(host.market, HostMarket::Domestic);
    EXPECT_EQ(host.adLevel, 0);
    EXPECT_EQ(host.languageCode, 1);
    EXPECT_TRUE(host.adsFail);
    EXPECT_EQ(host.privacyPolicyUrl, "https://zandor.example/privacy");
    EXPECT_EQ(host.moreGamesUrl, "https://zandor.example/more");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parseCommandLine({"--market", "international"}).options.host.market, HostMarket::International);
    // Unset is a third state beside the two markets, so a missing flag must not fall back to
    // either.
    EXPECT_EQ(parseCommandLine({}).options.host.market, std::nullopt) << "the scene decides";

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // 99999999999 does not fit in 32 bits; it is refused with the same message as a word, not
    // wrapped or clamped.
    for (const Case& c : {Case{{"--market", "moon"}, "--market needs international or domestic, not 'moon'"},
                          Case{{"--market"}, "--market needs a value"},
                          Case{{"--ad-level", "-1"}, "--ad-level needs a number of 0 or more, not '-1'"},
                          Case{{"--ad-level", "99999999999"}, "--ad-level needs a number of 0 or more, not '99999999999'"},
                          Case{{"--language-code", "en"}, "--language-code needs a number of 0 or more, not 'en'"},
                          Case{{"--privacy-url", "--headless"}, "--privacy-url needs a value"}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
    EXPECT_NE(usage().find("ads off needs --market domestic --ad-level 0"), std::string::npos);
}

TEST(CommandLine, TheNativeAdAnswerAndTheDeviceDateAreRead) {
    // The ad answer is kept exactly as typed, with its commas, semicolons and empty parts; the
    // date is split into year, month and day.
    ParsedCommandLine parsed = parseCommandLine({"--native-ad", "clickBnText,Go;logo,;img,a.png;icon,", "--date", "2026-02-28"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.host.nativeAd, "clickBnText,Go;logo,;img,a.png;icon,");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(parsed.options.date, (std::array<int, 3>{2026, 2, 28}));
    EXPECT_EQ(parseCommandLine({"--native-ad", ""}).options.host.nativeAd, "") << "an empty answer means no ad";
    EXPECT_EQ(parseCommandLine({}).options.host.nativeAd, std::nullopt) << "the host's own ad";

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // 2026 is not a leap year, so February 29 does not exist. 1969-12-31 is one day before the
    // first accepted date, and 2026-3-5 fails for its missing zeros although the day is real.
    for (const Case& c : {Case{{"--native-ad"}, "--native-ad needs a value"},
                          Case{{"--date"}, "--date needs a value"},
                          Case{{"--date", "2026-02-29"}, "--date needs a day YYYY-MM-DD from 1970 on, not '2026-02-29'"},
                          Case{{"--date", "1969-12-31"}, "--date needs a day YYYY-MM-DD from 1970 on, not '1969-12-31'"},
                          Case{{"--date", "2026-3-5"}, "--date needs a day YYYY-MM-DD from 1970 on, not '2026-3-5'"},
                          Case{{"--date", "2026-13-01"}, "--date needs a day YYYY-MM-DD from 1970 on, not '2026-13-01'"}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
}

TEST(CommandLine, TheDateGivenIsTheDevicesLocalDate) {
    Log::setEcho(false);
    Game::Settings settings{Game::findContent(std::nullopt), std::nullopt};
    settings.localDate = std::array<int, 3>{2026, 2, 28};
    Game game(settings);
    LocalDate date = game.device().localDate();
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 2);
    EXPECT_EQ(date.day, 28);
    // The setting holds no hour; a device with a given date reports noon.
    EXPECT_EQ(date.hour, 12);
}

}  // namespace
}  // namespace zandor
