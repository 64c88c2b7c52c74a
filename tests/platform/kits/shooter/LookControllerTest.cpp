/*
 * Points a view at places in the world and checks the resulting direction, yaw and pitch. The
 * controller sits on the view, a child of the body, so the direction seen combines the turns of
 * both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/LookController.h"

namespace zandor {
namespace {

// A body at (2, 1, 3) with the view 1.6 m above it, as the player carries its camera.
struct Viewer {
    World world;
    SceneObject& body = world.createObject("Body");
    SceneObject& view = world.createObject("View", &body);
    LookController* look = nullptr;

    Viewer() {
        Log::setEcho(false);
        body.transform().setPosition({2, 1, 3});
        view.transform().localPosition = {0, 1.6f, 0};
        look = &view.addComponent<LookController>();
        // One step runs before the tests so that the controller is already live when they call it.
        world.step(1.0 / 60);
    }
    Vec3 eye() const { return view.transform().position(); }
};

TEST(LookController, LookTowardsPointsTheViewAtAPointTurningTheBodyOnlyAboutItsUprightAxis) {
    const Vec3 points[] = {{10, 2.6f, 9}, {-5, 0, -4}, {2, -3, 20}, {2.01f, 2.6f, -30}, {-8, 12, 3}};
    for (Vec3 point : points) {
        SCOPED_TRACE(::testing::Message() << "(" << point.x << ", " << point.y << ", " << point.z << ")");
        Viewer v;
        // Called by name through reflection, so this also checks that the method is registered and
        // accepts a Vec3.
        ASSERT_TRUE(callMethod(*v.look, "lookTowards", std::vector<Value>{Value(point)}));
        Vec3 wanted = normalized(point - v.eye());
        Vec3 forward = v.view.transform().forward();
        // Both vectors have length 1, so their dot product reaches 1 only when they point the same
        // way.
        EXPECT_NEAR(dot(forward, wanted), 1, 1e-4f);
        EXPECT_NEAR(v.body.transform().forward().y, 0, 1e-5f) << "the body stays upright";
    }
}

TEST(LookController, LookTowardsStopsAtThePitchLimitsAndIgnoresAPointAtTheEye) {
    Viewer v;
    // Almost straight up. Looking up is negative pitch, hence the limit reached is minPitch.
    v.look->lookTowards(v.eye() + Vec3{0, 50, 0.01f});
    EXPECT_NEAR(v.look->pitch(), v.look->minPitch, 1e-3f) << "straight up is as far up as it looks";
    v.look->lookTowards(v.eye() + Vec3{3, 0, 0});
    EXPECT_NEAR(v.look->yaw(), 90, 1e-3f);
    EXPECT_NEAR(v.look->pitch(), 0, 1e-3f);
    // The offset is zero, and normalising it could yield values that are not finite.
    v.look->lookTowards(v.eye());
    EXPECT_NEAR(v.look->yaw(), 90, 1e-3f) << "no direction: the view stays";
    EXPECT_TRUE(std::isfinite(v.look->pitch()));
}

}  // namespace
}  // namespace zandor
