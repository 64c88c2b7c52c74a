/*
 * Runs the level-complete panel through simulated frames and checks when its buttons switch on and
 * whether the reward sound is recorded, then checks the text form of one-decimal numbers. open()
 * wires a panel, and a sound router if asked for, into the test's world; run() steps that world;
 * the asserts read the buttons' active flags and the recording mixer. The router's static instance
 * outlives a world, so it is reset around the tests and between cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/LevelPanels.h"
#include "game/menus/SoundController.h"
#include "game/progression/Callees.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

// A completion panel with its two buttons, and a sound router beside it unless a case leaves it
// out, as a scene played without the opening scene has none.
class LevelCompletePanel : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        SoundController::instance_.reset();
        auto clip = std::make_shared<AudioClip>();
        clip->name = "sounds/t_reward";
        clip->samples.assign(2205, 0);
        ClipLibrary::global().addClip(clip);
    }
    void TearDown() override { SoundController::instance_.reset(); }

    LevelComplete& open(World& world, bool withRouter) {
        world.setService<Mixer>(&mixer);
        world.setService<SkippedCalls>(&skipped);
        LevelComplete* panel = nullptr;
        world.build([&] {
            std::vector<SceneObject*> roots;
            if (withRouter) {
                SceneObject& root = world.createObject("SoundController");
                auto& router = root.addComponent<SoundController>();
                router.rewardSound = "sounds/t_reward";
                router.audioPlayOneShoot = &world.createObject("Effects", &root).addComponent<AudioSource>();
                roots.push_back(&root);
            }
            SceneObject& root = world.createObject("LevelCompletePanel");
            panel = &root.addComponent<LevelComplete>();
            // The loop takes the addresses of the panel's own two fields, so assigning through the
            // pointer wires the buttons in. Both start inactive, so an active button later on is
            // the panel's doing.
            for (Ref<SceneObject>* button : {&panel->Button1, &panel->Button2}) {
                SceneObject& object = world.createObject("Button", &root);
                object.setActive(false);
                *button = &object;
            }
            roots.push_back(&root);
            return roots;
        });
        return *panel;
    }

    static void run(World& world, double seconds) {
        // Rounds up to whole frames: 3.9 s is 234 steps or, with the error summed in t, one more,
        // so checks stay a few frames clear of the moment they test.
        for (double t = 0; t < seconds; t += kFrame) world.step(kFrame);
    }

    static constexpr double kFrame = 1.0 / 60;
    RecordingMixer mixer;
    SkippedCalls skipped;
};

TEST_F(LevelCompletePanel, TheButtonsAppearAfterFourSecondsWithTheRewardSoundWhenThereIsOneToPlay) {
    struct Case {
        const char* name;
        bool router;
        int isSoundOn;   // inverted: 0 is on
        std::size_t rewards;
    };
    const Case cases[] = {
        {"sound on", true, 0, 1},
        {"sound off", true, 1, 0},
        {"no router", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundController::instance_.reset();
        // The mixer belongs to the fixture and lives through all the cases, so the events of the
        // previous one are dropped here.
        mixer.clearEvents();
        preferences().setInt("IsSoundOn", c.isSoundOn);
        World world;
        LevelComplete& panel = open(world, c.router);

        run(world, 3.9);
        EXPECT_FALSE(panel.Button1->active());
        EXPECT_FALSE(panel.Button2->active());
        EXPECT_EQ(mixer.timesPlayed("sounds/t_reward"), 0u);
        // The two runs bracket the four-second mark: no change yet at about 3.9 s, both buttons
        // and the sound by about 4.1 s.
        run(world, 0.2);
        EXPECT_TRUE(panel.Button1->active());
        EXPECT_TRUE(panel.Button2->active());
        EXPECT_EQ(mixer.timesPlayed("sounds/t_reward"), c.rewards);
    }
}

TEST(OneDecimalText, RoundsHalvesAwayFromZeroAndShowsNoNegativeZero) {
    struct Case {
        float value;
        const char* shown;
    };
    // 4.25 and 1.25 are exact in binary and so true ties: they go to 4.3 and -1.3, where rounding
    // to even would give 4.2 and -1.2. -0.04 must lose its sign once it rounds to zero.
    const Case cases[] = {{3, "3.0"}, {4.26f, "4.3"}, {4.25f, "4.3"}, {0.04f, "0.0"}, {-0.04f, "0.0"},
                          {-1.25f, "-1.3"}, {9.96f, "10.0"}, {12345.6f, "12345.6"}};
    for (const Case& c : cases) EXPECT_EQ(oneDecimalText(c.value), c.shown) << c.value;
}

}  // namespace
}  // namespace zandor
