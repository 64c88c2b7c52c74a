/*
 * Checks how a held weapon moves in view when it fires and reloads, and how the inventory places
 * weapons and takes their muzzles from their models. HeldPistol calls the trigger once and then
 * steps the scene once per frame, so the motion sees the weapon's state as it would in play. Its
 * offset and muzzleRise measure the pose against the rest pose, where both are zero.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/data/Resources.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/kits/shooter/WeaponViewMotion.h"
#include "platform/render/Model.h"
#include "platform/render/ModelLibrary.h"
#include "tests/platform/kits/shooter/ShooterScene.h"

namespace zandor {
namespace {

using testing::ShooterScene;

// The rest position relative to the eye; offset subtracts it, so a weapon at rest reads as zero.
const Vec3 kHeld{0.2f, -0.22f, 0.4f};

// A pistol held in view below an eye, as the inventory holds it, pulled like the player pulls it:
// once a frame, held or not.
struct HeldPistol {
    ShooterScene scene;
    SceneObject& eye = scene.world.createObject("Eye");
    SceneObject& held = scene.world.createObject("Pistol", &eye);
    Weapon& weapon = held.addComponent<Weapon>();
    WeaponViewMotion* motion = nullptr;
    ObjectPool& pool = scene.world.createObject("Pool").addComponent<ObjectPool>();

    HeldPistol() {
        // Placed before the motion component is added, so the weapon already stands at its rest
        // position when the motion first runs.
        held.transform().localPosition = kHeld;
        weapon.apply(standardWeapon(0));
        weapon.haveWeapon = true;
        weapon.bulletsLeft = 3;
        weapon.ammo = 10;
        motion = &held.addComponent<WeaponViewMotion>();
        scene.frames(1);
    }
    // Triggers on each frame even when not firing, because a reload of an empty clip is started by
    // a trigger call and does not need the button held.
    void frames(int count, bool fire = false) {
        for (int i = 0; i < count; ++i) {
            Weapon::Trigger t;
            t.held = fire;
            weapon.trigger(t, eye.transform(), &eye);
            scene.frames(1);
        }
    }
    Vec3 offset() const { return held.transform().localPosition - kHeld; }
    // The height of the weapon's unit forward vector, which is the sine of its upward tilt: 0.15
    // is nearly 9 degrees.
    float muzzleRise() const { return (held.transform().localRotation * Vec3{0, 0, 1}).y; }
};

TEST(WeaponViewMotion, AShotKicksTheWeaponBackAndUpAndItSettlesOnGameTime) {
    HeldPistol p;
    EXPECT_LT(length(p.offset()), 1e-5f) << "at rest before the first shot";
    p.frames(1, true);
    ASSERT_EQ(p.weapon.bulletsLeft, 2);
    EXPECT_LT(p.offset().z, -0.02f) << "back towards the eye";
    EXPECT_GT(p.offset().y, 0.002f);
    EXPECT_GT(p.muzzleRise(), 0.03f) << "the muzzle tips up";

    // Paused, it holds the kick; on game time again, it settles back at rest.
    const Vec3 kicked = p.offset();
    // The scene goes on stepping for 30 frames while game time stands still, so a kick that
    // settled by counting frames would be caught here.
    p.scene.world.time().setTimeScale(0);
    p.frames(30);
    EXPECT_LT(distance(p.offset(), kicked), 1e-5f);
    p.scene.world.time().setTimeScale(1);
    // 12 frames are 0.2 s, within which the kick has to be gone completely.
    p.frames(12);
    EXPECT_LT(length(p.offset()), 1e-5f);
    EXPECT_NEAR(p.muzzleRise(), 0, 1e-5f);
}

TEST(WeaponViewMotion, AReloadDipsAndTipsTheWeaponUntilItEndsAndItComesUpAtRestWhenTakenAgain) {
    HeldPistol p;
    p.weapon.bulletsLeft = 0;
    // The button is not held: the empty clip alone starts the reload, since there are 10 spare
    // rounds.
    p.frames(1);
    ASSERT_TRUE(p.weapon.isReloading());
    p.frames(20);
    EXPECT_FLOAT_EQ(p.motion->reloadDip(), 1);
    EXPECT_NEAR(p.offset().y, -p.motion->reloadDrop, 1e-4f);
    EXPECT_GT(p.muzzleRise(), 0.15f) << "the muzzle tips up";
    // At rest this vector is (0, 1, 0), so a negative x means that the weapon's top leans to the
    // left.
    const Vec3 up = p.held.transform().localRotation * Vec3{0, 1, 0};
    EXPECT_LT(up.x, -0.4f) << "tipped over to the left";

    // With the 21 frames before, this makes 91, about 1.52 s, which is past the 84 frames the
    // reload takes.
    p.frames(70);   // the pistol's reload takes 1.4 s
    ASSERT_FALSE(p.weapon.isReloading());
    EXPECT_EQ(p.weapon.bulletsLeft, 10);
    p.frames(15);
    EXPECT_LT(length(p.offset()), 1e-5f);

    // Put away halfway through a reload, it comes up at rest the next time.
    p.weapon.bulletsLeft = 0;
    // The first reload used up the spare rounds, and without new ones an empty clip would not
    // start another.
    p.weapon.ammo = 10;
    p.frames(8);
    ASSERT_GT(p.motion->reloadDip(), 0);
    p.held.setActive(false);
    // Cancelled while the weapon is inactive, and no frame is stepped before the checks. The rest
    // pose therefore has to be restored by the activation itself, not by the next update.
    p.weapon.cancelReload();
    p.held.setActive(true);
    EXPECT_EQ(p.motion->reloadDip(), 0);
    EXPECT_LT(length(p.offset()), 1e-5f);
}

TEST(WeaponInventory, TheStandardWeaponsAreHeldInViewWithTheirModelsAndShootFromTheirMuzzles) {
    const char* content = std::getenv("ZANDOR_CONTENT");
    ASSERT_NE(content, nullptr);
    const std::filesystem::path previous = Resources::global().contentRoot();
    Resources::global().setContentRoot(content);
    // Drops models loaded earlier in the process, so that those used here come from the root just
    // set.
    ModelLibrary::global().clear();
    {
        ShooterScene scene;
        SceneObject& eye = scene.world.createObject("Eye");
        // Kept inactive while the inventory is added and configured, so the model names are in
        // place before it comes alive and equips its weapons.
        eye.setActive(false);
        auto& inventory = eye.addComponent<WeaponInventory>();
        // Names models for the first three slots only: the first one exists, the third does not,
        // and slot 3 lies beyond the end of the list.
        inventory.weaponModels = {"Pistol", "", "NoSuchModel"};
        inventory.grenadeModel = "Grenade";
        eye.setActive(true);
        scene.frames(1);

        ASSERT_EQ(inventory.weaponCount(), kStandardWeaponCount);
        Weapon& pistol = *inventory.weaponAt(0);
        ASSERT_NE(pistol.object().getComponent<Model>(), nullptr);
        EXPECT_EQ(pistol.object().getComponent<Model>()->model, "Pistol");
        EXPECT_NE(pistol.object().getComponent<WeaponViewMotion>(), nullptr);
        EXPECT_LT(distance(pistol.transform().localPosition, inventory.heldPosition), 1e-5f);
        const auto model = ModelLibrary::global().model("Pistol");
        ASSERT_NE(model, nullptr);
        const Vec3 muzzle = model->joints[static_cast<std::size_t>(model->findJoint("muzzle"))].pivot;
        // The muzzle offset is measured from the eye, so it is the weapon's held position plus the
        // pivot of the joint within the model.
        EXPECT_LT(distance(pistol.muzzleOffset, inventory.heldPosition + muzzle), 1e-5f);

        Weapon& revolver = *inventory.weaponAt(1);
        EXPECT_EQ(revolver.object().getComponent<Model>(), nullptr) << "no model named for it";
        EXPECT_EQ(inventory.weaponAt(3)->object().getComponent<Model>(), nullptr) << "the list ends before it";
        Weapon& smg = *inventory.weaponAt(2);
        // Compared with a newly constructed Weapon, whose muzzleOffset is the default.
        EXPECT_LT(distance(smg.muzzleOffset, Weapon{}.muzzleOffset), 1e-5f) << "a missing model keeps the offset";
        EXPECT_EQ(inventory.grenade()->object().getComponent<Model>()->model, "Grenade");
    }
    // The scene has been destroyed by now, so nothing in it still uses the models when the root is
    // restored and the library is emptied.
    Resources::global().setContentRoot(previous);
    ModelLibrary::global().clear();
}

}  // namespace
}  // namespace zandor
