#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/TriggerZones.h"
#include "platform/physics/RigidBody.h"
#include "tests/game/enemies/EnemyScene.h"

namespace zandor {
namespace {

using testing::EnemyScene;
using testing::Terrorist;

constexpr Vec3 kGuardAt{0, 0, -10};
constexpr Vec3 kInZone{0, 1, -10};        // where something stands inside the guard's zone
constexpr Vec3 kOutside{0, 1, 12};

// A guard with its detector zone (a 6 m box trigger below it) on the yard; the player stands
// well away. The zone can start switched off, as an ambush keeps it.
struct Guarded {
    EnemyScene scene{{0, 0, 12}};
    Terrorist guard;
    BoxCollider* zone = nullptr;
    SceneObject* player = nullptr;

    explicit Guarded(bool zoneOn = true) {
        guard = scene.terrorist("Guard", kGuardAt);
        SceneObject& o = scene.world.createObject("PlayerDetector", guard.root);
        zone = &o.addComponent<BoxCollider>();
        zone->size = {6, 2, 6};
        zone->center = {0, 1, 0};
        zone->isTrigger = true;
        zone->setEnabled(zoneOn);
        o.addComponent<PlayerDetector>();
        player = &scene.player->object();
        scene.frames(2);
    }

    void put(SceneObject& o, Vec3 at) {
        o.transform().setPosition(at);
        scene.seconds(0.1);
    }
    // A body that is not the player, solid, with no tag.
    SceneObject& crate(Vec3 at) {
        SceneObject& o = scene.world.createObject("Crate");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = {1, 1, 1};
        return o;
    }
    // A driven buggy: a "Player"-tagged body with its solid collider and, on a child, a trigger
    // volume of its own.
    SceneObject& buggy(Vec3 at) {
        SceneObject& o = scene.world.createObject("Buggy");
        o.setTag("Player");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = {2, 1.2f, 3.5f};
        o.addComponent<RigidBody>().isKinematic = true;
        auto& reach = scene.world.createObject("Reach", &o).addComponent<BoxCollider>();
        reach.size = {4, 2, 5};
        reach.isTrigger = true;
        return o;
    }
    // The player's own vehicle volume: a wide trigger on an object tagged "Player", nothing solid.
    SceneObject& vehicleVolume(Vec3 at) {
        SceneObject& o = scene.world.createObject("VehicleVolume");
        o.setTag("Player");
        o.transform().setPosition(at);
        auto& volume = o.addComponent<BoxCollider>();
        volume.size = {8, 2, 8};
        volume.isTrigger = true;
        return o;
    }
    std::size_t alertsHeard() const { return scene.timesPlayed("sounds/test_alert"); }
};

TEST(PlayerDetector, OnlyThePlayerOrADrivenBuggyWalkingInAlertsItsTerroristAndOnlyOnce) {
    struct Case {
        const char* what;
        std::function<void(Guarded&)> play;
        bool alerted;
    };
    const Case cases[] = {
        {"the player walks in", [](Guarded& g) { g.put(*g.player, kInZone); }, true},
        {"the player walks in, out and in again",
         [](Guarded& g) {
             g.put(*g.player, kInZone);
             g.put(*g.player, kOutside);
             g.put(*g.player, kInZone);
         },
         true},
        {"a crate is pushed in", [](Guarded& g) { g.put(g.crate(kOutside), kInZone); }, false},
        {"a driven buggy comes in", [](Guarded& g) { g.put(g.buggy(kOutside), kInZone + Vec3{0, 0, 1}); }, true},
        {"the player's vehicle volume sweeps over it", [](Guarded& g) { g.put(g.vehicleVolume(kOutside), kInZone); },
         false},
        {"the player only nears it", [](Guarded& g) { g.put(*g.player, kInZone + Vec3{0, 0, 4}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Guarded g;
        ASSERT_FALSE(g.guard.ai->getAlert());
        c.play(g);
        g.scene.seconds(0.5);
        EXPECT_EQ(g.guard.ai->getAlert(), c.alerted);
        EXPECT_EQ(g.alertsHeard(), c.alerted ? 1u : 0u) << "one alert, however often it is entered";
    }
}

// A detector finds its terrorist and leaves the terrorist's own parts, which stand inside it all
// the time, out of the physics' pairs. One on its own object, with no terrorist above it, hears
// the player and does nothing.
TEST(PlayerDetector, FindsTheNearestTerroristAboveItAndWithoutOneDoesNothing) {
    Guarded g;
    EXPECT_EQ(g.zone->object().getComponent<PlayerDetector>()->_parent.get(), g.guard.ai);
    for (Damage* part : {g.guard.body, g.guard.head})
        EXPECT_TRUE(g.scene.physics.isIgnoringCollision(*g.zone, *part->object().getComponent<Collider>()));
    EXPECT_FALSE(g.scene.physics.isIgnoringCollision(*g.zone, *g.player->getComponent<Collider>()));
    SceneObject& loose = g.scene.world.createObject("LooseZone");
    loose.transform().setPosition({10, 0, 0});
    auto& box = loose.addComponent<BoxCollider>();
    box.size = {4, 2, 4};
    box.center = {0, 1, 0};
    box.isTrigger = true;
    auto& detector = loose.addComponent<PlayerDetector>();
    g.scene.frames(2);
    EXPECT_EQ(detector._parent.get(), nullptr);
    g.put(*g.player, {10, 1, 0});
    g.scene.seconds(0.3);
    EXPECT_FALSE(g.guard.ai->getAlert());
}

// The ambush: the guard's zone starts off and an edge trigger, 8 m aside, switches it on. Any
// solid collider arms it (there is no tag test); the player's vehicle volume does not. A zone
// switched on round a player already standing in it alerts at the next fixed step.
TEST(EdgeClimbTriggerActivate, ArmsTheZoneItNamesWhichThenAlertsItsTerrorist) {
    auto edgeTrigger = [](Guarded& g, BoxCollider* toActivate) -> SceneObject& {
        SceneObject& o = g.scene.world.createObject("EdgeTrigger");
        o.transform().setPosition({8, 0, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.size = {2, 2, 2};
        box.center = {0, 1, 0};
        box.isTrigger = true;
        o.addComponent<EdgeClimbTriggerActivate>().triggerToActivate = toActivate;
        g.scene.frames(2);
        return o;
    };
    {
        SCOPED_TRACE("the player climbs over the edge, then walks into the zone");
        Guarded g(/*zoneOn=*/false);
        edgeTrigger(g, g.zone);
        g.put(*g.player, kInZone);
        g.scene.seconds(0.3);
        EXPECT_FALSE(g.guard.ai->getAlert()) << "the zone is still off";
        g.put(*g.player, kOutside);
        g.put(*g.player, {8, 1, 0});
        EXPECT_TRUE(g.zone->enabled());
        g.put(*g.player, {8, 1, 6});
        EXPECT_TRUE(g.zone->enabled()) << "nothing switches it off again";
        EXPECT_FALSE(g.guard.ai->getAlert());
        g.put(*g.player, kInZone);
        EXPECT_TRUE(g.guard.ai->getAlert());
    }
    {
        SCOPED_TRACE("the vehicle volume passes the edge; a crate then arms it round the standing player");
        Guarded g(/*zoneOn=*/false);
        edgeTrigger(g, g.zone);
        g.put(g.vehicleVolume({8, 1, 12}), {8, 1, 0});
        EXPECT_FALSE(g.zone->enabled());
        g.put(*g.player, kInZone);
        SceneObject& crate = g.crate({8, 1, 12});
        g.scene.frames(3);   // it joins where it lies; only then does it move
        crate.transform().setPosition({8, 1, 0});
        for (int frame = 0; frame < 5 && !g.zone->enabled(); ++frame) g.scene.frames(1);
        ASSERT_TRUE(g.zone->enabled()) << "the crate arms the zone after a fixed step";
        EXPECT_FALSE(g.guard.ai->getAlert());
        g.scene.frames(3);   // the next fixed step sees the player inside
        EXPECT_TRUE(g.guard.ai->getAlert());
    }
    {
        SCOPED_TRACE("no trigger named: one line, however often it is entered");
        Guarded g(/*zoneOn=*/false);
        edgeTrigger(g, nullptr);
        g.put(*g.player, {8, 1, 0});
        g.put(*g.player, kOutside);
        g.put(*g.player, {8, 1, 0});
        EXPECT_EQ(EnemyScene::logLinesContaining("has no triggerToActivate"), 1u);
        EXPECT_FALSE(g.zone->enabled());
    }
}

}  // namespace
}  // namespace zandor
