/*
 * Plays the part of the phone's ad and store layer on a desktop and checks what the game sees of
 * it. A request goes in through callStatic and opens a part of the overlay; time passing or a tap
 * on that part then queues a message, which the game gets from takeMessages. The fixture builds
 * the world, a button to stand for the game, and the host, and the tests drive them by stepping
 * frames and tapping. Settings are changed after the host is built and take effect at the next
 * request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/device/ImageDownloader.h"
#include "platform/device/Device.h"
#include "platform/host/StandInHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiTypes.h"

namespace zandor {
namespace {

constexpr const char* kHostClass = "com.game.common.KiroMainActivity";
constexpr double kFrame = 1.0 / 60;

// A world with a game screen under the stand-in's overlay: a full-screen button on a canvas of
// its own, as a HUD would have.
class StandIn : public ::testing::Test {
protected:
    StandIn() {
        // The log is shared by the whole process, so it is emptied here; otherwise Log::contains
        // could find a line left by an earlier test.
        Log::setEcho(false);
        Log::clear();
        registerUiTypes(TypeRegistry::global());
        world.setService<Device>(&device);
        ui.setScreenSize({1280, 720});
        // A sort order of 100 gives the overlay something to beat: its parts have to cover a game
        // canvas that is itself raised.
        SceneObject& hud = world.createObject("Hud");
        hud.addComponent<Canvas>().sortOrder = 100;
        SceneObject& pad = world.createObject("Pad", &hud);
        pad.addComponent<RectLayout>().stretchToParent();
        pad.addComponent<Image>();
        pad.addComponent<Button>().addClickListener([this] { ++padClicks; });
        host = std::make_unique<StandInHost>(world, settings);
        // One frame is run before the test body, so no test begins in a world that has never been
        // stepped.
        world.step(kFrame);
    }

    // Passes the host's own answer through: true when it knows the method, false when it does not.
    bool call(std::string_view method, std::vector<HostArgument> arguments = {}) {
        return host->callStatic(kHostClass, method, arguments);
    }
    // The messages taken since the last look, by name.
    std::vector<std::string> messages() {
        std::vector<HostMessage> taken;
        host->takeMessages(taken);
        std::vector<std::string> names;
        for (const HostMessage& m : taken) names.push_back(m.method);
        return names;
    }
    // Runs whole frames until the time is up. The small tolerance absorbs rounding in the sum of
    // sixtieths: a second is 60 steps, and a sum that falls just short of 1 must not add a 61st.
    void runFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kFrame) world.step(kFrame);
    }
    bool shown(const char* part) { return host->part(part)->activeInTree(); }
    // Both the part and the path must exist, as the results are dereferenced without a check.
    SceneObject& element(const char* part, const char* path) { return *host->part(part)->findDescendant(path); }

    // The order of these members counts. The world comes before the UiEvents built on it, and the
    // host comes last of those that depend on each other, so it is destroyed before the world,
    // device and settings it works with.
    World world;
    UiEvents ui{world};
    Device device;
    HostSettings settings;
    std::unique_ptr<StandInHost> host;
    int padClicks = 0;
};

TEST_F(StandIn, TheRewardedVideoRunsOnRealTimeEvenWithTheGamePaused) {
    // With a scale of 0 game time stands still, while step is still given full frames. A video
    // timed by the game clock would never end here.
    world.time().setTimeScale(0);
    ASSERT_TRUE(call("showVideo"));
    EXPECT_TRUE(shown("RewardedVideo"));
    EXPECT_EQ(messages(), std::vector<std::string>{"onVideoShow"});
    EXPECT_EQ(element("RewardedVideo", "Label").getComponent<Text>()->text, "[stand-in host] REWARDED VIDEO");
    // Stops half a second short of the end; the next second then crosses it, so completion is
    // pinned to within half a second of kVideoSeconds.
    runFor(StandInHost::kVideoSeconds - 0.5);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_TRUE(shown("RewardedVideo"));
    runFor(1);
    EXPECT_EQ(messages(), std::vector<std::string>{"onVideoComplete"});
    EXPECT_FALSE(shown("RewardedVideo"));
    // Longer than a whole video, so a timer that had started over would show itself with a second
    // message.
    runFor(StandInHost::kVideoSeconds + 1);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << "a video completes once";
}

TEST_F(StandIn, ClosingTheVideoEarlyOrHavingNoneSaysSo) {
    call("showVideo");
    runFor(1);
    // tap returns an empty string when the element itself received the tap, and some text when it
    // did not.
    EXPECT_EQ(ui.tap(element("RewardedVideo", "Close")), "");
    EXPECT_EQ(messages(), (std::vector<std::string>{"onVideoShow", "onVideoClose"}));
    // Runs past the moment at which the video would have completed had it been left open.
    runFor(StandInHost::kVideoSeconds);
    EXPECT_EQ(messages(), std::vector<std::string>{}) << "a closed video does not complete";
    EXPECT_EQ(padClicks, 0) << "the overlay is above the game";

    settings.adsFail = true;
    call("showVideo");
    EXPECT_FALSE(shown("RewardedVideo"));
    // The whole list is compared, so this also shows that a failed video sends no onVideoShow
    // first.
    EXPECT_EQ(messages(), std::vector<std::string>{"onVideoFailed"});
}

TEST_F(StandIn, TheExitDialogAsksTheFrontEndToQuitOnlyOnceTheMessageIsTaken) {
    call("exitGame");
    ASSERT_TRUE(shown("ExitDialog"));
    EXPECT_EQ(ui.tap(element("ExitDialog", "Box/Cancel")), "");
    EXPECT_FALSE(shown("ExitDialog"));
    EXPECT_EQ(messages(), std::vector<std::string>{});

    call("exitGame");
    EXPECT_EQ(ui.tap(element("ExitDialog", "Box/Confirm")), "");
    // The tap queues the message, and taking that message is what raises the quit request. If the
    // tap raised it, a front end could shut down before the game had received kiroExitGame.
    EXPECT_FALSE(host->quitRequested()) << "the game has not heard it yet";
    EXPECT_EQ(messages(), std::vector<std::string>{"kiroExitGame"});
    EXPECT_TRUE(host->quitRequested());
}

TEST_F(StandIn, BannerInterstitialGameCentreAndToastShowOnTheOverlay) {
    call("showBanner");
    EXPECT_TRUE(shown("Banner"));
    EXPECT_EQ(ui.tap(*world.findObject("Pad")), "") << "the banner lets touches through to the game";
    EXPECT_EQ(padClicks, 1);

    call("showInsert");
    EXPECT_EQ(element("Interstitial", "Label").getComponent<Text>()->text, "[stand-in host] INTERSTITIAL AD");
    // A non-empty result means something else was in the way, unlike the same tap under the banner
    // a few lines up.
    EXPECT_NE(ui.tap(*world.findObject("Pad")), "") << "an interstitial covers the game";
    EXPECT_EQ(ui.tap(element("Interstitial", "Close")), "");
    EXPECT_FALSE(shown("Interstitial"));

    call("enterZunaGameCenter");
    EXPECT_EQ(ui.tap(element("GameCentre", "Box/Enter")), "");
    EXPECT_EQ(messages(), std::vector<std::string>{"enterZunaGameCenterSucccess"});
    EXPECT_FALSE(shown("GameCentre"));

    call("androidToast", {std::string("成功获得奖励")});
    EXPECT_EQ(element("Toast", "Label").getComponent<Text>()->text, "成功获得奖励");
    const CanvasGroup& fade = *host->part("Toast")->getComponent<CanvasGroup>();
    // The toast is still opaque after exactly kToastSeconds. Half a fade later alpha is near 0.5,
    // with 0.05 allowed because time moves in whole frames, and a further full fade makes one and
    // a half, by which time it is hidden.
    runFor(StandInHost::kToastSeconds);
    EXPECT_TRUE(shown("Toast"));
    EXPECT_FLOAT_EQ(fade.alpha(), 1);
    runFor(StandInHost::kToastFadeSeconds / 2);
    EXPECT_NEAR(fade.alpha(), 0.5f, 0.05f);
    runFor(StandInHost::kToastFadeSeconds);
    EXPECT_FALSE(shown("Toast"));
}

TEST_F(StandIn, AnswersComeFromTheSettingsAndTheRestIsLogged) {
    // Zero is a real answer here and must come back as 0, not as the nullopt that an unknown query
    // such as getBattery gets.
    settings.adLevel = 0;
    settings.languageCode = 1;
    EXPECT_EQ(host->queryActivity("getGGtype"), 0);
    EXPECT_EQ(host->queryActivity("getLanguageType"), 1);
    EXPECT_EQ(host->queryActivity("getBattery"), std::nullopt);

    // A method that is known but has no desktop counterpart succeeds and leaves a log line with
    // its arguments, strings in quotes and numbers bare. A name that is not known fails.
    EXPECT_TRUE(call("onEvent", {std::string("level_1")}));
    EXPECT_TRUE(Log::contains("Stand-in host: onEvent(\"level_1\") has nothing to show on a desktop"));
    EXPECT_TRUE(call("showNative", {std::int32_t{10}, std::int32_t{20}, std::int32_t{3}}));
    EXPECT_TRUE(Log::contains("showNative(10, 20, 3)"));
    EXPECT_FALSE(call("launchRocket"));
    EXPECT_TRUE(Log::contains("com.game.common.KiroMainActivity has no method launchRocket"));

    EXPECT_TRUE(call("yszc"));
    EXPECT_TRUE(Log::contains("no privacy-policy page is set"));
    settings.privacyPolicyUrl = "https://zandor.example/privacy";
    settings.moreGamesUrl = "file:///etc/passwd";
    call("yszc");
    call("more");
    // One entry after two requests: the file: address given for the second is not among the opened
    // pages.
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{"https://zandor.example/privacy"}) << "the device checks the page";
}

// The host's own native ad names its pictures on a loopback server it starts for them; the
// settings may give another answer, or none.
TEST_F(StandIn, ANativeAdRequestIsAnsweredWithPicturesOnTheLoopbackServer) {
    Resources::global().setContentRoot(std::filesystem::path(ZANDOR_SOURCE_DIR) / "content");
    ASSERT_TRUE(call("showNativeImage_self"));
    std::vector<HostMessage> taken;
    host->takeMessages(taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].method, "onRetrurnBtnStr");
    const std::string data = taken[0].text.value_or("");
    // rfind with position 0 tests for a prefix. The prefix stops before the port, which this test
    // does not fix.
    ASSERT_EQ(data.rfind("clickBnText,Play now;logo,http://127.0.0.1:", 0), 0u) << data;

    ImageDownloader downloader;
    struct Picture {
        const char* key;
        int width;
    };
    // The three widths differ, so an answer that mixed up the pictures would fail.
    for (const Picture& p : {Picture{"logo,", 64}, Picture{"img,", 480}, Picture{"icon,", 128}}) {
        SCOPED_TRACE(p.key);
        // Skips the key and its comma, then reads up to the next semicolon. For an entry with no
        // semicolon after it, npos minus the start is still far beyond the text, and substr stops
        // at the end.
        std::size_t at = data.find(p.key) + std::string_view(p.key).size();
        auto download = downloader.download(data.substr(at, data.find(';', at) - at));
        // The download advances through poll, so the loop has to keep calling it. The ten-second
        // limit turns a server that never answers into a failure instead of a hang, and a steady
        // clock is not moved by changes to the system time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!download->isDone() && std::chrono::steady_clock::now() < deadline) {
            downloader.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(download->texture()) << download->error();
        EXPECT_EQ(download->texture()->width, p.width);
    }

    // Text from the settings is handed on unchanged. Both requests are made before the messages
    // are taken, so they arrive as entries 0 and 1 in that order.
    settings.nativeAd = "clickBnText,Other;logo,;img,;icon,";
    call("showNativeImage_self");
    settings.nativeAd = "";
    call("showNativeImage_self");
    host->takeMessages(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, "clickBnText,Other;logo,;img,;icon,");
    // The message does carry a text, an empty one: a missing text would not compare equal to "".
    EXPECT_EQ(taken[1].text, "") << "an empty answer: no ad";

    ASSERT_TRUE(call("nativeImageBtnClicked_self"));
    EXPECT_TRUE(shown("Toast"));
    EXPECT_EQ(element("Toast", "Label").getComponent<Text>()->text,
              "[stand-in host] native ad clicked: the advertiser's page would open");
}

}  // namespace
}  // namespace zandor
