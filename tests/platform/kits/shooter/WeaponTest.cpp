/*
 * Fires weapons at boxes in a stepped scene and checks damage, impact marks, arrows, alerts,
 * ammunition and the switching of weapons. Range holds an eye that both aims and carries the
 * weapon; pull makes one trigger call and returns the number of shots it fired. No time passes
 * inside pull, so a test must step the scene between shots for the weapon to be ready again. The
 * boxes stand at round distances, which lets the impact points be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/BulletHole.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Effect.h"
#include "tests/platform/kits/shooter/ShooterScene.h"

namespace zandor {
namespace {

using testing::JournalRelay;
using testing::ShooterScene;

// An eye at (0, 1, 0) looking along +x, and a pistol that shoots straight.
struct Range {
    ShooterScene scene;
    SceneObject& eye = scene.world.createObject("Eye");
    Weapon& weapon = eye.addComponent<Weapon>();
    ObjectPool& pool = scene.world.createObject("Pool").addComponent<ObjectPool>();

    Range() {
        eye.transform().setPosition({0, 1, 0});
        eye.transform().setRotation(Quat::euler({0, 90, 0}));
        weapon.apply(standardWeapon(0));
        // Set after apply so that the weapon's standard figures do not replace it. Without spread
        // a shot follows the eye's forward exactly, and the impact points below can be compared
        // closely.
        weapon.spread = 0;
        weapon.haveWeapon = true;
        weapon.bulletsLeft = 3;
    }
    // The trigger is held on each call, and the eye serves both as the aim and as the shooter
    // handed to the weapon. A result of 0 means that no shot left the weapon, whether from its
    // rate of fire, a reload or a lack of ammunition.
    int pull(bool reload = false) {
        Weapon::Trigger t;
        t.held = true;
        t.reload = reload;
        return weapon.trigger(t, eye.transform(), &eye);
    }
};

bool near(Vec3 a, Vec3 b) { return distance(a, b) < 1e-3f; }

TEST(Weapon, AShotHandsTheRelayItHitsTheWeaponsDamageAndTheShotsDirection) {
    Range range;
    JournalRelay& target = range.scene.relay("Target", {10, 1, 0}, 1);
    ASSERT_EQ(range.pull(), 1);
    EXPECT_EQ(target.damageTaken, 25);
    EXPECT_TRUE(near(target.lastDirection, {1, 0, 0}));
    EXPECT_EQ(range.weapon.bulletsLeft, 2);
    EXPECT_EQ(range.pull(), 0) << "the pistol fires four times a second, not twice in a frame";

    // The shot drew a flash at the muzzle and a puff where it struck the near face.
    bool puffAtImpact = false;
    // The target is centred at x = 10 and 1 wide, so the shot meets it at 9.5. The tolerance of
    // 0.05 allows the puff to sit slightly off the face.
    for (Effect* e : range.scene.world.findAll<Effect>())
        puffAtImpact |= e->kind == EffectKind::Puff && distance(e->transform().position(), {9.5f, 1, 0}) < 0.05f;
    EXPECT_TRUE(puffAtImpact);

    // Turned away, the next shot hits nothing.
    range.scene.seconds(0.3);
    range.eye.transform().setRotation(Quat::euler({0, -90, 0}));
    ASSERT_EQ(range.pull(), 1);
    // damageTaken is a sum, so an unchanged 25 means that the second shot added nothing.
    EXPECT_EQ(target.damageTaken, 25);
}

// The holes a bullet leaves hang on what it struck; there are none on what bleeds or blows up.
TEST(Weapon, ABulletLeavesAHoleOnWhatItStruckWhichMovesWithIt) {
    Range range;
    BoxCollider& crate = range.scene.box("Crate", {10, 1, 0}, {1, 1, 1});
    crate.object().transform().localScale = {1, 3, 0.5f};   // a scaled carrier stretches no mark
    // The size undoes the scale on each axis (1 x 1, 3 x 1/3, 0.5 x 2), so the crate is still a
    // unit cube in the world with its near face at x = 9.5.
    crate.size = {1, 1.0f / 3, 2};
    JournalRelay& soldier = range.scene.relay("Soldier", {10, 1, 3}, 1);
    range.scene.frames(1);
    // Counts the direct children that have a BulletHole in their own subtree. The mark hangs below
    // a holder, and it is the holder that is attached to the struck object.
    auto marksOn = [](const SceneObject& o) {
        int n = 0;
        for (const auto& child : o.children()) n += child->findInChildren<BulletHole>() != nullptr;
        return n;
    };

    ASSERT_EQ(range.pull(), 1);
    ASSERT_EQ(marksOn(crate.object()), 1);
    SceneObject& holder = *crate.object().children()[0];
    EXPECT_TRUE(holder.activeInTree());
    EXPECT_TRUE(near(holder.transform().position(), {9.5f, 1, 0})) << "on the face it struck";
    EXPECT_TRUE(near(holder.transform().forward(), {-1, 0, 0})) << "facing out of it";
    // To appear unscaled, the holder has to cancel the crate's scale of (1, 3, 0.5).
    EXPECT_TRUE(near(holder.transform().lossyScale(), {1, 1, 1}));
    // The move also takes the crate out of the line of fire, so the wall placed later at x = 10 is
    // what the last shots strike.
    crate.object().transform().setPosition({10, 1, -2});
    EXPECT_TRUE(near(holder.transform().position(), {9.5f, 1, -2})) << "it moves with the crate";

    range.scene.seconds(0.3);
    // The soldier stands at (10, 1, 3) and the eye at (0, 1, 0), so this is the direction to its
    // centre.
    range.eye.transform().setRotation(Quat::lookAlong(normalized(Vec3{10, 0, 3})));
    ASSERT_EQ(range.pull(), 1);
    EXPECT_GT(soldier.damageTaken, 0);
    EXPECT_EQ(marksOn(soldier.object()), 0) << "no hole in what a hit hurts";

    // The ring reuses its oldest mark, wherever it hangs.
    range.eye.transform().setRotation(Quat::euler({0, 90, 0}));
    range.scene.box("Wall", {10, 1, 0}, {1, 3, 1});
    // Fires as many shots as the pool has holes. The crate's mark is the oldest, so filling the
    // ring once with marks on the wall must take it back.
    for (int i = 0; i < range.pool.bulletHoles; ++i) {
        // Becomes 16 frames, about 0.267 s, just over the pistol's interval of 0.25 s.
        range.scene.seconds(0.26);
        // Topped up before each shot, or the clip would run dry after a few rounds and a pull
        // would start a reload instead of firing.
        range.weapon.bulletsLeft = 3;
        ASSERT_EQ(range.pull(), 1);
    }
    EXPECT_EQ(marksOn(crate.object()), 0) << "taken back for the wall";
}

// A weapon that looses arrows: the arrow flies from the muzzle, sticks in the first thing it
// meets and hurts it; it carries a kinematic body and a trigger box, so it blocks no ray.
TEST(Weapon, ACrossbowLoosesAnArrowThatSticksInWhatItHits) {
    Range range;
    range.weapon.apply(standardWeapon(2));
    // Zeroed again because another set of weapon figures has just been applied.
    range.weapon.spread = 0;
    range.weapon.bulletsLeft = 1;
    EXPECT_GT(range.weapon.arrowSpeed, 0);
    JournalRelay& target = range.scene.relay("Target", {12, 1, 0}, 1);
    range.scene.frames(1);
    ASSERT_EQ(range.pull(), 1);
    ArrowProjectile* arrow = nullptr;
    for (ArrowProjectile* a : range.scene.world.findAll<ArrowProjectile>())
        if (a->isFlying()) arrow = a;
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(target.damageTaken, 0) << "not yet: it flies";
    range.scene.seconds(0.5);
    EXPECT_FALSE(arrow->isFlying());
    // The whole damage arrives with the arrow. Together with the zero checked right after the
    // pull, this shows that the shot itself does not hurt the target as well.
    EXPECT_EQ(target.damageTaken, range.weapon.damage);
    EXPECT_EQ(arrow->object().parent(), &target.object()) << "stuck in it";
    EXPECT_LT(arrow->transform().position().x, 11.6f) << "at its near face";
    EXPECT_TRUE(arrow->object().getComponent<RigidBody>()->isKinematic);
    EXPECT_TRUE(arrow->object().getComponent<BoxCollider>()->isTrigger);

    const Vec3 stuckAt = arrow->transform().position();
    target.object().transform().setPosition({12, 1, -4});
    EXPECT_TRUE(near(arrow->transform().position(), stuckAt + Vec3{0, 0, -4})) << "it moves with what it is stuck in";
}

TEST(Weapon, AnImpactAlertsWhatIsWithinTenUnitsAndNotWhatIsAtTwelve) {
    Range range;
    range.scene.box("Wall", {10, 1, 0}, {1, 4, 1});   // struck at (9.5, 1, 0)
    // The relays are 0.2 wide, so their nearest faces lie 0.1 closer than their centres: 8.1
    // becomes 8, 9.9 becomes 9.8 and 12.1 becomes 12. The impact is at z = 0, and these offsets
    // are along z only.
    JournalRelay& close = range.scene.relay("Close", {9.5f, 1, 8.1f});
    JournalRelay& edge = range.scene.relay("Edge", {9.5f, 1, -9.9f});
    JournalRelay& far = range.scene.relay("Far", {9.5f, 1, 12.1f});
    ASSERT_EQ(range.pull(), 1);
    EXPECT_EQ(close.alerts, 1) << "8 units from the impact";
    EXPECT_EQ(edge.alerts, 1) << "9.8 units from the impact";
    EXPECT_EQ(far.alerts, 0) << "12 units from the impact";
    EXPECT_EQ(close.damageTaken + edge.damageTaken + far.damageTaken, 0);
}

TEST(Weapon, AnEmptyClipReloadsFromTheSpareAmmoAndAnEmptyWeaponOnlyClicks) {
    Range range;
    range.weapon.bulletsLeft = 0;
    range.weapon.ammo = 20;
    EXPECT_EQ(range.pull(), 0);
    EXPECT_TRUE(range.weapon.isReloading());
    range.scene.seconds(1.5);   // the pistol reloads in 1.4 s
    EXPECT_EQ(range.pull(), 1);
    // The reload moved 12 of the 20 spare rounds into the clip, leaving 8, and the shot just fired
    // used one of the 12.
    EXPECT_EQ(range.weapon.bulletsLeft, 11);
    EXPECT_EQ(range.weapon.ammo, 8);

    range.weapon.bulletsLeft = 0;
    range.weapon.ammo = 0;
    // Waits out the interval after the last shot, so the refusal below comes from the lack of
    // ammunition and not from the rate of fire.
    range.scene.seconds(0.3);
    EXPECT_EQ(range.pull(), 0);
    EXPECT_FALSE(range.weapon.isReloading());
}

TEST(WeaponInventory, SwitchesToAnOwnedWeaponAfterItsDelayAndIgnoresOthers) {
    ShooterScene scene;
    SceneObject& holder = scene.world.createObject("Weapons");
    auto& inventory = holder.addComponent<WeaponInventory>();
    ASSERT_EQ(inventory.weaponCount(), kStandardWeaponCount);
    ASSERT_TRUE(inventory.grenade());
    EXPECT_TRUE(inventory.current()->haveWeapon) << "the pistol is the starting weapon";
    EXPECT_EQ(inventory.nextOwnedWeapon(), 0) << "alone, it is its own next";

    inventory.weaponAt(5)->haveWeapon = true;
    EXPECT_EQ(inventory.nextOwnedWeapon(), 5);
    // selectWeapon yields a routine that startRoutine runs over the following frames, so
    // currentWeapon changes only as the scene is stepped: not yet after 0.2 s, but by 0.5 s.
    inventory.startRoutine(inventory.selectWeapon(5, false, false));
    scene.seconds(0.2);
    EXPECT_EQ(inventory.currentWeapon, 0) << "still lowering the pistol";
    scene.seconds(0.3);
    EXPECT_EQ(inventory.currentWeapon, 5);
    EXPECT_TRUE(inventory.current()->object().active());
    EXPECT_FALSE(inventory.weaponAt(0)->object().active());
    // From slot 5 the search passes 6 and 7, which are not owned, and starts over at 0.
    EXPECT_EQ(inventory.nextOwnedWeapon(), 0) << "wraps round";

    // Slot 3 exists but is not owned; 12 and -1 lie outside the eight slots. Each request gets the
    // half second that was enough for a real switch.
    for (int index : {3, 12, -1}) {
        SCOPED_TRACE(index);
        inventory.startRoutine(inventory.selectWeapon(index, false, false));
        scene.seconds(0.5);
        EXPECT_EQ(inventory.currentWeapon, 5);
    }
    EXPECT_TRUE(Log::contains("no weapon at index 12 of 8"));
    // Slots 0 and 5: the refused requests gave the player no weapon.
    EXPECT_EQ(inventory.recount(), 2);
}

}  // namespace
}  // namespace zandor
