/*
 * Checks a clip player that runs named clips of fixed length on world time, one at a time. Each
 * test gets a fresh world holding one player with two 0.5 s clips and a 1 s loop, steps it in
 * frames of 0.1 s, and reads back what plays and how far it has come.
 */
#include <gtest/gtest.h>

#include "platform/anim/ClipPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        player.clips = {{"up", 0.5f, false}, {"up0-600", 0.5f, false}, {"idle", 1, true}};
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(0.1);
    }

    World world;
    SceneObject& carousel = world.createObject("todo");
    ClipPlayer& player = carousel.addComponent<ClipPlayer>();
};

TEST_F(ClipPlayerTest, AClipPlaysForItsLengthAndThenStops) {
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.play("up"));
    EXPECT_TRUE(player.isPlaying("up"));
    frames(4);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.normalizedTime(), 0.8f, 1e-4f);
    frames(1);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentClip(), "up") << "the last clip played is still known";
}

TEST_F(ClipPlayerTest, ALoopPlaysUntilItIsStoppedOrReplaced) {
    player.play("idle");
    frames(25);
    EXPECT_TRUE(player.isPlaying("idle"));
    player.play("up0-600");
    EXPECT_FALSE(player.isPlaying("idle"));
    EXPECT_FLOAT_EQ(player.time(), 0);
    player.stop();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(ClipPlayerTest, PlayingTheClipThatIsPlayingDoesNotRewindIt) {
    player.play("up");
    frames(3);
    // A rewind here would put the time back to 0; the three frames already played must stay
    // counted.
    player.play("up");
    EXPECT_NEAR(player.time(), 0.3f, 1e-4f);
}

TEST_F(ClipPlayerTest, ADisabledPlayerStandsStill) {
    player.play("up");
    frames(2);
    player.setEnabled(false);
    frames(10);
    EXPECT_NEAR(player.time(), 0.2f, 1e-4f);
    // isPlaying tells that a clip is under way, not that its time moves, so it stays true while
    // the player is disabled.
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(ClipPlayerTest, AnUnknownClipIsLoggedOnceAndWhatPlaysGoesOn) {
    player.play("idle");
    EXPECT_FALSE(player.play("down"));
    EXPECT_FALSE(player.play("down"));
    EXPECT_TRUE(player.isPlaying("idle"));
    EXPECT_EQ(Log::lines(), std::vector<std::string>{
                                "/todo (ClipPlayer): play: no clip \"down\" (it has up, up0-600, idle); nothing changes"});
}

TEST_F(ClipPlayerTest, PlaysItsDefaultClipWhenItBecomesActive) {
    player.defaultClip = "idle";
    // The player was already active when its default clip was set, so it takes an off and on to
    // start it.
    carousel.setActive(false);
    carousel.setActive(true);
    EXPECT_TRUE(player.isPlaying("idle"));
    player.playAutomatically = false;
    player.stop();
    carousel.setActive(false);
    carousel.setActive(true);
    EXPECT_FALSE(player.isPlaying());
}

}  // namespace
}  // namespace zandor
