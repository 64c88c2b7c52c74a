/*
 * Runs the ad widgets in a World with an ADManager, a recording host, a fake device and a local
 * HTTP server. A widget asks the manager for ad data when it becomes active, answer() supplies
 * that data in the host's place, and the widget sets its label at once and its pictures when the
 * downloader delivers them in a later frame. Because the request needs a manager, manager() comes
 * before widget(), except where its absence is the point. The checks read the sprites, the log and
 * the recorded host calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/ADGGType.h"
#include "game/ads/ADManager.h"
#include "game/ads/InertEnable.h"
#include "game/ads/MoreScript.h"
#include "game/ads/Native_Selfad.h"
#include "game/ads/ZunaScript.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/ImageDownloader.h"
#include "platform/host/RecordingHost.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/platform/device/LocalHttpServer.h"

namespace zandor {
namespace {

using testing::LocalHttpServer;
using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// The file is read as binary so that no byte is changed on the way. A file that cannot be opened
// gives an empty result, not an error.
Bytes fixture(const char* name) {
    std::ifstream in(std::filesystem::path(ZANDOR_SOURCE_DIR) / "tests/platform/data/fixtures/resources/menu" / name,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int logCount(std::string_view text) {
    auto lines = Log::lines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

DownloadLimits quickLimits() {
    DownloadLimits limits;
    limits.totalTimeoutMs = 600;   // the stalled servers give up well within a test
    return limits;
}

class AdWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        // This count is static and shared by the placements, so it would carry over from one test
        // to the next.
        InertEnable::intime = 0;
        // Ads are on, at domestic level 2 for the default market.
        host.answer("getGGtype", 2);
        world->setService<NativeBridge>(&host);
        world->setService<Device>(&device);
        world->setService<ImageDownloader>(&downloader);
        // The downloader is a service for the widgets to find and also a system, so that stepping
        // the world moves it along.
        world->addSystem(downloader);
        placeholder->name = "placeholder";
    }
    void TearDown() override {
        // The world goes first, while the host, device and downloader it points to still exist;
        // then the static reference is cleared for the next test.
        world.reset();
        ADManager::_instance.reset();
    }

    ADManager& manager(gnhw market = gnhw::CN) {
        ADManager* made = nullptr;
        world->build([&] {
            SceneObject& root = world->createObject("ADManager");
            made = &root.addComponent<ADManager>();
            made->Locale_area = market;
            return std::vector<SceneObject*>{&root};
        });
        return *made;
    }

    // A widget as the screens carry it: bg (showing the placeholder) with the label and the logo.
    Native_Selfad& widget(const std::string& name, bool withLabelAndLogo = true) {
        Native_Selfad* made = nullptr;
        world->build([&] {
            SceneObject& root = world->createObject(name);
            // The references are filled in before the build ends, as they would be in a loaded
            // screen, so the widget has them when it becomes active. Without label and logo they
            // stay unset, which is a case of its own.
            made = &root.addComponent<Native_Selfad>();
            SceneObject& bg = world->createObject("bg", &root);
            made->bg = &bg.addComponent<Image>();
            made->bg->setSprite(placeholder);
            if (withLabelAndLogo) {
                made->adtext = &world->createObject("adtext", &bg).addComponent<Text>();
                made->logo = &world->createObject("logo", &bg).addComponent<Image>();
            }
            return std::vector<SceneObject*>{&root};
        });
        return *made;
    }

    // Places a component alone on an object of its own, with none of its references set.
    template <class T>
    T& plain(const std::string& name) {
        T* made = nullptr;
        world->build([&] {
            SceneObject& root = world->createObject(name);
            made = &root.addComponent<T>();
            return std::vector<SceneObject*>{&root};
        });
        return *made;
    }

    void frame(double seconds = 1.0 / 60) {
        World::Guard guard(*world);
        world->step(seconds);
    }
    // Frames until `done` holds, the way a phone plays them; the longest frame is kept.
    template <class Done>
    bool framesUntil(Done done, double& longestFrame) {
        // `done` is tested before each frame, so no frame runs if it already holds. After 20 s of
        // real time the wait is given up with false. `longestFrame` only ever grows, so the caller
        // sets its starting value.
        auto deadline = SteadyClock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (SteadyClock::now() > deadline) return false;
            auto start = SteadyClock::now();
            frame();
            longestFrame = std::max(longestFrame, std::chrono::duration<double>(SteadyClock::now() - start).count());
            // Gives the downloads real time to proceed. The pause lies outside the measured part,
            // so it does not count towards the longest frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void answer(const std::string& data) {
        World::Guard guard(*world);
        // Calls the manager directly, so one must exist. The data goes to the widget that asked
        // last.
        ADManager::_instance->onRetrurnBtnStr(Value(data));
    }
    // Counts by method name, whatever the arguments.
    int hostCount(std::string_view method) const {
        return static_cast<int>(std::count_if(host.calls().begin(), host.calls().end(),
                                              [&](const RecordingHost::Call& c) { return c.method == method; }));
    }

    std::shared_ptr<Sprite> placeholder = std::make_shared<Sprite>();
    RecordingHost host;
    Device device;
    ImageDownloader downloader{quickLimits()};
    // Declared last, so it is destroyed before the services whose addresses it holds.
    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(AdWidgets, ThePicturesOfAnAdArriveAsSpritesOverTheirWholeTexture) {
    LocalHttpServer server;
    server.route("/logo.png", LocalHttpServer::respond(200, "image/png", fixture("play.png")));     // 4x2
    server.route("/main.jpg", LocalHttpServer::respond(200, "image/jpeg", fixture("photo.jpg")));  // 16x8
    manager();
    Native_Selfad& ad = widget("Ad");
    // The data is a list of "key,value" pairs separated by semicolons. An empty value, like that
    // of icon here, means there is nothing to fetch.
    answer("clickBnText,Install;logo," + server.url("/logo.png") + ";img," + server.url("/main.jpg") + ";icon,");
    EXPECT_TRUE(ad.bg->object().active());
    EXPECT_EQ(ad.adtext->text, "Install");
    EXPECT_EQ(ad.bg->sprite(), placeholder) << "the main image shows only once it is there";

    double longest = 0;
    // Waits for both pictures, since either may arrive first.
    ASSERT_TRUE(framesUntil([&] { return ad.bg->sprite() != placeholder && ad.logo->sprite(); }, longest));
    struct Expected {
        Image* image;
        int width, height;
    };
    // The rectangle must start at 0,0 and span the texture: 4x2 for the logo, 16x8 for the main
    // image. A smaller one would show part of the picture.
    for (const Expected& e : {Expected{ad.logo.get(), 4, 2}, Expected{ad.bg.get(), 16, 8}}) {
        const Sprite& sprite = *e.image->sprite();
        ASSERT_TRUE(sprite.texture);
        EXPECT_EQ(sprite.texture->width, e.width);
        EXPECT_EQ(sprite.rect.x, 0);
        EXPECT_EQ(sprite.rect.y, 0);
        EXPECT_EQ(sprite.rect.width, e.width);
        EXPECT_EQ(sprite.rect.height, e.height);
    }
    EXPECT_EQ(logCount("Native_Selfad sprite " + server.url("/main.jpg") + " 16x8 on /Ad/bg"), 1);
}

// Every way a picture can fail to come leaves the image as the scene had it, says so with the URL,
// and no frame waits for it.
TEST_F(AdWidgets, AFailingServerLeavesTheImageAsItWasAndNeverHoldsUpAFrame) {
    Bytes png = fixture("play.png");
    LocalHttpServer server;
    // The cut at 30 bytes falls inside the PNG header chunk, which ends at byte 33, so the server
    // reports success but the picture cannot be decoded.
    server.route("/halved.png", LocalHttpServer::respond(200, "image/png", Bytes(png.begin(), png.begin() + 30)));
    // A good status with a body that is no picture, as a login or error page would send.
    server.route("/page.png", LocalHttpServer::respond(200, "text/html", Bytes{'<', 'p', '>'}));
    server.route("/endless.png", LocalHttpServer::endless());
    server.route("/stall.png", LocalHttpServer::stall());
    server.route("/trickle.jpg", LocalHttpServer::trickle());
    // Eight addresses: one the server does not know, five that answer badly or never finish, and
    // two that are not http or https at all.
    const std::vector<std::string> urls = {server.url("/missing.png"), server.url("/halved.png"),
                                           server.url("/page.png"),    server.url("/endless.png"),
                                           server.url("/stall.png"),   server.url("/trickle.jpg"),
                                           "ftp://127.0.0.1/a.png",    "a.png"};
    manager();
    std::vector<Native_Selfad*> ads;
    for (std::size_t i = 0; i < urls.size(); ++i) {
        ads.push_back(&widget("Ad" + std::to_string(i)));
        // Answered before the next widget is made, because that one's request would replace this
        // one's as the receiver.
        answer("clickBnText,Open;logo,;img," + urls[i] + ";icon,");
    }
    double longest = 0;
    // One line is due for each address, so the count reaching 8 means that every download has
    // ended.
    ASSERT_TRUE(framesUntil([&] { return logCount("gave no picture") == static_cast<int>(urls.size()); }, longest));
    for (std::size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        EXPECT_EQ(ads[i]->bg->sprite(), placeholder);
        EXPECT_EQ(logCount("/Ad" + std::to_string(i) + ": the image stays as it was, " + urls[i] + " gave no picture"), 1);
    }
    EXPECT_EQ(logCount("Image download failed: a.png: only http and https URLs are downloaded"), 1)
        << "a bare name is logged by the widget and refused by the download";
    // A stalled download lasts up to 600 ms, so a frame that waited for one would go well past
    // this bound, while a normal frame stays far below it.
    EXPECT_LT(longest, 0.25) << "a frame waited for a download";
}

TEST_F(AdWidgets, APictureForAnEarlierAnswerOrAClosedWidgetIsDropped) {
    LocalHttpServer server;
    Bytes png = fixture("play.png");
    // Holds the picture back for 150 ms, long enough for the next answer or the closing of the
    // widget to come first.
    server.route("/late.png", [png](LocalHttpServer::Connection& c) {
        if (c.pause(150)) LocalHttpServer::respond(200, "image/png", png)(c);
    });
    manager();
    Native_Selfad& ad = widget("Ad");
    answer("clickBnText,A;logo,;img," + server.url("/late.png") + ";icon,");
    // The second ad has no main image of its own, so a late picture from the first would be the
    // only thing to replace the placeholder, under the wrong label.
    answer("clickBnText,B;logo,;img,;icon,");
    double longest = 0;
    ASSERT_TRUE(framesUntil([&] { return logCount("arrived after a newer ad") == 1; }, longest));
    EXPECT_EQ(ad.bg->sprite(), placeholder);
    EXPECT_EQ(ad.adtext->text, "B");

    // Closed while its picture is on the way: the routine ends with the widget's activity.
    answer("clickBnText,C;logo,;img," + server.url("/late.png") + ";icon,");
    ad.object().setActive(false);
    // Four times the server's delay: the picture has had time to arrive, and still nothing may be
    // shown. The wait is in real time because the server's delay is too.
    auto until = SteadyClock::now() + std::chrono::milliseconds(600);
    ASSERT_TRUE(framesUntil([&] { return SteadyClock::now() > until; }, longest));
    EXPECT_EQ(ad.bg->sprite(), placeholder);
    // Covers both halves of the test: neither late picture was turned into a sprite.
    EXPECT_EQ(logCount("Native_Selfad sprite"), 0);
}

// A missing reference costs one log line, not one for each use, and the steps that do not need it
// still run. Each action is done twice to show that the line is not repeated.
TEST_F(AdWidgets, AnUnsetReferenceIsReportedOnceAndTheRestRuns) {
    manager();
    Native_Selfad& ad = widget("Ad", false);
    answer("clickBnText,Open;logo,l.png;img,;icon,");
    answer("clickBnText,Open;logo,l.png;img,;icon,");
    EXPECT_TRUE(ad.bg->object().active()) << "the ad shows without its label and logo";
    EXPECT_EQ(logCount("/Ad: Native_Selfad.adtext is not set"), 1);
    EXPECT_EQ(logCount("/Ad: Native_Selfad.logo is not set"), 1);

    ZunaScript& centre = plain<ZunaScript>("Centre");
    frame();
    centre.clickbtn();
    centre.clickbtn();
    // A fixed clock, so the day cannot change between the moment the success report stores it and
    // the check at the end.
    device.setClock([] { return std::chrono::system_clock::from_time_t(1'700'000'000); });
    centre.open();
    {
        World::Guard guard(*world);
        // Plays the host's report that the game centre was entered, which runs the callback
        // registered by open().
        ADManager::_instance->enterZunaGameCenterSucccess();
    }
    for (const char* field : {"btn1", "btn2", "gamecenterLayer"})
        EXPECT_EQ(logCount(std::string("/Centre: ZunaScript.") + field + " is not set"), 1) << field;
    EXPECT_EQ(host.calls().back().method, "androidToast") << "the reward toast still comes";
    // Compared with the device's own local date and not with a number, since the day for one
    // instant depends on the time zone of the machine.
    EXPECT_EQ(preferences().getInt("zuna_gamecenter_day"), device.localDate().day);
}

TEST_F(AdWidgets, WithoutAnAdManagerEachWidgetSaysSoOnceAndLeavesItsObjectAsItIs) {
    Native_Selfad& ad = widget("Ad");
    ad.bg->object().setActive(true);
    ADGGType& badge = plain<ADGGType>("Badge");
    InertEnable& placement = plain<InertEnable>("Placement");
    MoreScript& more = plain<MoreScript>("More");
    YszcScripte& privacy = plain<YszcScripte>("Privacy");
    ZunaScript& centre = plain<ZunaScript>("Centre");
    for (int i = 0; i < 2; ++i) {
        for (Component* c : std::initializer_list<Component*>{&ad, &badge, &placement}) {
            // Switched off and on again, because activation is what makes these three look for the
            // manager.
            c->object().setActive(false);
            c->object().setActive(true);
        }
        frame();
        ad.flushAd();
        ad.onAdClick();
        more.clickMore();
        privacy.clickMore();
        centre.open();
    }
    // Both rounds and the first activation together give one line for each widget, so a scene
    // without a manager does not flood the log.
    for (const char* name : {"/Ad: Native_Selfad", "/Badge: ADGGType", "/Placement: InertEnable", "/More: MoreScript",
                             "/Privacy: YszcScripte", "/Centre: ZunaScript"})
        EXPECT_EQ(logCount(std::string(name) + " finds no ad manager"), 1) << name;
    for (Component* c : std::initializer_list<Component*>{&badge, &more, &privacy}) EXPECT_TRUE(c->object().active());
    // One activation when it was placed and one in each of the two rounds make 3, though no
    // manager was there to ask for an ad.
    EXPECT_EQ(InertEnable::intime, 3) << "activations are counted all the same";
    EXPECT_TRUE(host.calls().empty());
}

// The manager still holds both callbacks when the reports arrive, but their owners are destroyed.
// The reward belongs to the callback, so no toast is shown and no day is stored.
TEST_F(AdWidgets, AReportForAWidgetThatHasGoneRunsNothing) {
    manager();
    Native_Selfad& ad = widget("Ad");
    ZunaScript& centre = plain<ZunaScript>("Centre");
    frame();
    centre.open();
    world->destroy(ad.object());
    world->destroy(centre.object());
    frame();
    answer("clickBnText,Open;logo,;img,;icon,");
    {
        World::Guard guard(*world);
        ADManager::_instance->enterZunaGameCenterSucccess();
    }
    EXPECT_EQ(logCount("the native-ad data callback Native_Selfad data is dropped: its owner is gone"), 1);
    EXPECT_EQ(logCount("the game-centre success callback ZunaScript.open is dropped"), 1);
    EXPECT_EQ(hostCount("androidToast"), 0);
    EXPECT_FALSE(preferences().hasKey("zuna_gamecenter_day"));
}

TEST_F(AdWidgets, FromTheThirdActivationOfAnyPlacementOnEachAsksForAnInterstitial) {
    ADManager& ads = manager();
    ads.startAdtime = 3;
    // Level 2 sets a gap of 30 s, which would refuse the fourth activation's request coming right
    // after the third's. With 0 the count alone decides.
    ads.insertTimeLimit = 0;
    std::vector<InertEnable*> placements;
    for (const char* name : {"Store", "Pause", "Shop"}) placements.push_back(&plain<InertEnable>(name));
    frame();
    EXPECT_EQ(InertEnable::intime, 3);
    // The first two activations stay below the start value of 3, so the third, by Shop, is the
    // first to ask.
    EXPECT_EQ(hostCount("showInsert"), 1);
    EXPECT_EQ(logCount("Shop==onenable3"), 1);
    placements[0]->object().setActive(false);
    placements[0]->object().setActive(true);
    // The count is shared, so Store's second activation is the fourth overall and asks at once,
    // with no frame in between.
    EXPECT_EQ(hostCount("showInsert"), 2);
    EXPECT_EQ(logCount("Store==onenable4"), 1);
}

}  // namespace
}  // namespace zandor
