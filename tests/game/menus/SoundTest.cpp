/*
 * Checks which sounds reach the mixer as the sound router and the settings popup are driven, and
 * how both follow the two switches kept in the preferences. Tests call the components' methods
 * directly; the recording mixer tells what was played and what still sounds, while the images and
 * the log show the popup's other effects. Switches are stored inverted, with 0 for on. The router
 * is reached through a static instance, so the fixture clears it before and after a test. The last
 * test covers the level and star counters, which live in the same preferences.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "game/menus/Constant.h"
#include "game/menus/SettingsPopUp.h"
#include "game/menus/SoundController.h"
#include "game/progression/Callees.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"

namespace zandor {
namespace {

// The samples are silent: the tests ask which clip was played, by name, and not what it holds.
void addClip(const std::string& name, int frames = 2205) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(frames), 0);
    ClipLibrary::global().addClip(clip);
}

// Registers a one-pixel opaque white sprite. Folder and name together match the keys given to the
// popup: folder settings and name sound_on answer to settings/sound_on.
std::shared_ptr<const Sprite> addSprite(const std::string& name) {
    auto texture = std::make_shared<Texture>();
    texture->name = "settings/" + name + ".png";
    texture->width = texture->height = 1;
    texture->rgba.assign(4, 255);
    auto sprite = std::make_shared<Sprite>();
    sprite->folder = "settings";
    sprite->name = name;
    sprite->texture = texture;
    sprite->rect = {0, 0, 1, 1};
    Resources::global().addSprite(sprite);
    return sprite;
}

// An in-memory store, a recording mixer, the record of skipped calls and the router's clips.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Starts from an empty store, so both switches are missing and read as on until a test
        // writes them.
        installPreferences(nullptr);
        SoundController::instance_.reset();
        // Music gets 1,323,000 samples against 2205 for an effect, 600 times the length, so it far
        // outlasts the few frames a test steps.
        for (const char* name : {"sounds/t_menu", "sounds/t_ingame"}) addClip(name, 22050 * 60);
        for (const char* name : {"sounds/t_click", "sounds/t_play_click", "sounds/t_reward", "sounds/t_over",
                                 "sounds/t_complete", "sounds/t_cash", "sounds/t_checkpoint"})
            addClip(name);
        world.setService<Mixer>(&mixer);
        world.setService<SkippedCalls>(&skipped);
    }
    void TearDown() override {
        SoundController::instance_.reset();
        // Members are destroyed in reverse order, so the mixer goes before the world that points
        // to it. Dropping the service here keeps the world's own teardown from reaching a mixer
        // that no longer exists.
        world.setService<Mixer>(nullptr);
    }

    // A router as the opening scene holds it: a looping music source and an effects source.
    SoundController& makeRouter(const std::string& name = "SoundController") {
        // The fields are filled inside the build and one step follows, so the router has had its
        // first frame when it is returned. A second router in the same world destroys itself, so
        // the reference returned for that one must not be used.
        SoundController* router = nullptr;
        world.build([&] {
            SceneObject& root = world.createObject(name);
            router = &root.addComponent<SoundController>();
            router->menuMusic = "sounds/t_menu";
            router->ingameMusic = "sounds/t_ingame";
            router->btnClickSound = "sounds/t_click";
            router->playButtonClick = "sounds/t_play_click";
            router->rewardSound = "sounds/t_reward";
            router->gameOverMusic = "sounds/t_over";
            router->gameComplete = "sounds/t_complete";
            router->cashCountSound = "sounds/t_cash";
            router->checkPointSound = "sounds/t_checkpoint";
            auto& music = world.createObject("Music", &root).addComponent<AudioSource>();
            music.loop = true;
            router->audioLoop = &music;
            router->audioPlayOneShoot = &world.createObject("Effects", &root).addComponent<AudioSource>();
            return std::vector<SceneObject*>{&root};
        });
        world.step(kFrame);
        return *router;
    }

    SettingsPopUp& makePopUp() {
        // The sprites are registered before the popup is built, because its first step already
        // paints both buttons from them. The list below holds the sound pair, then the music pair,
        // with on before off in both.
        for (const char* name : {"sound_on", "sound_off", "music_on", "music_off"}) addSprite(name);
        SettingsPopUp* popup = nullptr;
        world.build([&] {
            SceneObject& root = world.createObject("SettingsPopUp");
            popup = &root.addComponent<SettingsPopUp>();
            popup->btnImgList = {"settings/sound_on", "settings/sound_off", "settings/music_on", "settings/music_off"};
            popup->soundImg = &world.createObject("Sound", &root).addComponent<Image>();
            popup->musicImg = &world.createObject("Music", &root).addComponent<Image>();
            return std::vector<SceneObject*>{&root};
        });
        world.step(kFrame);   // its start paints the buttons
        return *popup;
    }

    static std::string shown(const Ref<Image>& image) {
        const auto& sprite = image.get()->activeSprite();
        // An image without a sprite gives an empty string, so a comparison fails with a readable
        // message instead of following a null pointer.
        return sprite ? sprite->name : "";
    }

    bool sounding(std::string_view clip) const {
        // Asks what is audible now. timesPlayed() counts starts since the last clearEvents()
        // instead, and so still counts a clip that has been stopped.
        auto voices = mixer.sounding();
        return std::any_of(voices.begin(), voices.end(), [&](const SoundEvent& v) { return v.clip == clip; });
    }

    static constexpr double kFrame = 1.0 / 60;
    World world;
    RecordingMixer mixer;
    SkippedCalls skipped;
};

// Missing keys read as on; 1 and any other value but 0 as off.
void setSwitch(const char* key, std::optional<int> value) {
    // Without a value the key stays unwritten, which is how the fresh-install case differs from a
    // stored 0.
    if (value) preferences().setInt(key, *value);
}

TEST_F(Sound, EachOperationPlaysOnlyWhileItsOwnSwitchIsOn) {
    enum Gate { SoundSwitch, MusicSwitch };
    struct Operation {
        // A pointer to member lets one loop drive all the operations, as they share the same
        // signature.
        void (SoundController::*play)();
        const char* clip;
        Gate gate;
    };
    const Operation operations[] = {
        {&SoundController::MenuMusicPlay, "sounds/t_menu", MusicSwitch},
        {&SoundController::InGamePlay, "sounds/t_ingame", MusicSwitch},
        {&SoundController::ButtonClickPlay, "sounds/t_click", SoundSwitch},
        {&SoundController::PlayButtonClickPlay, "sounds/t_play_click", SoundSwitch},
        {&SoundController::RewardSoundPlay, "sounds/t_reward", SoundSwitch},
        // The jingles and the cash and checkpoint effects go with the music.
        {&SoundController::GameOverSound, "sounds/t_over", MusicSwitch},
        {&SoundController::GameComplete, "sounds/t_complete", MusicSwitch},
        {&SoundController::CashCountSound, "sounds/t_cash", MusicSwitch},
        {&SoundController::CheckPointSound, "sounds/t_checkpoint", MusicSwitch},
    };
    struct Switches {
        std::optional<int> sound, music;
        bool soundOn, musicOn;
    };
    const Switches cases[] = {
        {std::nullopt, std::nullopt, true, true},   // a fresh install
        {1, 0, false, true},
        {0, 1, true, false},
        {2, -1, false, false},                      // other values count as off
    };
    // One router serves all the cases although the store is replaced under it, so the checks also
    // show that it looks the switches up at the call and not once at its start.
    SoundController& router = makeRouter();
    for (const Switches& c : cases) {
        installPreferences(nullptr);
        setSwitch("IsSoundOn", c.sound);
        setSwitch("IsMusicOn", c.music);
        EXPECT_EQ(Constant::IsSoundOn(), c.soundOn);
        EXPECT_EQ(Constant::IsMusicOn(), c.musicOn);
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(op.clip) + (c.soundOn ? " sound on" : " sound off") +
                         (c.musicOn ? " music on" : " music off"));
            // Cleared before the call, so that a count of 1 belongs to this operation and not to
            // the same clip in an earlier case. With sound at 1 and music at 0, for example, the
            // button click must give 0 and the cash sound 1.
            mixer.clearEvents();
            (router.*op.play)();
            bool expected = op.gate == SoundSwitch ? c.soundOn : c.musicOn;
            EXPECT_EQ(mixer.timesPlayed(op.clip), expected ? 1u : 0u);
        }
    }
}

TEST_F(Sound, MusicLoopsOnItsOwnSourceAndEffectsNeverInterruptIt) {
    SoundController& router = makeRouter();
    router.MenuMusicPlay();
    router.ButtonClickPlay();
    router.RewardSoundPlay();
    router.GameComplete();
    auto events = mixer.events();
    // Stops the test here on a wrong count, as the lines below index into the events.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].source, "/SoundController/Music");
    EXPECT_TRUE(events[0].loop);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i].source, "/SoundController/Effects");
        EXPECT_TRUE(events[i].oneShot);
    }
    EXPECT_TRUE(sounding("sounds/t_menu"));

    // Each visit to the menu starts its music over; the game scene stops it even with music off.
    router.MenuMusicPlay();
    // The count includes the first start, so 2 means the call began the clip again rather than
    // letting it run on.
    EXPECT_EQ(mixer.timesPlayed("sounds/t_menu"), 2u);
    // Music is stored as off while the menu track still sounds. InGamePlay() must stop that track
    // all the same, and then not start its own.
    preferences().setInt("IsMusicOn", 1);
    router.InGamePlay();
    EXPECT_FALSE(sounding("sounds/t_menu"));
    EXPECT_EQ(mixer.timesPlayed("sounds/t_ingame"), 0u);
}

TEST_F(Sound, ASecondRouterDestroysItselfWhileTheFirstOnesMusicPlaysOn) {
    SoundController& first = makeRouter();
    first.MenuMusicPlay();
    // Forgets the first start without stopping the voice, so an empty record further down proves
    // that the second router neither stopped nor restarted anything.
    mixer.clearEvents();
    makeRouter();   // the opening scene's router, created again
    // One more frame after the one in makeRouter(), so the extra router is gone by the time the
    // routers are counted.
    world.step(kFrame);
    EXPECT_EQ(SoundController::instance_.get(), &first);
    EXPECT_EQ(world.findAll<SoundController>().size(), 1u);
    EXPECT_TRUE(mixer.events().empty()) << "the music was stopped or restarted";
    EXPECT_TRUE(sounding("sounds/t_menu"));

    // The one left is the one callers reach.
    world.find<SoundController>()->ButtonClickPlay();
    EXPECT_EQ(mixer.events().at(0).source, "/SoundController/Effects");
}

TEST_F(Sound, TheSettingsPopUpTogglesBothSwitchesAndRepaints) {
    makeRouter();
    SettingsPopUp& popup = makePopUp();
    EXPECT_EQ(shown(popup.soundImg), "sound_on");
    EXPECT_EQ(shown(popup.musicImg), "music_on");

    // Turning sound off is silent; turning it on again is confirmed by a click.
    popup.SoundBtnClick();
    // The key was missing and read as on, so the first press writes 1. The click is judged by the
    // new value, which is why this press is silent and the next one is heard.
    EXPECT_EQ(preferences().getInt("IsSoundOn"), 1);
    EXPECT_EQ(shown(popup.soundImg), "sound_off");
    EXPECT_EQ(mixer.timesPlayed("sounds/t_click"), 0u);
    popup.SoundBtnClick();
    EXPECT_EQ(preferences().getInt("IsSoundOn"), 0);
    EXPECT_EQ(shown(popup.soundImg), "sound_on");
    EXPECT_EQ(mixer.timesPlayed("sounds/t_click"), 1u);

    // Music off stops the music at once; music on starts the menu music, in the game scene too.
    SoundController::instance_.get()->InGamePlay();
    // The in-game track was started just above so that switching the music off has something to
    // stop.
    popup.MusicBtnClick();
    EXPECT_EQ(preferences().getInt("IsMusicOn"), 1);
    EXPECT_EQ(shown(popup.musicImg), "music_off");
    EXPECT_FALSE(sounding("sounds/t_ingame"));
    popup.MusicBtnClick();
    EXPECT_EQ(preferences().getInt("IsMusicOn"), 0);
    EXPECT_EQ(shown(popup.musicImg), "music_on");
    EXPECT_TRUE(sounding("sounds/t_menu"));
    // One click from turning sound back on and one from each of the two music presses; closing the
    // popup adds the fourth.
    EXPECT_EQ(mixer.timesPlayed("sounds/t_click"), 3u);

    popup.CloseBtnClick();
    EXPECT_FALSE(popup.object().activeInTree());
    EXPECT_EQ(mixer.timesPlayed("sounds/t_click"), 4u);
}

TEST_F(Sound, TheSettingsPopUpWithoutARouterStillTogglesAndRepaintsWithOneLogLine) {
    SettingsPopUp& popup = makePopUp();
    // Two rounds and one more press make three per switch. Starting from on, the stored value goes
    // 1, 0, 1, so both switches end off.
    for (int round = 0; round < 2; ++round) {
        popup.SoundBtnClick();
        popup.MusicBtnClick();
    }
    popup.SoundBtnClick();
    popup.MusicBtnClick();
    EXPECT_EQ(preferences().getInt("IsSoundOn"), 1);
    EXPECT_EQ(preferences().getInt("IsMusicOn"), 1);
    EXPECT_EQ(shown(popup.soundImg), "sound_off");
    EXPECT_EQ(shown(popup.musicImg), "music_off");
    popup.CloseBtnClick();
    EXPECT_FALSE(popup.object().activeInTree());
    EXPECT_TRUE(mixer.events().empty());
    // Seven calls run without a router, three per switch and the close, yet the line is logged
    // once. The total of 1 also means that building the popup logs nothing.
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("SoundController is not in this scene; skipped the settings popup's clicks and music"));
}

TEST(ConstantCounters, TheUnlockCounterStartsAtOneAndStopsAtTwentyAndStarsAddUp) {
    // This test has no fixture, so it installs its own empty store instead of reading what an
    // earlier test left.
    installPreferences(nullptr);
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(), 1);
    EXPECT_EQ(preferences().getInt("TotalLevelsUnlock"), 1);   // written by the first read
    // Starting at 19 lets two calls show both sides of the limit: the first goes to 20, the second
    // stays there.
    preferences().setInt("TotalLevelsUnlock", 19);
    Constant::SetTotalLevelsUnlock();
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(), 20);
    Constant::SetTotalLevelsUnlock();
    EXPECT_EQ(Constant::GetTotalLevelsUnlock(), 20);

    EXPECT_EQ(Constant::GetTotalStars(), 0);
    // SetTotalStars() adds its argument to the stored total: 0, then 3, then 5.
    Constant::SetTotalStars(3);
    Constant::SetTotalStars(2);
    EXPECT_EQ(Constant::GetTotalStars(), 5);
}

}  // namespace
}  // namespace zandor
