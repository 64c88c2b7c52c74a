#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "game/enemies/TerroristAI.h"
#include "game/player/WeaponPickup.h"
#include "game/progression/GameData.h"
#include "game/progression/GameplayController.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/shooter/EnemyDamage.h"
#include "platform/nav/LevelNavigation.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

float horizontalDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

constexpr float kSniperRange = 80;   // m, the rifle's reach
constexpr float kEyeHeight = 1.6f;   // m above the feet

// Whether a shot from the eye at the head or the chest of the terrorist meets one of its own parts.
bool inSight(PhysicsWorld& physics, Vec3 eye, const TerroristAI& terrorist) {
    for (float height : {1.65f, 1.2f}) {
        Vec3 aim = terrorist.object().transform().position() + Vec3{0, height, 0};
        auto hit = physics.raycast(eye, aim - eye, distance(aim, eye) + 1);
        for (const SceneObject* o = hit && hit->collider ? &hit->collider->object() : nullptr; o; o = o->parent())
            if (o == &terrorist.object()) return true;
    }
    return false;
}

// Every level of the game scene, played as the game plays it (the stored "SelectedLevel" picks
// it, the controller switches it on and places the player): its navigation is baked, it holds
// at least its catalogue's target of terrorists, and each stands on the mesh with its waypoints
// on it too. On a level the player walks, each can walk all the way to where the player starts;
// on a sniper level, where the player stays on the vantage point, each is below it within the
// rifle's reach and in sight from it.
TEST(Levels, EveryTerroristStandsOnTheMeshAndCanReachThePlayersStart) {
    auto cache = std::filesystem::temp_directory_path() / ("zandor-levels-test-" + std::to_string(::getpid()));
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    Game game({Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());

    int levels = 0;
    for (int level = 0;; ++level) {
        preferences().setInt("SelectedLevel", level);
        ASSERT_TRUE(game.world().loadScene("ZandorGame"));
        game.step(1.0 / 60);
        auto* controller = game.world().find<GameplayController>();
        ASSERT_NE(controller, nullptr);
        if (level >= static_cast<int>(controller->AllLevels.size())) break;
        ++levels;
        SCOPED_TRACE("level " + std::to_string(level + 1));

        const auto& design = controller->AllLevels[static_cast<std::size_t>(level)];
        ASSERT_TRUE(design.LevelObj && design.LevelObj->activeInTree());
        auto* navigation = game.world().find<LevelNavigation>();
        ASSERT_NE(navigation, nullptr);
        ASSERT_TRUE(navigation->baked());
        ASSERT_TRUE(GameData::Instance);
        EXPECT_GE(static_cast<int>(game.world().findAll<TerroristAI>().size()),
                  GameData::Instance->getSelectedLevel(0, level).target);

        const bool sniper = GameData::Instance->getSelectedLevel(0, level).isSniperLevel;
        Vec3 start = design.PlayerStartPose->position() - Vec3{0, 1, 0};   // the player's feet
        NavSample ground = game.world().service<Navigation>()->samplePosition(start, 1.5f);
        ASSERT_TRUE(ground.hit) << "the player's start is off the mesh";

        for (TerroristAI* terrorist : game.world().findAll<TerroristAI>()) {
            SCOPED_TRACE(terrorist->object().path());
            NavAgent* agent = terrorist->agent.get();
            ASSERT_NE(agent, nullptr);
            ASSERT_TRUE(agent->isOnNavMesh());
            for (const Vec3& point : terrorist->_totalWaypoints)
                EXPECT_TRUE(game.world().service<Navigation>()->samplePosition(point, 1.0f).hit)
                    << "waypoint (" << point.x << ", " << point.y << ", " << point.z << ") is off the mesh";
            if (sniper) {
                Vec3 at = terrorist->object().transform().position();
                EXPECT_LT(distance(at, start), kSniperRange);
                EXPECT_GT(start.y - at.y, 5.0f) << "not below the vantage point";
                EXPECT_TRUE(inSight(*game.world().service<PhysicsWorld>(), start + Vec3{0, kEyeHeight, 0}, *terrorist))
                    << "hidden from the vantage point";
                continue;
            }
            // An unreachable goal leaves the agent heading for the nearest point it can reach.
            ASSERT_TRUE(agent->setDestination(ground.position));
            EXPECT_LT(horizontalDistance(agent->pathEnd(), ground.position), 1.0f)
                << "stops short of the player's start at (" << agent->pathEnd().x << ", "
                << agent->pathEnd().z << ")";
        }
    }
    EXPECT_EQ(levels, 15);
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
}

// The weapons lying in each level: a few, each giving a weapon of the inventory, each at rest where
// it was placed once physics has had two seconds (a pickup placed inside something is thrown
// out, one placed over a gap falls). On sniper levels nothing gives or drops a rifle, which would
// break the level's bullet budget.
TEST(Levels, EveryPickupLiesWhereItWasPlacedAndSniperLevelsOfferNoRifle) {
    auto cache = std::filesystem::temp_directory_path() / ("zandor-pickups-test-" + std::to_string(::getpid()));
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    Game game({Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    constexpr int kSniperRifle = 7;
    for (int level = 0; level < 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        preferences().setInt("SelectedLevel", level);
        ASSERT_TRUE(game.world().loadScene("ZandorGame"));
        game.step(1.0 / 60);
        game.step(1.0 / 60);
        std::vector<std::pair<WeaponPickup*, Vec3>> placed;
        for (WeaponPickup* pickup : game.world().findAll<WeaponPickup>())
            placed.emplace_back(pickup, pickup->transform().position());
        EXPECT_GE(placed.size(), 1u);
        EXPECT_LE(placed.size(), 4u);
        for (int frame = 0; frame < 120; ++frame) game.step(1.0 / 60);
        const bool sniper = GameData::Instance->getSelectedLevel(0, level).isSniperLevel;
        for (auto [pickup, at] : placed) {
            SCOPED_TRACE(pickup->object().path());
            ASSERT_TRUE(pickup->isLive());
            EXPECT_TRUE(pickup->weaponObj) << "gives no weapon of the inventory";
            const Vec3 now = pickup->transform().position();
            EXPECT_LT(distance(now, at), 0.35f) << "moved from (" << at.x << ", " << at.y << ", " << at.z << ") to ("
                                                << now.x << ", " << now.y << ", " << now.z << ")";
            if (sniper) {
                EXPECT_NE(pickup->weaponNumber, kSniperRifle);
            }
        }
        if (!sniper) continue;
        for (EnemyDamage* enemy : game.world().findAll<EnemyDamage>())
            EXPECT_EQ(enemy->gunTemplate, "") << enemy->object().path() << " drops a rifle";
    }
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
}

}  // namespace
}  // namespace zandor
