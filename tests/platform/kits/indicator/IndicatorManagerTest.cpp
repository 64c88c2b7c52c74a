#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/kits/indicator/IndicatorKitTypes.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/render/Camera.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::component;
using testing::UiScene;

// A camera at the origin looking along +z (60 degrees vertical on a 1920 x 1080 screen, so about
// 46 degrees to either side) and the manager on the canvas, one canvas unit a pixel. The arrows
// are stand-in sprites, so the test can tell which one a marker shows.
class Indicators : public ::testing::Test {
protected:
    Indicators() {
        registerIndicatorKitTypes(TypeRegistry::global());
        // One sprite for each kind and direction, with names such as enemy_arrow_0. The textures
        // are blank, since arrowOf compares names and not pictures.
        for (const char* kind : {"enemy_arrow", "pickup_arrow"})
            for (int d = 0; d < IndicatorManager::kDirections; ++d)
                Resources::global().addSprite(
                    makeSprite(std::make_shared<Texture>(), "ui/indicators", std::string(kind) + "_" + std::to_string(d)));
        scene.world.createObject("Eye").addComponent<Camera>();
        manager = &scene.canvasObject.addComponent<IndicatorManager>();
        manager->markerSize = {72, 72};
        // Half the marker size plus the margin: 72 / 2 + 16 = 52.
        manager->edgeMargin = 16;   // marker centres sit 52 pixels inside the edge
    }

    // The transform belongs to the world, so the reference is good until the object is destroyed.
    Transform& target(const std::string& name, Vec3 at) {
        Transform& t = scene.world.createObject(name).transform();
        t.localPosition = at;
        return t;
    }
    // Where the target's marker is drawn after a frame, or nullopt when it is hidden.
    std::optional<Vec2> markerAfterFrame(const Transform& t) {
        scene.world.step(1.0 / 60);
        // A target with no marker and one whose marker is switched off are treated alike: either
        // way nothing is drawn.
        SceneObject* marker = manager->markerOf(t);
        if (!marker || !marker->activeInTree()) return std::nullopt;
        return component<RectLayout>(*marker).screenRect().value_or(UiRect{}).center();
    }
    // The target must have a marker, as the result of markerOf is dereferenced directly.
    std::string arrowOf(const Transform& t) const {
        const Image& image = component<Image>(*manager->markerOf(t));
        return image.sprite() ? image.sprite()->name : "none";
    }

    UiScene scene;
    IndicatorManager* manager = nullptr;
};

