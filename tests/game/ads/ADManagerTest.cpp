/*
 * Runs an ADManager inside a small World and checks what it asks of the host, what it logs and
 * which callbacks it runs. A test calls make() to place the manager with a chosen market and host
 * answer, moves time with frame() or runFor(), and plays the host's part with send(). Outgoing
 * calls end as text in ListeningHost and reports to the game end in Requester::heard, so
 * expectations compare strings and counts. The static ADManager::_instance outlives a World, so a
 * test that has made one manager and then builds a second world resets that reference before the
 * next make().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/ads/ADManager.h"
#include "game/progression/Callees.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/host/NativeBridge.h"
#include "platform/ui/RectLayout.h"

namespace zandor {
namespace {

// A host that writes down every call as "method(arg, ...)" and answers getGGtype as told.
class ListeningHost final : public NativeBridge {
public:
    std::vector<std::string> calls;
    // No value stands for a query that failed, which the manager treats differently from an answer
    // of 0.
    std::optional<int> ggtypeAnswer;
    std::vector<std::string> queries;

    // Ignores the class name and joins the arguments with ", ", so showNative with 10, -20 and 2
    // is kept as "showNative(10, -20, 2)". Returning true tells the caller that the host call was
    // made.
    bool callStatic(std::string_view, std::string_view method, std::span<const HostArgument> arguments) override {
        std::string call = std::string(method) + "(";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i) call += ", ";
            if (auto* n = std::get_if<std::int32_t>(&arguments[i]))
                call += std::to_string(*n);
            else
                call += std::get<std::string>(arguments[i]);
        }
        calls.push_back(call + ")");
        return true;
    }
    // The query is noted before it is answered, so one that fails still counts as asked.
    std::optional<int> queryActivity(std::string_view method) override {
        queries.emplace_back(method);
        return method == "getGGtype" ? ggtypeAnswer : std::nullopt;
    }
    // Hands over no messages: the tests deliver theirs with send(), at a moment they choose.
    void takeMessages(std::vector<HostMessage>& into) override { into.clear(); }

    // Matches the whole rendered call, arguments included, so "showInsert()" does not also count
    // "showInsertSzie(3)".
    int count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Something that asks for ads: counts what it is told.
class Requester final : public Component, public ADCallback {
public:
    std::vector<std::string> heard;
    void onVideoComplete(int i) override { heard.push_back("complete " + std::to_string(i)); }
    void onVideoFailed(int i) override { heard.push_back("failed " + std::to_string(i)); }
    void onVideoClose(int i) override { heard.push_back("close " + std::to_string(i)); }
    void onVideoShow(int i) override { heard.push_back("show " + std::to_string(i)); }
    // Builds a callback owned by this component that adds `what` to `heard`. The same text is the
    // callback's name, which the countdown and dropped-callback log lines use.
    AdAction say(std::string what) {
        return AdAction(*this, what, [this, what] { heard.push_back(what); });
    }
    static void describe(TypeBuilder<Requester>& type) { type.named("Requester"); }
};

// Which parts of the scene exist. `logo` matters only with `canvas`, since the logo hangs under
// it.
struct Layout {
    bool canvas = true;
    bool logo = true;
};

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        // The log is shared by the tests, so it starts empty for the counts and contains() checks
        // to be about this one.
        Log::clear();
        world->setService<NativeBridge>(&host);
    }
    // Without this the next test's manager could take itself for a copy of this one and be
    // destroyed.
    void TearDown() override { ADManager::_instance.reset(); }

    // The manager as the opening scene places it, with the host answering `answer`, and one frame
    // run so that it has started.
    ADManager& make(gnhw market, std::optional<int> answer, Layout layout = {}) {
        // Set before the build, because the manager asks for its ad type while it is being
        // created.
        host.ggtypeAnswer = answer;
        ADManager* made = nullptr;
        world->build([&] {
            SceneObject& root = world->createObject("ADManager");
            made = &root.addComponent<ADManager>();
            // Set inside the build step, so the market is in place when the manager wakes and
            // derives its ad level from it.
            made->Locale_area = market;
            if (layout.canvas) {
                SceneObject& canvas = world->createObject("Canvas_AD", &root);
                // Starts hidden, so a logo found active later was shown by the manager.
                if (layout.logo) world->createObject("Image", &canvas).setActive(false);
                SceneObject& test = world->createObject("ADTest", &canvas);
                // The manager finds these objects by name and place in the tree; a renamed one
                // would leave its reference unset.
                for (const char* name : {"native", "nativeImg", "InsertTest", "videoTest", "InsertVideo", "gameCenterDialog"})
                    world->createObject(name, &test);
                auto& banner = world->createObject("bannerTest", &test).addComponent<RectLayout>();
                // A height of 100 at y 200: moved onto the bottom edge, the centre has to land at
                // y 50, which the layout tests look for.
                banner.setSizeDelta({640, 100});
                banner.setAnchoredPosition({30, 200});
            }
            SceneObject& asker = world->createObject("Asker");
            requester = &asker.addComponent<Requester>();
            return std::vector<SceneObject*>{&root, &asker};
        });
        frame();
        return *made;
    }

    void frame(double seconds = 1.0 / 60) {
        World::Guard guard(*world);
        world->step(seconds);
    }
    void runFor(double seconds, double frameTime = 1.0 / 60) {
        // The small tolerance absorbs rounding in the sum of frame times. runFor(0.5) is meant to
        // be 30 frames, and a sum a hair below 0.5 would otherwise add a 31st.
        for (double t = 0; t < seconds - 1e-9; t += frameTime) frame(frameTime);
    }
    // A message from the host, delivered as the game delivers it: by method name, between frames.
    void send(std::string_view method, std::optional<std::string> text = std::nullopt) {
        World::Guard guard(*world);
        // The object must exist, as the result of the lookup is dereferenced. The text is passed
        // on only when the method found takes a parameter; otherwise the method runs with no
        // arguments and the text is dropped.
        world->callByName(*world->findObject("ADManager"), method, [&](const MethodDesc& desc) {
            return text && !desc.params.empty() ? std::vector<Value>{Value(*text)} : std::vector<Value>{};
        });
    }
    static int logCount(std::string_view text) {
        auto lines = Log::lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    // Held by pointer so that a test can swap in a fresh world. Doing so ends the old objects, and
    // `requester` is stale until make() sets it again.
    std::unique_ptr<World> world = std::make_unique<World>();
    ListeningHost host;
    Requester* requester = nullptr;
};

// Abroad, any answer becomes level 3 with a gap of 1, while the domestic markets keep the answer
// as the level: 1 gives a gap of 60 s, 2 gives 30 s, and 0 and 7 give none.
TEST_F(AdManagerTest, TheMarketAndTheHostsAnswerFixTheAdLevelAndTheInterstitialGap) {
    struct Case {
        gnhw market;
        std::optional<int> answer;
        int ggtype;
        int gap;
        bool domestic;
        const char* line;   // the ad-level line, or none when the host did not answer
    };
    const Case cases[] = {
        {gnhw::EN, 0, 3, 1, false, "==ggtype==3"},
        {gnhw::EN, 1, 3, 1, false, "==ggtype==3"},
        {gnhw::CN, 1, 1, 60, true, "==ggtype==1"},
        {gnhw::APP, 2, 2, 30, true, "==ggtype==2"},
        {gnhw::CN, 7, 7, 0, true, "==ggtype==7"},
        {gnhw::CN, 0, 0, 0, true, "==ggtype==0"},
        {gnhw::EN, std::nullopt, 0, 0, false, nullptr},   // a failed query leaves ads off, even abroad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.market)) + " answering " + (c.answer ? std::to_string(*c.answer) : "nothing"));
        // Each case needs a manager of its own, so the static reference, the log and the world are
        // renewed by hand between cases.
        TearDown();
        SetUp();
        world = std::make_unique<World>();
        world->setService<NativeBridge>(&host);
        // Empties the recorded calls and queries in place. The world keeps the host's address,
        // which does not change, so the service registered above stays valid.
        host = {};
        ADManager& ads = make(c.market, c.answer);
        EXPECT_EQ(ads.ggtype, c.ggtype);
        EXPECT_EQ(ads.insertTimeLimit, c.gap);
        EXPECT_EQ(ads.isGuoNei, c.domestic);
        EXPECT_EQ(host.queries, std::vector<std::string>{"getGGtype"});
        if (c.line) EXPECT_TRUE(Log::contains(c.line));
        else EXPECT_FALSE(Log::contains("==ggtype==")) << "the failed query ends the creation step";
        // Start asks for the first banner unless ads are off.
        EXPECT_EQ(host.count("showBanner()"), c.ggtype != 0 ? 1 : 0);
        // This is the line for a request refused because ads are off. It differs from the level
        // line "==ggtype==0" by one equals sign, so the two cannot be mistaken for each other.
        EXPECT_EQ(Log::contains("==ggtype=0="), c.ggtype == 0);
        EXPECT_TRUE(Log::contains("===awake==") && Log::contains("===Start=="));
    }
}

TEST_F(AdManagerTest, TheFirstManagerStaysAcrossLoadsAndACopyDestroysItselfAskingNothing) {
    ADManager& first = make(gnhw::EN, 1);
    EXPECT_EQ(ADManager::_instance.get(), &first);
    EXPECT_EQ(world->keptRoots().size(), 1u);
    // Stands for a second load of the opening scene, which carries its own manager.
    world->build([&] {
        SceneObject& copy = world->createObject("ADManager");
        copy.addComponent<ADManager>();
        return std::vector<SceneObject*>{&copy};
    });
    frame();
    // Still the single query of the first manager: the copy must give up before it asks the host
    // anything.
    EXPECT_EQ(host.queries.size(), 1u);
    EXPECT_EQ(ADManager::_instance.get(), &first);
    EXPECT_EQ(world->findAll<ADManager>().size(), 1u);
    // The static reference does not keep the manager alive; once the object is gone it tests
    // false, so a later manager could take the place.
    world->destroy(first.object());
    frame();
    EXPECT_FALSE(ADManager::_instance);
}

// Level 2 means a gap of 30 s. A request made 10 s after the last interstitial is refused outright
// and not queued, and one made after the gap goes through.
TEST_F(AdManagerTest, DomesticLevelTwoRefusesASecondInterstitialTenSecondsLaterForGood) {
    ADManager& ads = make(gnhw::CN, 2);
    ads.showInsert();
    runFor(10);
    ads.showInsert();
    EXPECT_EQ(host.count("showInsert()"), 1);
    // The refusal gives the time left, about 20 s.
    std::string line;
    // Keeps the last refusal line; the number of seconds left follows its prefix directly.
    for (const std::string& l : Log::lines())
        if (l.starts_with("==插屏间隔未到==")) line = l;
    ASSERT_FALSE(line.empty());
    std::string_view number = std::string_view(line).substr(std::string_view("==插屏间隔未到==").size());
    float left = 0;
    std::from_chars(number.data(), number.data() + number.size(), left);
    // The gap of 30 s less the 10 s run leaves 20; the tolerance covers the frame rounding. If the
    // number could not be parsed, `left` would stay 0 and fail here.
    EXPECT_NEAR(left, 20, 0.1);
    // Nothing is retried once the gap has run out, and domestic mode asks for none on its own.
    runFor(80);
    EXPECT_EQ(host.count("showInsert()"), 1);
    ads.showInsert();
    EXPECT_EQ(host.count("showInsert()"), 2);
}

TEST_F(AdManagerTest, LevelSevenHasNoGapAndAbroadAnInterstitialComesEverySixtySecondsOfRealTime) {
    ADManager& ads = make(gnhw::CN, 7);
    for (int i = 0; i < 3; ++i) ads.showInsert();
    // With a gap of 0 even three requests in the same frame all reach the host.
    EXPECT_EQ(host.count("showInsert()"), 3);

    // Starts over with a manager abroad. The reference `ads` belongs to the old world and must not
    // be used from here on.
    world = std::make_unique<World>();
    world->setService<NativeBridge>(&host);
    ADManager::_instance.reset();
    host = {};
    make(gnhw::EN, 1);
    world->time().setTimeScale(0);   // a paused game still gets them
    // One second more than two full periods of 60 s, so frame rounding cannot hide the second
    // interstitial.
    runFor(121);
    EXPECT_EQ(host.count("showInsert()"), 2);
    EXPECT_EQ(host.count("showBanner()"), 1 + 8);   // on start, then every 15 s
}

// Level 7 has no gap, so the delay alone decides when an interstitial comes.
TEST_F(AdManagerTest, InsertDelayRunsOnGameTimeAndAWriteRestartsIt) {
    ADManager& ads = make(gnhw::CN, 7);
    showInterstitialAfter(*world, 1);
    runFor(0.5);
    showInterstitialAfter(*world, 1);
    // By now 1.4 s have passed since the first request but 0.9 s since the second. An interstitial
    // here would mean that the second write had not restarted the countdown.
    runFor(0.9);
    EXPECT_EQ(host.count("showInsert()"), 0);
    runFor(0.2);
    EXPECT_EQ(host.count("showInsert()"), 1);
    EXPECT_TRUE(Log::contains("==================="));

    // With game time stopped the delay must stand still, however many frames are run.
    world->time().setTimeScale(0);
    ads.insertdelay = 1;
    runFor(5);
    EXPECT_EQ(host.count("showInsert()"), 1);
    world->time().setTimeScale(1);
    runFor(1.1);
    EXPECT_EQ(host.count("showInsert()"), 2);
    // The delay fires once and then rests until it is written again.
    runFor(3);
    EXPECT_EQ(host.count("showInsert()"), 2);
}

// The first interstitial opens a gap of 60 s, so the one that leaving the game would show is
// refused, and that refusal must not stop the exit call.
TEST_F(AdManagerTest, ExitGameWithinTheGapReachesTheHostWithoutAnInterstitial) {
    ADManager& ads = make(gnhw::CN, 1);
    ads.showInsert();
    host.calls.clear();
    ads.exitGame();
    // Compares the whole list, so an interstitial slipped in before the exit call would fail the
    // test.
    EXPECT_EQ(host.calls, std::vector<std::string>{"exitGame()"});
    ads.reigstExitCb(requester->say("left"));
    send("kiroExitGame");
    EXPECT_TRUE(Log::contains("==kiroExitGame=="));
    EXPECT_EQ(requester->heard, std::vector<std::string>{"left"});
}

// Level 0 turns ads off, yet the player must not lose the reward: the success callback runs inside
// showVideo() itself.
TEST_F(AdManagerTest, WithAdsOffARewardedVideoPaysAtOnceWithTheToastAndNoHostCall) {
    ADManager& ads = make(gnhw::CN, 0);
    host.calls.clear();
    // Start has already logged the ads-off text looked for further down, so the log is emptied to
    // make sure the listener form wrote it.
    Log::clear();
    ads.showVideo(requester->say("paid"), AdAction());
    EXPECT_EQ(requester->heard, std::vector<std::string>{"paid"});
    EXPECT_EQ(host.calls, std::vector<std::string>{"androidToast(成功获得奖励)"});

    ads.showVideo(requester, 4);   // the listener form says so in the log too
    EXPECT_EQ(requester->heard.back(), "complete 4");
    EXPECT_TRUE(Log::contains("==ggtype=0="));

    // With ads off the native-ad callback also runs at once, and it receives no string, which is
    // recorded here as "none".
    ads.showNativeImage(AdTextAction(*requester, "data", [&](const std::optional<std::string>& s) {
        requester->heard.push_back(s ? *s : "none");
    }));
    EXPECT_EQ(requester->heard.back(), "none");
}

// Abroad, so the toasts are in English. Each message shows its toast whether or not there is a
// callback to run.
TEST_F(AdManagerTest, RewardedMessagesTellTheRequesterAsTheirTableSays) {
    ADManager& ads = make(gnhw::EN, 1);
    ads.showVideo(requester->say("paid"), AdAction());
    EXPECT_EQ(host.count("showVideo()"), 1);
    send("onVideoShow");
    send("onVideoComplete");
    send("onVideoComplete");   // a repeated report pays again
    send("onVideoClose");      // no failure callback: nothing runs
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"paid", "paid"}));
    EXPECT_EQ(host.count("androidToast(Watch the full video for a reward)"), 1);
    EXPECT_EQ(host.count("androidToast(Reward for success)"), 2);
    EXPECT_EQ(host.count("androidToast(No reward for not watching full video)"), 1);

    // The listener form: failure and close tell the listener and the failure callback kept from
    // before; completion tells only the listener, since the listener form clears `action`.
    requester->heard.clear();
    ads.showVideo(requester->say("paid"), requester->say("unpaid"));
    ads.showVideo(requester, 2);
    send("onVideoShow");
    send("onVideoFailed");
    send("onVideoClose");
    send("onVideoComplete");
    // The order matters: on failure and on close the listener hears first, then the failure
    // callback. The last entry has no "paid" after it, because the listener form cleared the
    // success callback.
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"show 2", "failed 2", "unpaid", "close 2", "unpaid", "complete 2"}));
    EXPECT_EQ(host.count("androidToast(No advertising for the time being)"), 1);
}

// The same four messages as abroad, checked in the order sent; the market alone chooses the
// language.
TEST_F(AdManagerTest, DomesticToastsAreInChinese) {
    ADManager& ads = make(gnhw::CN, 2);
    ads.showVideo(requester->say("paid"), AdAction());
    host.calls.clear();
    for (const char* message : {"onVideoShow", "onVideoComplete", "onVideoFailed", "onVideoClose"}) send(message);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"androidToast(观看完整视频可获得奖励)", "androidToast(成功获得奖励)",
                                                    "androidToast(暂时无广告)", "androidToast(未观看完整视频无法获得奖励)"}));
}

// Callbacks are tied to the component that owns them. Once that is destroyed, whichever message or
// countdown comes next must drop the callback instead of running it, since its captures may point
// at the dead component.
TEST_F(AdManagerTest, ACallbackWhoseOwnerIsGoneIsDroppedWithALineAndNeverRun) {
    ADManager& ads = make(gnhw::EN, 1);
    SceneObject& shop = world->createObject("Shop");
    auto& gone = shop.addComponent<Requester>();
    int ran = 0;
    auto counting = [&](const char* name) { return AdAction(gone, name, [&ran] { ++ran; }); };
    // The listener form has to come first: it clears the success callback, whereas the callback
    // form below leaves the listener in place.
    ads.showVideo(&gone, 1);
    ads.showVideo(counting("paid"), counting("unpaid"));   // keeps the listener
    ads.enterZunaGameCenter(counting("entered"));
    ads.reigstExitCb(counting("left"));
    ads.setTimeOut(counting("later"), 0.5f);
    world->destroy(shop);
    // Lets the world finish the destruction before any message arrives.
    frame();
    send("onVideoComplete");
    send("onVideoComplete");
    send("onVideoFailed");
    send("enterZunaGameCenterSucccess");
    send("kiroExitGame");
    runFor(1);
    EXPECT_EQ(ran, 0);
    // A dropped countdown also leaves the list, so it cannot be found due again in every later
    // frame.
    EXPECT_EQ(ads.times.size(), 0u);
    EXPECT_EQ(logCount("callback paid is dropped: its owner is gone"), 1) << "dropped once, then unset";
    for (const char* name : {"unpaid", "entered", "left", "later"})
        EXPECT_EQ(logCount(std::string("callback ") + name + " is dropped"), 1) << name;
    // Three video messages follow the destruction, but the first one unsets the listener, so one
    // line is logged.
    EXPECT_EQ(logCount("listener is dropped: its owner is gone"), 1);
    EXPECT_EQ(host.count("androidToast(Reward for success)"), 2) << "the toast still shows";
}

// Each countdown of 0.01 s is shorter than a frame of about 0.0167 s, so all three are due in the
// first frame. The third is put off by one frame, not lost, and the order of registration is kept.
TEST_F(AdManagerTest, ThreeCountdownsDueInOneFrameFireTheFirstTwoAndTheThirdNextFrame) {
    ADManager& ads = make(gnhw::EN, 1);
    for (const char* name : {"a", "b", "c"}) ads.setTimeOut(requester->say(name), 0.01f);
    frame();
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"a", "b"}));
    frame();
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(ads.times.empty());
}

TEST_F(AdManagerTest, ACountdownMayRegisterItselfAgainAndOneAddedDuringThePassStartsNextFrame) {
    ADManager& ads = make(gnhw::EN, 1);
    int again = 0, added = 0;
    AdAction addedLater(*requester, "added", [&] { ++added; });
    // The callback refers to the variable it is being stored in. That works because the reference
    // is first used when the countdown fires, long after the variable is complete.
    AdAction repeating(*requester, "repeat", [&] {
        ++again;
        ads.setTimeOut(repeating, 0.01f);   // its entry left before it ran, so this is accepted
        ads.setTimeOut(addedLater, 0.01f);
    });
    ads.setTimeOut(repeating, 0.01f);
    frame();
    EXPECT_EQ(again, 1);
    EXPECT_EQ(added, 0) << "a countdown added during the pass is not counted down in it";
    // Both the repeated and the added countdown are waiting, in that order.
    EXPECT_EQ(ads.times.size(), 2u);
    frame();
    EXPECT_EQ(again, 2);
    EXPECT_EQ(added, 1);
    // In the second frame the repeating callback runs first and tries to add the other one again
    // while its first entry is still waiting. That attempt is refused, which is why `added` is 1
    // and not more.
    EXPECT_TRUE(Log::contains("the countdown added is already pending"));
}

// Two separately built callbacks with the same owner and name count as the same countdown, so the
// second registration changes neither the callback nor its time.
TEST_F(AdManagerTest, ACallbackAlreadyPendingKeepsItsFirstEntry) {
    ADManager& ads = make(gnhw::EN, 1);
    ads.setTimeOut(requester->say("once"), 1);
    ads.setTimeOut(requester->say("once"), 0.01f);
    ads.setTimeOut(requester->say("other"), 0.01f);
    EXPECT_TRUE(Log::contains("the countdown once is already pending; its first entry stays"));
    frame();
    frame();
    // Had the second registration replaced the first, "once" would have fired after 0.01 s and be
    // in this list.
    EXPECT_EQ(requester->heard, std::vector<std::string>{"other"});
    runFor(1);
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"other", "once"}));
}

TEST_F(AdManagerTest, NativeAdDataGoesToTheLatestRequesterAndAStringOnAMessageThatReadsNoneIsIgnored) {
    ADManager& ads = make(gnhw::EN, 1);
    send("onRetrurnBtnStr", "early");   // nobody asked: ignored
    // `who` is copied into the callback because that outlives this call; the text it points to is
    // a literal.
    auto receiver = [&](const char* who) {
        return AdTextAction(*requester, who, [this, who](const std::optional<std::string>& s) {
            requester->heard.push_back(std::string(who) + ":" + s.value_or("none"));
        });
    };
    ads.showNativeImage(receiver("first"));
    ads.showNativeImage(receiver("second"));
    EXPECT_EQ(host.count("showNativeImage_self()"), 2);
    send("onRetrurnBtnStr", "{\"a\":1}");
    send("onRetrurnBtnStr", "again");
    // The newer request replaces the older one, and the callback stays in place after its first
    // answer, so a repeated message reaches it again.
    EXPECT_EQ(requester->heard, (std::vector<std::string>{"second:{\"a\":1}", "second:again"}));

    ads.showVideo(requester->say("paid"), AdAction());
    send("onVideoComplete", "ignored");
    EXPECT_EQ(requester->heard.back(), "paid");
}

TEST_F(AdManagerTest, TheBannerPlaceholderSitsOnTheBottomEdgeAndTheLogoFollowsTheMarket) {
    ADManager& abroad = make(gnhw::EN, 1);
    auto* banner = abroad.banerobj->getComponent<RectLayout>();
    EXPECT_EQ(banner->anchoredPosition().x, 30);
    // Half of the banner's height of 100, which puts its lower side on the edge. The x of 30 is
    // left as the scene had it.
    EXPECT_EQ(banner->anchoredPosition().y, 50);
    EXPECT_EQ(banner->anchorMin().y, 0);
    EXPECT_FALSE(abroad.logoimg->active());
    EXPECT_EQ(abroad.native->name(), "native");
    EXPECT_EQ(abroad.entergameCenter->name(), "gameCenterDialog");

    world = std::make_unique<World>();
    world->setService<NativeBridge>(&host);
    ADManager::_instance.reset();
    // At home the logo, which the scene left hidden, is shown at start and taken down again
    // between about 2.4 s and 2.6 s.
    ADManager& home = make(gnhw::CN, 2);
    EXPECT_TRUE(home.logoimg->active());
    runFor(2.4);
    EXPECT_TRUE(home.logoimg->active());
    runFor(0.2);
    EXPECT_FALSE(home.logoimg->active());
}

// A scene that lacks a part costs one log line and the work on that part. The rest goes on: the
// banner request without a canvas, the banner placement without a logo.
TEST_F(AdManagerTest, AMissingCanvasOrLogoIsLoggedOnceAndItsWorkSkipped) {
    ADManager& bare = make(gnhw::CN, 2, {.canvas = false});
    runFor(3);
    EXPECT_EQ(logCount("has no child Canvas_AD"), 1);
    // With nothing to hide, no timed call may be left waiting for the logo.
    EXPECT_FALSE(bare.isTimedCallPending("logo"));
    EXPECT_EQ(host.count("showBanner()"), 1) << "the banner is still asked for";

    world = std::make_unique<World>();
    world->setService<NativeBridge>(&host);
    ADManager::_instance.reset();
    ADManager& noLogo = make(gnhw::CN, 2, {.logo = false});
    runFor(3);
    EXPECT_EQ(logCount("/Canvas_AD lacks Image"), 1);
    EXPECT_FALSE(noLogo.isTimedCallPending("logo"));
    EXPECT_EQ(noLogo.banerobj->getComponent<RectLayout>()->anchoredPosition().y, 50);
}

TEST_F(AdManagerTest, WithoutABridgeEveryRequestIsLoggedAndAdsStayOff) {
    world = std::make_unique<World>();
    // The prepared answer of 1 never arrives, as this world has no host service. The market abroad
    // would make any answer level 3, but without one the level stays 0.
    ADManager& ads = make(gnhw::EN, 1);
    EXPECT_EQ(ads.ggtype, 0);
    EXPECT_TRUE(Log::contains("did not answer getGGtype (no native bridge); the ad level stays 0"));
    ads.more();
    EXPECT_TRUE(Log::contains("the host call com.game.common.KiroMainActivity.more was not made: no native bridge"));
}

TEST_F(AdManagerTest, EveryRequestReachesTheHostWithItsArgumentsInOrder) {
    ADManager& ads = make(gnhw::CN, 7);
    // Drops the banner request made at start, so the list below holds just the requests of this
    // test.
    host.calls.clear();
    ads.showInsertCloseSize(3);
    ads.showFullScreenVideo();
    ads.nativeImageBtnClicked();
    ads.showNative(10, -20, 2);
    ads.hideNative();
    ads.enterZunaGameCenter(AdAction());
    ads.onEvent("level_start");
    ads.yizc();
    ads.more();
    ads.showslts(12, "notice");
    ads.androidToast("hi");
    // The host's method names differ from the manager's: yizc() calls "yszc" and
    // showInsertCloseSize() calls "showInsertSzie". They are matched letter for letter here, so
    // tidying up a spelling on one side breaks the call.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"showInsertSzie(3)", "FullScreenVideo()", "nativeImageBtnClicked_self()",
                                                    "showNative(10, -20, 2)", "hideNative()", "enterZunaGameCenter()",
                                                    "onEvent(level_start)", "yszc()", "more()", "slts(12, notice)",
                                                    "androidToast(hi)"}));
    for (const char* line : {"====unit=====showFullScreenVideo", "====unit=====nativeImageBtnClicked", "====unit=====showNative",
                             "====unit=====hideNative", "====unit=====onEvent:level_start", "==yszc==", "==more=="})
        EXPECT_TRUE(Log::contains(line)) << line;
}

// Random message names and strings for a few thousand frames: nothing breaks, no timer sticks, and
// the banner is still asked for every 15 s of real time.
TEST_F(AdManagerTest, RandomHostMessagesLeaveTheTimersRunning) {
    ADManager& ads = make(gnhw::EN, 1);
    // Mixes messages the manager expects, names it does not answer to, such as "nope" and the
    // empty one, and names from its own requests and timed calls.
    const char* names[] = {"onVideoShow", "onVideoComplete", "onVideoFailed", "onVideoClose", "onRetrurnBtnStr",
                           "enterZunaGameCenterSucccess", "kiroExitGame", "", "nope", "onVideo",
                           "exitGame", "logo", "showInsert"};
    // A fixed seed, so a failure can be run again.
    std::mt19937 random(7);
    ads.showVideo(requester->say("paid"), requester->say("unpaid"));
    host.calls.clear();
    // 76 s at 60 frames a second, one second past the fifth banner at 75 s so that rounding cannot
    // lose it.
    const int frames = 60 * 76;
    for (int f = 0; f < frames; ++f) {
        if (random() % 4 == 0) {
            std::optional<std::string> text;
            // Up to 39 copies of one printable character, possibly none, to give the messages
            // strings that are not ad data.
            if (random() % 2) text = std::string(random() % 40, static_cast<char>('!' + random() % 90));
            send(names[random() % std::size(names)], text);
        }
        frame();
    }
    // 76 / 15 in whole numbers is 5. The banner asked for at start is not among them, as the calls
    // were cleared after it.
    EXPECT_EQ(host.count("showBanner()"), 76 / 15);
    // Each counter must have gone back after reaching its limit; one at or above it would mean a
    // timer that had stuck.
    EXPECT_LT(ads.bjgcount, ads.bannertimejg);
    EXPECT_LT(ads.insertcount, ads.inserttime);
    EXPECT_LE(ads.insertTimeCount, static_cast<float>(ads.insertTimeLimit));
}

}  // namespace
}  // namespace zandor
