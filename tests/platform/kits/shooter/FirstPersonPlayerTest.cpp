/*
 * Drives a first-person player through a small physics world and checks what it does with its
 * input, health and surroundings. Tests set fields of the input record, step the scene, then read
 * the player, the recorded calls or the world's services. An input field keeps its value until the
 * test changes it, so a field left true across many frames is a button held down. Expected
 * distances follow from the 1/60 s frame and a walking speed of 4 m/s. The clip and sprite
 * libraries are process-wide, unlike the scene, which is built anew for each player.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"

#include "platform/data/Resources.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/ui/Image.h"
#include "tests/platform/kits/shooter/ShooterScene.h"

namespace zandor {
namespace {

using testing::RecordingHealthListener;
using testing::ShooterScene;
using testing::TestInput;

// The player standing on the ground at the origin, looking along +z, with its input record.
struct Player {
    // The scene comes first because body is created from its world while the members are
    // initialised, and it is destroyed last, after the plain pointers into it have gone out of
    // use.
    ShooterScene scene;
    SceneObject& body = scene.world.createObject("FPS Player");
    TestInput* input = nullptr;
    FirstPersonPlayer* player = nullptr;

    // The capsule is 1.8 high, so its centre rests 0.9 above the ground. Starting at 0.95 leaves a
    // gap of 0.05 under it, and the player settles rather than starting inside the ground. The
    // single frame runs before a test touches the input.
    Player() {
        scene.ground();
        body.setTag("Player");
        body.transform().setPosition({0, 0.95f, 0});
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        input = &body.addComponent<TestInput>();
        player = &body.addComponent<FirstPersonPlayer>();
        scene.frames(1);
    }
    Vec3 at() const { return body.transform().position(); }
};

// Something lying in reach that can be taken.
class CountingPickup : public Component, public PickupHook {
public:
    std::string name = "Shotgun";
    // Counts the calls instead of setting a flag, so a test can tell one press from a button that
    // repeats.
    int taken = 0;
    const std::string& pickupName() const override { return name; }
    const std::string& pickupReticle() const override { return reticle; }
    void pickUp() override { ++taken; }
    static void describe(TypeBuilder<CountingPickup>& type) { type.named("CountingPickup"); }

private:
    std::string reticle;
};

// A weapon lying about that names a crosshair of its own.
class MarkedPickup : public Component, public PickupHook {
public:
    std::string name = "AK-47";
    std::string reticle = "test/pickup_reticle";
    const std::string& pickupName() const override { return name; }
    const std::string& pickupReticle() const override { return reticle; }
    void pickUp() override {}
    static void describe(TypeBuilder<MarkedPickup>& type) { type.named("MarkedPickup"); }
};

TEST(FirstPersonPlayer, TheMoverCarriesThePlayerOverTheGroundAndStopsItAtAWall) {
    Player p;
    // Centred at z = 8 and 1 deep, the wall has its near face at 7.5. The capsule's radius of 0.4
    // therefore stops the player's centre at 7.1.
    p.scene.box("Wall", {0, 1, 8}, {6, 3, 1});
    p.input->moveY = 1;
    p.scene.seconds(1);
    EXPECT_NEAR(p.at().z, 4, 0.3f) << "walking pace at full deflection";
    EXPECT_NEAR(p.at().y, 0.9f, 0.1f) << "on the ground";
    EXPECT_TRUE(p.body.getComponent<CharacterMover>()->isGrounded());
    // Two more seconds at 4 m/s would reach z = 12, well past the wall, so resting at 7.1 shows a
    // stop and not a walk that ran out of time.
    p.scene.seconds(2);
    EXPECT_NEAR(p.at().z, 7.5f - 0.4f, 0.05f) << "stopped by the wall's face";

    p.input->moveY = 0;
    p.input->moveX = -1;
    p.input->sprintHold = true;   // sprinting is for going forwards only
    // The strafe is measured as a change in x from here. Held to walking pace it covers 4 m in the
    // second, so a sprint that applied sideways would overshoot the tolerance of 0.3.
    Vec3 before = p.at();
    p.scene.seconds(1);
    EXPECT_NEAR(p.at().x - before.x, -4, 0.3f);
}

TEST(FirstPersonPlayer, FootstepsSoundEveryStrideWhileItWalksOnTheGroundAndNotAgainstAWall) {
    // The footstep clips are read from the directory this environment variable names. Without it
    // the test ends here, before the process-wide library has been changed.
    const char* content = std::getenv("ZANDOR_CONTENT");
    ASSERT_NE(content, nullptr);
    ClipLibrary::global().setContentRoot(content);
    {
        // Declared before the player so that it outlives the world, which holds only the pointer
        // given to setService.
        RecordingMixer mixer;
        Player p;
        p.scene.world.setService<Mixer>(&mixer);
        p.player->strideLength = 2;
        // Counts the Play events so far whose clip name contains "footstep". The mixer's record is
        // never emptied here, so the result is a running total and later checks compare totals.
        auto footsteps = [&] {
            std::size_t n = 0;
            for (const SoundEvent& e : mixer.events())
                n += e.kind == SoundEvent::Kind::Play && e.clip.find("footstep") != std::string::npos;
            return n;
        };
        p.scene.seconds(1);
        EXPECT_EQ(footsteps(), 0u) << "standing still";

        p.input->moveY = 1;   // 4 m/s
        // 2.05 s is 123 frames, or about 8.2 m. The extra 0.2 m makes sure the fourth stride of 2
        // m is complete, while the fifth is still far off.
        p.scene.seconds(2.05);
        EXPECT_EQ(footsteps(), 4u) << "8 m in strides of 2 m";
        // The set folds repeated names together: four steps leave three names because the fourth
        // uses one of them again. A recorded event naming some other clip would also raise the
        // size.
        std::set<std::string> clips;
        for (const SoundEvent& e : mixer.events()) clips.emplace(e.clip);
        EXPECT_EQ(clips.size(), 3u) << "the three steps in turn";

        // The near face lies 0.75 m ahead of the player's centre, which leaves 0.35 m to walk
        // before the capsule touches it.
        p.scene.box("Wall", {0, 1, p.at().z + 1}, {6, 3, 0.5f});
        p.scene.seconds(0.5);
        // Taken after the half second in which the player reaches the wall, since a stride may
        // still be completed on that last stretch. The next two seconds would add four steps if
        // pushing counted as walking.
        const std::size_t atTheWall = footsteps();
        p.scene.seconds(2);
        EXPECT_EQ(footsteps(), atTheWall) << "pressed against the wall, it does not walk";
        // The service is withdrawn while both the world and the mixer still exist; the player's
        // scene is then destroyed before the mixer.
        p.scene.world.setService<Mixer>(nullptr);
    }
    // The library outlives this test, so its root is set back for the tests that follow in the
    // same process.
    ClipLibrary::global().setContentRoot("content");
}

TEST(FirstPersonPlayer, EveryHitOnALivingPlayerIsReportedFirstAFractionOfAHitPointIncluded) {
    Player p;
    auto& listener = p.scene.world.createObject("Listener").addComponent<RecordingHealthListener>();
    std::vector<bool> deadWhenReported;
    // Runs inside the report itself, so it captures whether the player already counts as dead at
    // that moment, which a check after applyDamage could not show.
    listener.onReport = [&] { deadWhenReported.push_back(p.player->isDead()); };

    // The player starts with 100 hit points, so 0.95 is left: less than one whole point, yet still
    // alive. The next hit of 1 takes it to about -0.05, which must also be reported.
    p.player->applyDamage(99.05f, nullptr, false);
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_NEAR(listener.reports[0], 0.95f, 1e-4f);
    p.player->applyDamage(1, nullptr, false);
    ASSERT_EQ(listener.reports.size(), 2u);
    EXPECT_LE(listener.reports[1], 0) << "a player left with 0.95 dies reported";
    EXPECT_EQ(deadWhenReported, (std::vector<bool>{false, false})) << "reported before the death is handled";
    EXPECT_TRUE(p.player->isDead());

    p.player->applyDamage(10, nullptr, true);
    EXPECT_EQ(listener.reports.size(), 2u) << "a dead player takes no more hits";
    p.input->moveY = 1;
    Vec3 before = p.at();
    p.scene.seconds(0.5);
    // Half a second of walking would cover 2 m, so the limit of 1 cm leaves room for settling
    // only.
    EXPECT_LT(std::abs(p.at().z - before.z), 0.01f) << "the dead do not walk";
}

TEST(FirstPersonPlayer, BulletTimeSlowsTheGameButNeverOverridesAPause) {
    struct Case {
        const char* what;
        float pausedAt;   // scale set while bullet time runs; < 0: none
        float expectDuring, expectAfter;
    };
    // Each row gives the scale while the button is held and after it is released. A scale of 0 set
    // by the game survives both. A scale of 1 set while the button is held is slowed to 0.35
    // again, and 1 returns on release.
    const Case cases[] = {
        {"unpaused", -1, 0.35f, 1},
        {"paused during it", 0, 0, 0},
        {"resumed by the game", 1, 0.35f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player and world for each row, so no time scale carries over from the row before.
        Player p;
        Time& time = p.scene.world.time();
        p.input->bulletTimePress = true;
        p.scene.frames(2);
        EXPECT_EQ(time.timeScale(), 0.35f);
        // The test plays the part of the game here, changing the scale behind the player's back
        // while the button stays down. The two frames after it give the player the chance to
        // overwrite the value.
        if (c.pausedAt >= 0) time.setTimeScale(c.pausedAt);
        p.scene.frames(2);
        EXPECT_EQ(time.timeScale(), c.expectDuring);
        p.input->bulletTimePress = false;
        p.scene.frames(2);
        EXPECT_EQ(time.timeScale(), c.expectAfter);
    }
}

TEST(FirstPersonPlayer, AHeldButtonActsOnceWhileTheCrosshairKeepsReportingWhatItRestsOn) {
    Player p;
    auto& pickup = p.scene.box("Pickup", {0, 1, 2}, {0.5f, 0.5f, 0.5f}).object().addComponent<CountingPickup>();
    auto& inventory = p.body.addComponent<WeaponInventory>();
    // Slot 3 joins the starting pistol in slot 0, so exactly two weapons are owned. A second
    // switch from the same press would go back to 0, which is why ending on 3 proves a single one.
    inventory.weaponAt(3)->haveWeapon = true;
    p.player->inventory = &inventory;
    p.scene.frames(1);

    // The reticle has already been reporting during the setup frames, so only the calls made after
    // this point are counted.
    int callsBefore = p.input->pickUpCalls;
    p.input->usePress = true;
    p.input->selectNextPress = true;
    p.scene.seconds(1);
    EXPECT_EQ(p.input->pickUpCalls - callsBefore, 60) << "every frame";
    EXPECT_TRUE(p.input->pickUpShown);
    EXPECT_EQ(p.input->pickUpName, "Shotgun");
    EXPECT_EQ(pickup.taken, 1);
    EXPECT_EQ(inventory.currentWeapon, 3) << "one switch for one press";

    // The buttons must be seen released for a frame before a new press counts. Without that frame
    // the player would see one long hold and taken would stay at 1.
    p.input->usePress = false;
    p.input->selectNextPress = false;
    p.scene.frames(1);
    p.input->usePress = true;
    p.scene.frames(1);
    EXPECT_EQ(pickup.taken, 2) << "a second press takes again";

    // Moved from z = 2 to z = 6 in the same line of sight, so distance alone takes the pickup
    // away.
    pickup.object().transform().setPosition({0, 1, 6});
    p.scene.frames(2);
    EXPECT_FALSE(p.input->pickUpShown) << "out of reach";
    EXPECT_EQ(p.input->pickUpName, "");
}

// While the crosshair rests on a pickup it shows that pickup's reticle and name; on anything else,
// an arrow freed from a pickup among them, the usual crosshair and no pick-up button.
TEST(FirstPersonPlayer, TheCrosshairShowsAPickupsReticleAndOnlyPickupsAreOffered) {
    // Registered under folder "test" and name "pickup_reticle", which together form the path
    // MarkedPickup returns. The crosshair can find the sprite only if the two agree.
    auto reticle = makeSprite(std::make_shared<Texture>(), "test", "pickup_reticle");
    Resources::global().addSprite(reticle);
    Player p;
    auto& mark = p.scene.world.createObject("Crosshair").addComponent<Image>();
    p.player->crosshair = &mark;
    auto& pickup = p.scene.box("Pickup", {0, 1, 2}, {0.5f, 0.5f, 0.5f}).object().addComponent<MarkedPickup>();
    p.scene.frames(1);
    EXPECT_TRUE(p.input->pickUpShown);
    EXPECT_EQ(p.input->pickUpName, "AK-47");
    EXPECT_EQ(mark.overrideSprite(), reticle);

    // The arrow takes the place the pickup had, so the crosshair still has something in front of
    // it. Neither its "Usable" tag nor its component may be enough to offer it.
    p.scene.world.destroy(pickup.object());
    SceneObject& arrow = p.scene.box("Arrow", {0, 1, 2}, {0.1f, 0.1f, 0.8f}).object();
    arrow.addComponent<ArrowProjectile>().falling = true;
    arrow.setTag("Usable");
    p.scene.frames(2);
    EXPECT_FALSE(p.input->pickUpShown) << "a freed arrow is not something to take";
    EXPECT_EQ(mark.overrideSprite(), nullptr) << "the usual crosshair again";
}

}  // namespace
}  // namespace zandor
