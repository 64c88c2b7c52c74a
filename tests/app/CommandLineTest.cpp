#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace zandor {
namespace {

TEST(CommandLine, FlagsAndValuesAreRead) {
    ParsedCommandLine parsed = parseCommandLine({"--headless", "--seed", "7", "--frames", "30", "--scene",
                                                 "Loading 1", "--data-dir", "/tmp/x", "--script", "a.scenario"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.headless);
    EXPECT_EQ(parsed.options.seed, 7u);
    EXPECT_EQ(parsed.options.frames, 30);
    EXPECT_EQ(parsed.options.scene, "Loading 1");
    EXPECT_EQ(parsed.options.dataDir, "/tmp/x");
    EXPECT_EQ(parsed.options.script, "a.scenario");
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
    for (const Case& c : {Case{{"--fast"}, "unknown option --fast"},
                          Case{{"--frames"}, "--frames needs a value"},
                          Case{{"--script", "--headless"}, "--script needs a value"},
                          Case{{"--frames", "-3"}, "--frames needs a number from 0 to 10000000, not '-3'"},
                          Case{{"--seed", "12abc"}, "--seed needs a number of 0 or more, not '12abc'"},
                          Case{{"headless"}, "unknown option headless"}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(parseCommandLine(c.args).error, c.error);
    }
}

}  // namespace
}  // namespace zandor
