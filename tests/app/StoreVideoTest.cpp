#include <gtest/gtest.h>

#include "app/Game.h"
#include "game/progression/GameplayController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/host/StandInHost.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"

namespace zandor {
namespace {

// The pause panel's video with the desktop's stand-in host: the game stands still, the video
// counts down on real time and, watched to the end, pays 200 cash into the paused game.
TEST(StoreVideo, APausedGamesVideoPlaysOnRealTimeAndPaysWhenItEnds) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    auto standIn = std::make_unique<StandInHost>(game.world(), game.hostSettings());
    StandInHost& host = *standIn;
    game.setBridge(std::move(standIn));
    preferences().setInt("npa", 0);
    preferences().setInt("TotalCash", 40);
    World& world = game.world();
    ASSERT_TRUE(world.loadScene(0));   // the ad manager comes with the opening scene
    game.step(1.0 / 60);
    ASSERT_TRUE(world.loadScene("ZandorGame"));
    game.step(1.0 / 60);

    world.find<GameplayController>()->GamePause();
    ASSERT_EQ(world.time().timeScale(), 0);
    SceneObject* button = world.findObject("/Canvas/PausePanel/WatchVideoBtn");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->getComponent<Button>()->click());
    auto secondsOfRealTime = [&](double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) game.step(1.0 / 60);
    };
    secondsOfRealTime(StandInHost::kVideoSeconds - 0.5);
    EXPECT_TRUE(host.part("RewardedVideo")->activeInTree()) << "still playing";
    EXPECT_EQ(preferences().getInt("TotalCash"), 40);
    secondsOfRealTime(1);
    EXPECT_EQ(preferences().getInt("TotalCash"), 240);
    EXPECT_EQ(preferences().getInt("PauseVideoReward"), 1);
    EXPECT_EQ(world.time().timeScale(), 0) << "the game is still paused";
}

}  // namespace
}  // namespace zandor