TEST_F(Indicators, AnOffScreenTargetIsMarkedAtTheEdgeTowardsIt) {
    struct Case {
        const char* name;
        Vec3 at;
        int id;
        Vec2 expected;
        const char* arrow;
    };
    // Positions follow from the 52-pixel inset, with y counted upwards: 1920 - 52 = 1868 at the
    // right, 1080 - 52 = 1028 at the top, 52 at the left and bottom. Arrow numbers go round from
    // right, 0, through up, 2, and left, 4, to down, 6. The target at (20, 0, 10) lies about 63
    // degrees to the side, outside the 46 in view. One behind and to the right must still be
    // marked on the right, although dividing by its negative depth would mirror it to the left.
    const Case cases[] = {
        {"ahead and far to the right", {20, 0, 10}, 0, {1868, 540}, "enemy_arrow_0"},
        {"ahead and far to the left, a pickup", {-20, 0, 10}, 1, {52, 540}, "pickup_arrow_4"},
        {"high above", {0, 50, 10}, 0, {960, 1028}, "enemy_arrow_2"},
        {"behind, a little to the right", {3, 0, -10}, 0, {1868, 540}, "enemy_arrow_0"},
        {"straight behind: pointing down", {0, 0, -10}, 0, {960, 52}, "enemy_arrow_6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = target(c.name, c.at);
        manager->addTarget(t, c.id);
        std::optional<Vec2> at = markerAfterFrame(t);
        ASSERT_TRUE(at.has_value());
        EXPECT_NEAR(at->x, c.expected.x, 0.5f);
        EXPECT_NEAR(at->y, c.expected.y, 0.5f);
        EXPECT_EQ(arrowOf(t), c.arrow);
        // Taken out again, so that the next case starts with no other target tracked.
        manager->removeTarget(t);
    }
}

TEST_F(Indicators, TheMarkerHidesOnScreenAndGoesWithItsTarget) {
    Transform& enemy = target("Enemy", {20, 0, 10});
    manager->addTarget(enemy, IndicatorManager::kEnemy);
    ASSERT_TRUE(markerAfterFrame(enemy).has_value());

    enemy.localPosition = {1, 0, 10};   // comes into view
    EXPECT_FALSE(markerAfterFrame(enemy).has_value());
    enemy.localPosition = {20, 0, 10};
    EXPECT_TRUE(markerAfterFrame(enemy).has_value());

    enemy.object().setActive(false);   // an inactive target shows nothing but stays tracked
    EXPECT_FALSE(markerAfterFrame(enemy).has_value());
    enemy.object().setActive(true);
    EXPECT_TRUE(markerAfterFrame(enemy).has_value());

    // The pointer is used after the removal, which works because a removed target's marker is
    // hidden and kept, not destroyed.
    SceneObject* marker = manager->markerOf(enemy);
    manager->removeTarget(enemy);
    scene.world.step(1.0 / 60);
    EXPECT_EQ(manager->targetCount(), 0u);
    EXPECT_FALSE(marker->activeInTree());

    manager->addTarget(enemy, IndicatorManager::kEnemy);
    ASSERT_TRUE(markerAfterFrame(enemy).has_value());
    EXPECT_EQ(manager->markerOf(enemy), marker);   // the slot is reused
    scene.world.destroy(enemy.object());
    scene.world.step(1.0 / 60);   // the frame in which it waits for destruction already shows nothing
    EXPECT_FALSE(marker->activeInTree());
    // The count is read after this second step: in the first one the target was still waiting for
    // its destruction.
    scene.world.step(1.0 / 60);
    EXPECT_EQ(manager->targetCount(), 0u);
    EXPECT_FALSE(marker->activeInTree());
}

TEST_F(Indicators, MarkersArePooledAndAddingTwiceKeepsOne) {
    Transform& a = target("A", {20, 0, 10});
    Transform& b = target("B", {-20, 0, 10});
    manager->addTarget(a, 0);
    // Adding a target again keeps its one entry but changes its kind, which is why its arrow is
    // now a pickup's.
    manager->addTarget(a, 1);
    manager->addTarget(b, 0);
    scene.world.step(1.0 / 60);
    EXPECT_EQ(manager->targetCount(), 2u);
    EXPECT_EQ(arrowOf(a), "pickup_arrow_0");
    std::size_t children = scene.canvasObject.children().size();

    // Both targets are removed and added back in the other order, so the markers have to be handed
    // out anew. If each addition made its own marker, five rounds would leave ten more children on
    // the canvas.
    for (int round = 0; round < 5; ++round) {
        manager->removeTarget(a);
        manager->removeTarget(b);
        manager->addTarget(b, 0);
        manager->addTarget(a, 0);
        scene.world.step(1.0 / 60);
    }
    EXPECT_EQ(scene.canvasObject.children().size(), children);
    EXPECT_EQ(manager->targetCount(), 2u);
}

TEST_F(Indicators, WithoutACameraNothingIsMarkedAndAnUnknownIdIsAnEnemy) {
    Transform& t = target("T", {20, 0, 10});
    Log::clear();
    // An id that is not known is logged and treated as an enemy, so the target is still marked.
    manager->addTarget(t, 7);
    EXPECT_TRUE(Log::contains("indicator id 7"));
    scene.world.step(1.0 / 60);
    EXPECT_EQ(arrowOf(t), "enemy_arrow_0");

    // Switching the camera's object off is enough: with no active camera there is no view to place
    // a marker in.
    scene.world.findObject("Eye")->setActive(false);
    EXPECT_FALSE(markerAfterFrame(t).has_value());
}

// The markers are their kind's sprite under their kind's colour, so a palette chosen while they
// show recolours them at the next frame, each kind its own.
TEST_F(Indicators, EachKindIsTintedWithItsColourAndANewColourShowsAtTheNextFrame) {
    Transform& enemy = target("enemy", {20, 0, 10});
    Transform& pickup = target("pickup", {-20, 0, 10});
    manager->addTarget(enemy, IndicatorManager::kEnemy);
    manager->addTarget(pickup, IndicatorManager::kPickup);
    const Color red = manager->enemyColor, gold = manager->pickupColor;
    ASSERT_NE(red, gold);
    ASSERT_TRUE(markerAfterFrame(enemy).has_value());
    EXPECT_EQ(component<Image>(*manager->markerOf(enemy)).color, red);
    EXPECT_EQ(component<Image>(*manager->markerOf(pickup)).color, gold);

    const Color blue{0.3f, 0.7f, 0.9f, 1}, orange{0.8f, 0.4f, 0, 1};
    manager->enemyColor = orange;
    manager->pickupColor = blue;
    ASSERT_TRUE(markerAfterFrame(enemy).has_value());
    EXPECT_EQ(component<Image>(*manager->markerOf(enemy)).color, orange);
    EXPECT_EQ(component<Image>(*manager->markerOf(pickup)).color, blue);
}

}  // namespace
}  // namespace zandor
