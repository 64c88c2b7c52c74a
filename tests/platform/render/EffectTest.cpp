/*
 * Steps a world at 60 frames a second and checks how effects age: their fading, growth, flight and
 * end. spawn() places an effect 10 units in front of the fixture's camera, world.step() moves its
 * age on, and drawn() builds a list to show what is visible at that moment.
 */
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Effect.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

class EffectTest : public ::testing::Test {
protected:
    // Without a camera the draw list holds no items, and the checks on what is drawn would mean
    // nothing.
    void SetUp() override { world.createObject("Eye").addComponent<Camera>(); }

    Effect& spawn(EffectKind kind, float lifetime) {
        SceneObject& o = world.createObject("Effect");
        o.transform().localPosition = {0, 0, 10};
        Effect& e = o.addComponent<Effect>();
        e.kind = kind;
        e.lifetime = lifetime;
        return e;
    }

    // Reads only the transparent list, so an effect drawn as opaque would count as not drawn.
    std::vector<DrawItem> drawn() const { return buildDrawList(world, 1).transparent; }

    World world;
};

TEST_F(EffectTest, AShotEffectFadesOverItsLifetimeAndThenIsGone) {
    struct Case {
        const char* name;
        EffectKind kind;
    };
    for (Case c : {Case{"muzzle flash", EffectKind::MuzzleFlash}, Case{"tracer", EffectKind::Tracer},
                   Case{"puff", EffectKind::Puff}}) {
        SCOPED_TRACE(c.name);
        Effect& effect = spawn(c.kind, 0.25f);
        // The Ref turns false once the object is destroyed, whereas `effect` would then dangle.
        // That is why the loop tests only `object`.
        Ref<SceneObject> object = effect.object();
        std::vector<float> alphas;
        // 30 frames are half a second, twice the lifetime, so an effect that never ends fails the
        // check below instead of looping forever.
        for (int frame = 0; frame < 30 && object; ++frame) {
            std::vector<DrawItem> items = drawn();
            ASSERT_LE(items.size(), 1u);
            if (!items.empty()) {
                EXPECT_TRUE(items[0].unlit);
                alphas.push_back(items[0].color.a);
            }
            world.step(kFrame);
        }
        EXPECT_FALSE(object) << "an effect made for one shot destroys itself";
        ASSERT_GE(alphas.size(), 10u);
        EXPECT_LE(alphas.size(), 17u);  // 0.25 s of 1/60 s frames, give or take the frame it ends in
        // Read backwards the alphas must rise or stay level, which means that forwards they never
        // increase.
        EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "never brightens as it ages";
        EXPECT_LT(alphas.back(), alphas.front() / 2);
    }
}

TEST_F(EffectTest, AKeptMuzzleFlashHidesWhenDoneAndShowsAgainOnEachActivation) {
    Effect& flash = spawn(EffectKind::MuzzleFlash, 0.05f);
    flash.destroyWhenDone = false;
    // Ten frames are about 0.17 s, well past the lifetime of 0.05 s.
    for (int i = 0; i < 10; ++i) world.step(kFrame);
    EXPECT_TRUE(drawn().empty());
    ASSERT_TRUE(Ref<SceneObject>(flash.object()));

    flash.object().setActive(false);
    flash.object().setActive(true);  // the weapon shows it for the next shot
    // No step lies between the activation and this check, so becoming active must itself start the
    // effect anew.
    EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(EffectTest, APuffGrowsAndATracerFliesAlongItsForward) {
    Effect& puff = spawn(EffectKind::Puff, 1);
    puff.size = 0.4f;
    Effect& tracer = spawn(EffectKind::Tracer, 1);
    tracer.speed = 100;
    tracer.length = 2;
    tracer.object().transform().localRotation = Quat::euler({0, 90, 0});  // shot towards +x
    for (int i = 0; i < 30; ++i) world.step(kFrame);

    // Half of its one-second life has passed, by which time the size of 0.4 has grown by half to
    // 0.6.
    EXPECT_NEAR(puff.currentSize(), 0.6f, 0.02f);
    std::vector<DrawItem> items = drawn();
    ASSERT_EQ(items.size(), 2u);
    for (const DrawItem& item : items) {
        Vec3 centre = item.model.transformPoint({});
        if (item.mesh == PrimitiveShape::Box) {  // the tracer: half a second at 100 m/s, plus half its length
            EXPECT_NEAR(centre.x, 50 + 1, 1.0f);
            EXPECT_NEAR(centre.z, 10, 1e-3f);
        } else {
            // The puff's edge lies half a unit from its centre before scaling, so a drawn size of
            // 0.6 puts it 0.3 away.
            EXPECT_NEAR(item.model.transformPoint({0.5f, 0, 0}).x - centre.x, 0.3f, 0.01f);
        }
    }
}

}  // namespace
}  // namespace zandor
