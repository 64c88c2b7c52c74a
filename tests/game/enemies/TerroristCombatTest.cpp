/*
 * Checks what damage, noise and death do to terrorists, and what a kill does to the level. Shots
 * enter through the HitRelay on a body part's Damage component, which passes them up to the
 * TerroristAI; from there they change health, alert state, animation, the saved kill count and the
 * GameManager's totalTarget. A frame is stepped before the first shot so that the parts have found
 * their terrorist. A killed terrorist stays in the scene for 1.5 s, so its handle is tested before
 * its components are used again.
 */
#include <gtest/gtest.h>

#include "game/enemies/TerroristDead.h"
#include "game/progression/ProgressKeys.h"
#include "platform/kits/shooter/Explosive.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/shooter/Weapon.h"
#include "tests/game/enemies/EnemyScene.h"

namespace zandor {
namespace {

using testing::EnemyScene;
using testing::Terrorist;

bool isHitTrigger(const std::string& name) { return name == "Hitted_1" || name == "Hitted_2" || name == "Hitted_3"; }

// The kit's weapons reach a body part through its relay, as a bullet does.
void shoot(Damage& part, float damage) {
    // A failed ASSERT leaves only this helper, not the test that called it, so a part without a
    // relay is reported here and the caller's own checks still run.
    HitRelay* relay = findHook<HitRelay>(part.object());
    ASSERT_NE(relay, nullptr);
    relay->applyHit(damage, {0, 0, 1});
}

struct Hits {
    const char* name;
    bool head;
    float damage;
    int shots;
    // Compared only in rows where the terrorist survives; the 0 in the killing rows is never read.
    float healthLeft;   // when alive
    bool dies;
};
void PrintTo(const Hits& c, std::ostream* os) { *os << c.name; }

class TerroristHits : public ::testing::TestWithParam<Hits> {};

TEST_P(TerroristHits, HitsTakeHealthAlertAndReactAndTheKillingOneCountsOnce) {
    const Hits& c = GetParam();
    EnemyScene scene;
    GameManager& manager = scene.gameManager();
    // Five leaves the level running after one kill, so the drop to 4 can be seen without the end
    // of the level changing how the terrorist behaves.
    manager.totalTarget = 5;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    scene.frames(1);
    for (int i = 0; i < c.shots; ++i) shoot(c.head ? *t.head : *t.body, c.damage);
    scene.frames(1);

    EXPECT_TRUE(t.ai->isAlerted) << "any hit alerts";
    EXPECT_EQ(scene.timesPlayed("sounds/test_alert"), 1u);
    EXPECT_TRUE(isHitTrigger(t.ai->hit)) << t.ai->hit;
    EXPECT_EQ(t.ai->isDead, c.dies);
    EXPECT_EQ(manager.totalTarget, c.dies ? 4 : 5);
    if (!c.dies) {
        EXPECT_FLOAT_EQ(t.ai->Health, c.healthLeft);
        EXPECT_EQ(t.animator->currentStateInfo().name, t.ai->hit) << "the hit reaction plays";
        // Longer than the 1.5 s a dead terrorist lies there, so a wounded one that was wrongly put
        // on the way out would be gone by now.
        scene.seconds(2);
        EXPECT_TRUE(t.handle) << "a wounded terrorist stays";
        return;
    }
    EXPECT_EQ(t.animator->currentStateInfo().name, "Dead");
    EXPECT_EQ(t.ai->deadCount, 1);
    EXPECT_EQ(readKey(ProgressKeys::DeadEnimies), 1);
    // One frame has passed since the shots, so this check falls at about 1.42 s and the next at
    // about 1.62 s, on either side of the 1.5 s. After that the handle is empty, and only the
    // manager is read.
    scene.seconds(1.4);
    EXPECT_TRUE(t.handle) << "it lies there for 1.5 s";
    scene.seconds(0.2);
    EXPECT_FALSE(t.handle) << "and is gone";
    EXPECT_EQ(manager.totalTarget, 4) << "exactly one kill";
}

// Health starts at 100: one body shot of 40 leaves 60, two leave 20, and a third takes more than
// is left. A head shot kills whatever its damage, even 1.
INSTANTIATE_TEST_SUITE_P(
    Shots, TerroristHits,
    ::testing::Values(Hits{"OneBodyShot", false, 40, 1, 60, false},
                      Hits{"TwoBodyShots", false, 40, 2, 20, false},
                      Hits{"ThreeBodyShotsKill", false, 40, 3, 0, true},
                      Hits{"AHeadShotWithTheWeakestWeaponKills", true, 1, 1, 0, true},
                      Hits{"AHeadShotWithAnyWeaponKills", true, 45, 1, 0, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TerroristCombat, HitsDuringTheDeathChangeNothingAndFiringStopsAtOnce) {
    EnemyScene scene({0, 0, 6});
    GameManager& manager = scene.gameManager();
    manager.totalTarget = 3;
    Terrorist t = scene.terrorist("T", {0, 0, 0});
    t.ai->canAlertOther = true;
    scene.seconds(2);
    ASSERT_TRUE(t.ai->CanFire) << "killed in mid-spell";
    shoot(*t.head, 30);
    float health = t.ai->Health;
    std::string reaction = t.ai->hit;
    float playerHealth = scene.player->hitPoints;
    int framesLying = 0;
    // The handle is tested before each round because the parts go away with the terrorist. The
    // limit of 200 frames ends the loop if it never does, and the count then fails the check for
    // 90, which is 1.5 s at 60 frames a second.
    for (; framesLying < 200 && t.handle; ++framesLying) {
        shoot(*t.body, 50);
        shoot(*t.head, 50);
        ASSERT_EQ(t.ai->Health, health);
        ASSERT_EQ(t.ai->hit, reaction);
        ASSERT_EQ(t.ai->deadCount, 1);
        scene.frames(1);
        // Tested again because the frame just stepped may have removed the terrorist together with
        // its muzzle.
        if (t.handle) {
            ASSERT_FALSE(t.muzzle->active()) << "firing stops at once";
        }
    }
    EXPECT_NEAR(framesLying, 90, 1) << "gone 1.5 s after the killing shot";
    EXPECT_EQ(manager.totalTarget, 2) << "no second kill";
    EXPECT_EQ(scene.player->hitPoints, playerHealth) << "a dead terrorist does not fire";
    EXPECT_EQ(scene.timesPlayed("sounds/test_alert"), 1u);
}

TEST(TerroristCombat, TheLastNeededKillCompletesTheLevelAndEveryoneStops) {
    EnemyScene scene({0, 0, 6});
    GameManager& manager = scene.gameManager();
    manager.totalTarget = 2;
    Terrorist a = scene.terrorist("A", {0, 0, 0});
    Terrorist b = scene.terrorist("B", {3, 0, 0});
    Terrorist c = scene.terrorist("C", {-3, 0, 0});
    c.ai->canAlertOther = true;
    scene.seconds(1);
    // Two kills use up the totalTarget of 2. The state is checked with no frame in between, so the
    // second hit has to complete the level within the call itself.
    shoot(*a.head, 1);
    shoot(*b.head, 1);
    EXPECT_EQ(manager.gameState, GameState::Completed);
    // Both deaths write the same key, each from its own deadCount of 1, so the second overwrites
    // the first and the key does not become 2.
    EXPECT_EQ(readKey(ProgressKeys::DeadEnimies), 1) << "each terrorist writes its own count";
    scene.frames(1);
    float health = scene.player->hitPoints;
    scene.seconds(2);
    EXPECT_EQ(scene.player->hitPoints, health);
    EXPECT_FALSE(c.ai->CanFire);
}

// Gunfire strikes a wall at some distance from a terrorist's body parts; within 10 m they hear it.
TEST(TerroristCombat, GunfireWithinTenMetresOfABodyPartAlertsItsTerrorist) {
    EnemyScene scene;
    Terrorist near = scene.terrorist("Near", {-10, 0, 0});
    Terrorist far = scene.terrorist("Far", {10, 0, 0});
    scene.frames(1);
    // 8 m from Near's body (at x = -10), 12 m and more from all of Far's parts (at x = 10).
    std::vector<Collider*> touched;
    alertRelaysAround(scene.physics, {-2, 1, 0}, kGunfireAlertRadius, touched);
    EXPECT_TRUE(near.ai->isAlerted);
    EXPECT_FALSE(far.ai->isAlerted);
    EXPECT_EQ(near.ai->Health, 100) << "hearing is not being hit";
}

// A grenade between two terrorists: both are alerted at the blast, before the damage arrives.
TEST(TerroristCombat, AGrenadeAlertsEveryoneInItsBlastBeforeItHurtsThem) {
    EnemyScene scene;
    Terrorist a = scene.terrorist("A", {-2, 0, -10});
    Terrorist b = scene.terrorist("B", {2, 0, -10});
    Terrorist out = scene.terrorist("Out", {15, 0, -10});
    scene.frames(1);
    SceneObject& g = scene.world.createObject("Grenade");
    // The blast is 2 m to the side of A and B and 15 m from Out, so a radius of 5 takes in the
    // first two only.
    g.transform().setPosition({0, 1, -10});
    auto& grenade = g.addComponent<Explosive>();
    grenade.radius = 5;
    grenade.damage = 100;
    grenade.damageDelay = 0.1f;
    // The alerts are checked straight after this call, with no frame stepped, so they must be
    // raised inside detonate, while the damage waits 0.1 s of scene time.
    grenade.detonate();
    EXPECT_TRUE(a.ai->isAlerted);
    EXPECT_TRUE(b.ai->isAlerted);
    EXPECT_FALSE(out.ai->isAlerted);
    EXPECT_EQ(a.ai->Health, 100) << "the damage comes after the delay";
    scene.seconds(0.2);
    EXPECT_LT(a.ai->Health, 100);
    EXPECT_LT(b.ai->Health, 100);
    EXPECT_EQ(out.ai->Health, 100);
}

// A collider with a relay but no terrorist above it: hits and alerts reach nobody, harmlessly.
TEST(TerroristCombat, ABodyPartWithoutATerroristIgnoresHits) {
    EnemyScene scene;
    BoxCollider& stray = scene.box("Stray", {0, 1, -5}, {0.5f, 0.5f, 0.5f});
    Damage& part = stray.object().addComponent<Damage>();
    scene.frames(1);
    // The search for a terrorist has run and found none, so the calls below go through a relay
    // whose _parent is empty and must do nothing.
    EXPECT_FALSE(part._parent);
    shoot(part, 50);
    part.setAlerted();
    std::vector<Collider*> touched;
    alertRelaysAround(scene.physics, {0, 1, -5}, 2, touched);
    scene.frames(1);
    EXPECT_TRUE(stray.object().activeInTree());
}

// Without a game manager a terrorist plays and dies as usual, its death counts for nothing, and
// the scene says so once per load, however many die.
TEST(TerroristCombat, WithoutAGameManagerTerroristsPlayAndTheirDeathsAreNotCounted) {
    // gameManager() is deliberately not called here, which leaves the scene without a GameManager.
    EnemyScene scene({0, 0, 6});
    Terrorist a = scene.terrorist("A", {0, 0, 0});
    a.ai->canAlertOther = true;
    Terrorist b = scene.terrorist("B", {3, 0, 0});
    scene.seconds(2);
    EXPECT_LT(scene.player->hitPoints, 1000) << "it plays as in Gameplay";
    shoot(*a.head, 1);
    shoot(*b.head, 1);
    EXPECT_TRUE(a.ai->isDead);
    EXPECT_TRUE(b.ai->isDead);
    // The saved count comes from the terrorist itself, so it is written even though no manager
    // counts the kill.
    EXPECT_EQ(readKey(ProgressKeys::DeadEnimies), 1);
    scene.seconds(2);
    EXPECT_EQ(EnemyScene::logLinesContaining("GameManager is not in this scene; skipped updateTerroristKills()"), 1u);
    EXPECT_EQ(EnemyScene::logLinesContaining("GameManager is not in this scene; skipped the game state"), 1u);
}

struct Silence {
    const char* name;
    bool audioSource;
    std::vector<std::string> sounds;
};
void PrintTo(const Silence& c, std::ostream* os) { *os << c.name; }

class QuietTerrorists : public ::testing::TestWithParam<Silence> {};

// No cries to choose from, or nothing to play them with: nothing is heard, and the body and the
// terrorist still go in their time.
TEST_P(QuietTerrorists, NoSoundsOrNoSourcePlaysNothingAndTheBodiesStillGo) {
    const Silence& c = GetParam();
    EnemyScene scene;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    t.ai->AlertDialogues = c.sounds;
    // The source goes before the first frame, so the terrorist never has one to play its dialogue
    // with; the body below is likewise created without one.
    if (!c.audioSource) scene.world.destroy(*t.root->getComponent<AudioSource>());
    SceneObject& body = scene.world.createObject("Body");
    if (c.audioSource) body.addComponent<AudioSource>();
    auto& dead = body.addComponent<TerroristDead>();
    dead.DeadSounds = c.sounds;
    Ref<SceneObject> bodyHandle = &body;
    scene.frames(1);
    shoot(*t.head, 1);
    EXPECT_TRUE(t.ai->isAlerted);
    scene.seconds(2);
    EXPECT_FALSE(t.handle);
    // By now about 3.1 s have passed since the body's first frame, while the terrorist was already
    // gone at the earlier check.
    scene.seconds(1.1);
    EXPECT_FALSE(bodyHandle) << "the body goes after deadTime";
    // The terrorist and the body both choose from the same list, so either may play either sound.
    // Adding up both names gives 2 whichever they pick.
    std::size_t heard = scene.timesPlayed("sounds/test_alert") + scene.timesPlayed("sounds/test_cry");
    EXPECT_EQ(heard, c.sounds.empty() || !c.audioSource ? 0u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietTerrorists,
    ::testing::Values(Silence{"EmptyLists", true, {}},
                      Silence{"NoAudioSource", false, {"sounds/test_alert", "sounds/test_cry"}},
                      Silence{"BothHeard", true, {"sounds/test_alert", "sounds/test_cry"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TerroristCombat, TheRelayIsRegisteredWithItsFieldAndItsCalls) {
    const TypeDesc& type = typeOf<Damage>();
    EXPECT_EQ(type.name, "Damage");
    EXPECT_NE(type.findField("_parent"), nullptr);
    EXPECT_EQ(typeOf<TerroristDead>().name, "TerroristDead");
    for (const char* field : {"Audios", "deadTime", "DeadSounds"}) EXPECT_NE(typeOf<TerroristDead>().findField(field), nullptr);
    EnemyScene scene;
    Terrorist t = scene.terrorist("T", {0, 0, -10});
    scene.frames(1);
    EXPECT_EQ(t.body->_parent.get(), t.ai);
    // The number arrives as a double and the call is found by its text name, as a caller without
    // the C++ type would make it. On the head, 5 points are enough to kill.
    EXPECT_TRUE(callMethod(*t.head, "ApplyDamage", std::vector<Value>{Value(5.0), Value(Vec3{0, 0, 1})}));
    EXPECT_TRUE(t.ai->isDead) << "through a call by name too";
}

}  // namespace
}  // namespace zandor
