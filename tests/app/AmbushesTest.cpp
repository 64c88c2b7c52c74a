/*
 * Checks the ambushes in the game's own levels, where a trigger at a roof edge switches on a
 * guard's detection zone. Both tests run one Game and call play() with 0, 1, 2 and so on until it
 * returns false, fetching components again after each scene load. The first compares the placement
 * of triggers, geometry and patrol routes as axis-aligned boxes after a single frame. The second
 * moves the player and steps the game to see first the zone and then the guard react.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TriggerZones.h"
#include "game/progression/GameplayController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

// An axis-aligned box grown point by point. It starts inside out, so the first point added sets
// both corners, and a box without points overlaps nothing.
struct Bounds {
    Vec3 low{1e9f, 1e9f, 1e9f};
    Vec3 high{-1e9f, -1e9f, -1e9f};

    void add(Vec3 p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // The boxes must come closer than the margin on all three axes at once. With a margin of 0.05,
    // boxes spanning 0 to 1 and 1.04 to 2 on an axis count as overlapping there, because 1.04 <
    // 1.05. The comparison is strict: with a margin of 0, boxes that merely touch do not overlap.
    bool overlaps(const Bounds& o, float margin) const {
        return low.x < o.high.x + margin && o.low.x < high.x + margin && low.y < o.high.y + margin &&
               o.low.y < high.y + margin && low.z < o.high.z + margin && o.low.z < high.z + margin;
    }
};

// Uses the vertices of the collider's triangles and ignores the indices. A rotated or hollow shape
// gets a box larger than itself, so the clearance checks are stricter than the real shape would
// need.
Bounds boundsOf(const Collider& collider) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    collider.appendTriangles(vertices, indices);
    Bounds b;
    for (Vec3 v : vertices) b.add(v);
    return b;
}

// A standing soldier's room at a point of a route: 0.5 m round and 2 m up.
Bounds soldierAt(Vec3 feet) {
    Bounds b;
    b.add(feet - Vec3{0.5f, 0, 0.5f});
    b.add(feet + Vec3{0.5f, 2, 0.5f});
    return b;
}

class AmbushLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's cache. The
        // variable is set here because the Game is constructed later, in the test body.
        cache = std::filesystem::temp_directory_path() / ("zandor-ambush-test-" + std::to_string(::getpid()));
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    }
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so a directory that
        // is missing or cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    }
    // Loads the game scene with `level` switched on; false past the last level.
    bool play(Game& game, int level) {
        // The level counts from 0 and is stored before the scene loads. One frame then runs before
        // the controller is looked up. A scene without a controller also gives false and ends the
        // caller's loop.
        preferences().setInt("SelectedLevel", level);
        EXPECT_TRUE(game.world().loadScene("ZandorGame"));
        game.step(1.0 / 60);
        auto* controller = game.world().find<GameplayController>();
        return controller && level < static_cast<int>(controller->AllLevels.size());
    }
    std::filesystem::path cache;
};

// Every guard who stands still has its zone on, unless an ambush keeps it for later; walkers
// carry theirs switched off. Each edge trigger names a guard's zone that starts off, and sits
// clear of the level's static geometry and of the room a soldier takes anywhere on a patrol
// route or where one stands, since any solid collider sets it off.
TEST_F(AmbushLevels, GuardsWatchAndEdgeTriggersSitClearOfGeometryAndRoutes) {
    Game game({Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    int ambushes = 0;
    for (int level = 0; play(game, level); ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        // Zones that some edge arms, collected in full before the guards are checked below.
        std::vector<const BoxCollider*> armed;
        for (EdgeClimbTriggerActivate* edge : game.world().findAll<EdgeClimbTriggerActivate>()) {
            SCOPED_TRACE(edge->object().path());
            ++ambushes;
            const BoxCollider* zone = edge->triggerToActivate.get();
            ASSERT_NE(zone, nullptr);
            EXPECT_TRUE(zone->isTrigger);
            EXPECT_FALSE(zone->enabled()) << "an ambush zone waits for its edge";
            EXPECT_NE(zone->object().getComponent<PlayerDetector>(), nullptr);
            armed.push_back(zone);

            auto* own = edge->object().getComponent<BoxCollider>();
            ASSERT_TRUE(own && own->isTrigger && own->isLive());
            Bounds trigger = boundsOf(*own);
            game.world().forEach<Collider>([&](Collider& c) {
                // Triggers are left out because they are not solid, and colliders on a rigid body
                // because they are not static geometry. What remains must stay 0.05 clear of the
                // trigger.
                if (c.isTrigger || c.attachedRigidBody() || &c == own) return;
                EXPECT_FALSE(trigger.overlaps(boundsOf(c), 0.05f)) << "touches " << c.object().path();
            });
            for (TerroristAI* t : game.world().findAll<TerroristAI>()) {
                // The soldier's present position joins the waypoints as the last stop, and the
                // modulo closes the loop back to the first. A soldier without waypoints has one
                // stop, so from equals to and the place where he stands is tested.
                std::vector<Vec3> stops = t->_totalWaypoints;
                stops.push_back(t->object().transform().position());
                for (std::size_t i = 0; i < stops.size(); ++i) {
                    Vec3 from = stops[i], to = stops[(i + 1) % stops.size()];
                    // Steps of 0.02 put samples 0.2 m apart on a 10 m leg, well within the
                    // soldier's 1 m width, so none of the way is skipped. If rounding makes f miss
                    // 1, the next leg still starts at that point.
                    for (float f = 0; f <= 1; f += 0.02f)
                        EXPECT_FALSE(trigger.overlaps(soldierAt(from + (to - from) * f), 0.5f))
                            << "on the way of " << t->object().path();
                }
            }
        }
        for (TerroristAI* t : game.world().findAll<TerroristAI>()) {
            SCOPED_TRACE(t->object().path());
            SceneObject* detector = nullptr;
            // Looks at direct children only; if several carry a detector, the last one is used.
            for (const auto& child : t->object().children())
                if (child->getComponent<PlayerDetector>()) detector = child.get();
            ASSERT_NE(detector, nullptr);
            auto* zone = detector->getComponent<BoxCollider>();
            ASSERT_TRUE(zone && zone->isTrigger);
            bool ambushed = std::find(armed.begin(), armed.end(), zone) != armed.end();
            bool guard = t->_StartBehave == StartBehave::IDLE;
            // The zone is on for an idle soldier whose zone is not in armed, and off for an
            // ambushing guard and for a soldier with another start behaviour.
            EXPECT_EQ(zone->enabled(), guard && !ambushed);
        }
    }
    // Without this minimum the test would pass if no level or edge trigger were found, since the
    // loops would check nothing.
    EXPECT_GE(ambushes, 3);
}

// In the levels themselves: the player reaching the roof edge switches the guard's zone on, and
// walking into it then alerts that guard.
TEST_F(AmbushLevels, ClimbingOntoTheRoofArmsTheGuardBeyondIt) {
    Game game({Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    for (int level = 0; play(game, level); ++level) {
        auto edges = game.world().findAll<EdgeClimbTriggerActivate>();
        if (edges.empty()) continue;
        SCOPED_TRACE("level " + std::to_string(level + 1));
        SceneObject* player = game.world().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        for (EdgeClimbTriggerActivate* edge : edges) {
            SCOPED_TRACE(edge->object().path());
            BoxCollider* zone = edge->triggerToActivate.get();
            ASSERT_NE(zone, nullptr);
            // The zone sits on a child of the guard's object, so its parent leads to the soldier
            // it alerts.
            auto* guard = zone->object().parent()->getComponent<TerroristAI>();
            ASSERT_NE(guard, nullptr);
            // The edges of a level share one running game, so this also shows that an earlier
            // ambush did not alert this guard.
            ASSERT_FALSE(guard->getAlert());
            auto stepFor = [&](double seconds) {
                // Advances in frames of 1/60 s, so 0.2 s is about twelve frames, which gives the
                // physics time to notice the moved player.
                for (double t = 0; t < seconds; t += 1.0 / 60) game.step(1.0 / 60);
            };
            player->transform().setPosition(edge->object().transform().position());
            stepFor(0.2);
            EXPECT_TRUE(zone->enabled());
            EXPECT_FALSE(guard->getAlert()) << "the climb alone alerts nobody";
            // The player is placed beside the guard, 2 m along x and 1 m up, after the zone has
            // been switched on. The order matters: the check above must see the guard calm while
            // his zone is already enabled.
            player->transform().setPosition(guard->object().transform().position() + Vec3{2, 1, 0});
            stepFor(0.2);
            EXPECT_TRUE(guard->getAlert());
        }
    }
}

}  // namespace
}  // namespace zandor
