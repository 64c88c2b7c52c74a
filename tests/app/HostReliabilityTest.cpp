#include <gtest/gtest.h>

#include <random>

#include "app/Game.h"
#include "game/ads/ADManager.h"
#include "platform/core/Log.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

// Random host messages, known and unknown, with and without strings, for a few thousand frames
// of a game with its ad manager, while the time scale and the scene change under it. The manager
// must keep its clocks: every countdown fires, the interstitial gap runs out, and the banner is
// asked for every 15 s of real time throughout.
TEST(HostReliability, RandomMessagesForThousandsOfFramesLeaveTheAdManagersClocksRunning) {
    Log::setEcho(false);
    Log::clear();
    Game game({Game::findContent(std::nullopt), std::nullopt});
    ASSERT_TRUE(game.ready());
    game.hostSettings().market = HostMarket::Domestic;
    RecordingHost& host = *game.recordingHost();
    host.answer("getGGtype", 2);
    World& world = game.world();
    ASSERT_TRUE(world.loadScene("Loading"));
    ADManager* manager = ADManager::_instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isGuoNei);
    EXPECT_EQ(manager->ggtype, 2);

    // Owns the countdowns the test registers; kept, so its callbacks outlive the loads.
    SceneObject& timers = world.createObject("Timers");
    world.keepAcrossLoads(timers);
    Component& owner = *timers.getComponent<Transform>();
    int registered = 0, fired = 0;

    const std::vector<std::string> known{"onVideoShow", "onVideoComplete", "onVideoFailed", "onVideoClose",
                                         "onRetrurnBtnStr", "enterZunaGameCenterSucccess", "kiroExitGame"};
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto noise = [&] {
        std::string text(static_cast<std::size_t>(pick(40)), ' ');
        for (char& c : text) c = static_cast<char>(pick(256));
        return text;
    };

    // The real time of every banner request, taken after each frame.
    std::vector<double> bannerTimes;
    auto noteBanners = [&] {
        for (const RecordingHost::Call& call : host.calls())
            if (call.method == "showBanner") bannerTimes.push_back(world.time().realTime());
        host.clearCalls();
    };
    noteBanners();

    constexpr int kFrames = 4000;
    const char* scenes[] = {"MainMenu", "Loading", "Loading 1"};
    for (int frame = 0; frame < kFrames; ++frame) {
        for (int n = pick(4); n > 0; --n) {
            std::string method = pick(3) ? known[static_cast<std::size_t>(pick(static_cast<int>(known.size())))] : noise();
            std::optional<std::string> text;
            if (pick(2)) text = noise();
            host.send({std::move(method), std::move(text)});
        }
        if (pick(200) == 0) world.time().setTimeScale(static_cast<float>(pick(3)));
        if (pick(100) == 0) {
            World::Guard guard(world);
            manager->setTimeOut(AdAction(owner, "tick" + std::to_string(registered), [&fired] { ++fired; }),
                                static_cast<float>(pick(300)) / 100);
            ++registered;
        }
        if (pick(150) == 0) {
            World::Guard guard(world);
            manager->insertdelay = 1;
            manager->showVideo(AdAction(owner, "reward", [] {}), AdAction());
        }
        if (pick(1000) == 0) {
            ASSERT_TRUE(world.loadScene(scenes[pick(3)]));
        }
        game.step(kFrame);
        noteBanners();
        ASSERT_EQ(ADManager::_instance.get(), manager) << "frame " << frame << ": the first manager stays";
        if (frame % 60 == 0) Log::clear();
    }

    // Quiet, at full speed, for longer than the interstitial gap.
    world.time().setTimeScale(1);
    for (int frame = 0; frame < 35 * 60; ++frame) {
        game.step(kFrame);
        noteBanners();
    }
    EXPECT_GT(registered, 10);
    EXPECT_EQ(fired, registered) << "every countdown fired";
    EXPECT_TRUE(manager->times.empty());
    EXPECT_LE(manager->insertTimeCount, 0);
    EXPECT_LE(manager->insertdelay, 0);
    host.send({"onVideoShow", std::nullopt});
    game.step(kFrame);
    EXPECT_TRUE(Log::contains("==onVideoShow==")) << "the manager still hears the host";
    const double seconds = (kFrames + 35 * 60) * kFrame;
    EXPECT_GE(bannerTimes.size(), static_cast<std::size_t>(seconds / 15));
    for (std::size_t i = 1; i < bannerTimes.size(); ++i)
        EXPECT_NEAR(bannerTimes[i] - bannerTimes[i - 1], 15, 2 * kFrame) << "banner " << i;
}

}  // namespace
}  // namespace zandor
