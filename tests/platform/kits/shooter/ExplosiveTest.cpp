/*
 * Checks what an explosion does to those around it, and in what order. A grenade alerts everyone
 * within its radius at once and does its damage a little later, to those it can reach; a mine
 * skips the alert and the delay. Relays write what happens to them into the scene's shared
 * journal, so one comparison covers both who was affected and the sequence. The last test follows
 * a grenade from the inventory through throw and fuse back to the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kits/shooter/Explosive.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "tests/platform/kits/shooter/ShooterScene.h"

namespace zandor {
namespace {

using testing::JournalRelay;
using testing::ShooterScene;

Explosive& explosiveAt(ShooterScene& scene, Vec3 at, bool mine = false) {
    SceneObject& o = scene.world.createObject(mine ? "Mine" : "Barrel");
    o.transform().setPosition(at);
    auto& e = o.addComponent<Explosive>();
    e.mine = mine;
    return e;
}

TEST(Explosive, AGrenadeAlertsEveryoneInItsSphereBeforeItHurtsThoseItReaches) {
    ShooterScene scene;
    JournalRelay& close = scene.relay("Close", {2, 1, 0});
    JournalRelay& away = scene.relay("Away", {0, 1, 5});
    JournalRelay& sheltered = scene.relay("Sheltered", {-4, 1, 0});
    JournalRelay& outside = scene.relay("Outside", {10, 1, 0});
    // The wall stands at x = -2, between the grenade at 0 and Sheltered at -4. It stops the damage
    // but not the alert.
    scene.box("Wall", {-2, 1, 0}, {0.5f, 3, 3});
    Explosive& grenade = explosiveAt(scene, {0, 1, 0});
    // A Ref turns false once its object is destroyed, so it can be tested after the blast, when
    // the plain reference no longer may be used.
    Ref<Explosive> barrel = &grenade;

    grenade.detonate();
    grenade.detonate();   // an explosive goes off once
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"Close:alert", "Away:alert", "Sheltered:alert"}))
        << "everyone in the sphere is alerted at once, nobody is hurt yet";
    // Twelve frames are enough for the delayed damage to arrive.
    scene.frames(12);
    EXPECT_EQ(scene.journal, (std::vector<std::string>{"Close:alert", "Away:alert", "Sheltered:alert", "Close:hit",
                                                       "Away:hit"}));
    // The damage falls in a straight line from 150 at the centre to 0 at 7 units: 2 units away
    // leaves about 107.1, and 5 units about 42.9. Outside, at 10 units, is beyond the radius.
    EXPECT_NEAR(close.damageTaken, 150 * (1 - 2.0f / 7), 0.01f) << "the damage falls off with distance";
    EXPECT_NEAR(away.damageTaken, 150 * (1 - 5.0f / 7), 0.01f);
    EXPECT_EQ(sheltered.damageTaken, 0) << "behind a wall";
    EXPECT_EQ(outside.alerts, 0);
    EXPECT_FALSE(barrel) << "a prop is gone once it went off";
}

TEST(Explosive, AMineHurtsAtOnceWithoutAnAlertAndARelayGoneDuringTheDelayIsSkipped) {
    {
        ShooterScene scene;
        JournalRelay& close = scene.relay("Close", {1, 1, 0});
        explosiveAt(scene, {0, 1, 0}, true).detonate();
        // No frame is run between the blast and this check, so the hit must happen inside detonate
        // itself.
        EXPECT_EQ(scene.journal, std::vector<std::string>{"Close:hit"});
        EXPECT_EQ(close.alerts, 0);
    }
    {
        ShooterScene scene;
        JournalRelay& doomed = scene.relay("Doomed", {1, 1, 0});
        scene.relay("Survivor", {0, 1, 1});
        explosiveAt(scene, {0, 1, 0}).detonate();
        // Destroyed between the alert and the damage. The delayed part must notice that this relay
        // has gone and still go on to the survivor.
        scene.world.destroy(doomed.object());
        scene.frames(12);
        EXPECT_EQ(scene.journal, (std::vector<std::string>{"Doomed:alert", "Survivor:alert", "Survivor:hit"}));
    }
}

TEST(Explosive, AThrownGrenadeLandsGoesOffAfterItsFuseAndGoesBackToThePool) {
    ShooterScene scene;
    scene.ground();
    SceneObject& player = scene.world.createObject("Player");
    SceneObject& eye = scene.world.createObject("Eye", &player);
    eye.transform().setPosition({0, 1.6f, 0});
    auto& inventory = scene.world.createObject("Weapons", &player).addComponent<WeaponInventory>();
    Weapon& grenades = *inventory.grenade();
    grenades.haveWeapon = true;
    grenades.ammo = 2;
    // The pool is made by the inventory, not by the test, and is looked up after this frame.
    scene.frames(1);
    auto* pool = scene.world.find<ObjectPool>();
    ASSERT_TRUE(pool) << "the inventory makes the pool it needs";
    // Read before the throw, to compare with the stock while the grenade is out and after it has
    // come back.
    int stock = pool->grenadesInStock();
    JournalRelay& target = scene.relay("Target", {0, 0.2f, 14}, 0.4f);

    ASSERT_TRUE(inventory.throwGrenade(eye.transform()));
    EXPECT_FALSE(inventory.throwGrenade(eye.transform())) << "one throw at a time";
    scene.frames(2);   // the grenade comes to hand, then leaves it
    EXPECT_EQ(grenades.ammo, 1);
    EXPECT_EQ(pool->grenadesInStock(), stock - 1);
    // The fuse is bracketed: nothing has happened after these two seconds, and the blast has come
    // by the end of the next one.
    scene.seconds(2.0);
    EXPECT_TRUE(scene.journal.empty());
    scene.seconds(1.0);
    EXPECT_GT(target.damageTaken, 0);
    EXPECT_EQ(target.alerts, 1);
    // A thrown grenade is put back into stock after it goes off, unlike the prop above, which is
    // destroyed.
    EXPECT_EQ(pool->grenadesInStock(), stock);
}

}  // namespace
}  // namespace zandor
