#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/Game.h"
#include "app/headless/Autoplay.h"
#include "app/headless/HeadlessRunner.h"
#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

// The bot through the whole game, headless, as `zandor --headless --autoplay` runs it, with an
// empty store; the navigation bakes go to a cache of this test's own.
class AutoplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto cache = std::filesystem::temp_directory_path() / ("zandor-autoplay-test-" + std::to_string(::getpid()));
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        game = std::make_unique<Game>(Game::Settings{Game::findContent(std::nullopt), std::nullopt, true});
        ASSERT_TRUE(game->ready());
    }

    int play(AutoplayPlan plan, const std::function<void()>& afterFrame = {}) {
        return HeadlessRunner(*game).autoplay(plan, out, &summary, afterFrame);
    }

    int count(const std::string& pattern) const {
        std::string text = out.str();
        std::regex line(pattern);
        return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()));
    }

    std::unique_ptr<Game> game;
    std::ostringstream out;
    AutoplaySummary summary;
};

// Every level of the catalogue, from the first launch: each is completed and reported once, and
// at the end every level is open and the cash is the starting cash plus every level's reward,
// plus what the watched videos paid, less what the store took.
TEST_F(AutoplayTest, TheBotCompletesEveryLevelAndTheProgressionAddsUp) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer the bot plays levels 1 to 3 (zandor.autoplayLevels1to3)";
#endif
    ASSERT_EQ(play({}), 0) << out.str();
    ASSERT_TRUE(GameData::Instance);
    const auto& levels = GameData::Instance->Missions.at(0).Levels;
    const int catalogue = static_cast<int>(levels.size());
    ASSERT_GT(catalogue, 1);
    EXPECT_EQ(summary.levelsPlanned, catalogue);
    EXPECT_EQ(summary.levelsCompleted, catalogue);
    for (int level = 1; level <= catalogue; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(count("(^|\n)level " + std::to_string(level) + ": completed in [0-9.]+ s of game time, [0-9]+ kills, "
                        "[0-9]+ damage taken, [0-9]+ shots fired"),
                  1)
            << out.str();
    }
    EXPECT_EQ(count("autoplay: " + std::to_string(catalogue) + " of " + std::to_string(catalogue) + " levels completed"), 1);
    EXPECT_GE(summary.kills, [&] {
        int needed = 0;
        for (const Level& level : levels) needed += level.target;
        return needed;
    }());

    EXPECT_GE(preferences().getInt("TotalLevels"), catalogue) << "every level is open";
    int rewards = 0;
    for (const Level& level : levels) rewards += level.getReward();
    EXPECT_EQ(summary.rewards, rewards) << "what the completion panels showed";
    EXPECT_EQ(summary.startingCash, 15) << "the store's cash at the first launch";
    EXPECT_GT(summary.purchases, 0);
    EXPECT_EQ(preferences().getInt("TotalCash"), 15 + rewards + 200 * summary.videosWatched - summary.spent) << out.str();
}

// With a first level past the open ones, the levels before it are played first and not reported.
TEST_F(AutoplayTest, TheLevelsBeforeTheFirstAskedForArePlayedButNotReported) {
    ASSERT_EQ(play({.firstLevel = 2, .lastLevel = 2}), 0) << out.str();
    EXPECT_EQ(count("(^|\n)level 1:"), 0) << out.str();
    EXPECT_EQ(count("(^|\n)level 2: completed"), 1) << out.str();
    EXPECT_EQ(count("autoplay: 1 of 1 levels completed \\(levels 2-2\\)"), 1) << out.str();
    EXPECT_GE(preferences().getInt("TotalLevels"), 3);
}

// A player struck down two seconds into every attempt fails it: the bot says so, replays three
// times and ends with the failure.
TEST_F(AutoplayTest, AFailedLevelIsReplayedThreeTimesWithALineEachAndTheRunFails) {
    // Counted from the closing of the objective panel, which starts each attempt.
    int framesSinceStart = -1;
    auto struckDown = [&] {
        SceneObject* objective = game->world().objectAtPath("/Canvas/ObjectivePanel");
        if (objective && objective->activeInTree()) framesSinceStart = 0;
        else if (framesSinceStart >= 0 && ++framesSinceStart == 120)
            if (auto* manager = game->world().find<GameManager>()) manager->setPlayerHealth(0);
    };
    EXPECT_EQ(play({.firstLevel = 1, .lastLevel = 1}, struckDown), 1);
    for (int attempt = 2; attempt <= 4; ++attempt)
        EXPECT_EQ(count("level 1: failed in [0-9.]+ s [^\n]*; replaying \\(attempt " + std::to_string(attempt) + " of 4\\)"), 1)
            << out.str();
    EXPECT_EQ(count("level 1: failed [^\n]*; no replays left"), 1) << out.str();
    EXPECT_EQ(summary.replays, 3);
    EXPECT_EQ(summary.levelsCompleted, 0);
    EXPECT_EQ(count("autoplay: 0 of 1 levels completed"), 1);
    EXPECT_EQ(preferences().getInt("TotalLevels"), 1) << "level 2 stays locked";
}

}  // namespace
}  // namespace zandor
