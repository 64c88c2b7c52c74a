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

// One frame of a drag right and up (stored input (1, 1) at sensitivity 1): how far the view turns
// with the aim share and the inversion set.
TEST(LookController, ADragTurnsByTheAimShareWhileAimingAndTiltsTheOtherWayWhenInverted) {
    struct Case {
        bool aiming;
        float aimShare;
        bool inverted;
        float yawTurn, pitchTurn;   // degrees in one frame; a negative pitch looks up
    };
    const Case cases[] = {
        {false, 0.4f, false, 8, -8},        // the share matters only while aiming
        {true, 0.4f, false, 3.2f, -3.2f},
        {true, 1.2f, false, 9.6f, -9.6f},   // a share above 1 turns faster while aiming
        {true, 0, false, 0, 0},
        {false, 0.4f, true, 8, 8},          // inverted: the drag up looks down, the yaw is as it was
        {true, 1.2f, true, 9.6f, 9.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "aiming " << c.aiming << ", share " << c.aimShare << ", inverted " << c.inverted);
        Viewer v;
        v.look->setSensitivity(1);
        v.look->setAimSensitivityFactor(c.aimShare);
        v.look->setInvertVertical(c.inverted);
        v.look->aiming = c.aiming;
        v.look->aimAllowed = true;
        v.look->setTouchLook({10, 10});
        v.world.step(1.0 / 60);
        EXPECT_NEAR(v.look->yaw(), c.yawTurn, 1e-3f);
        EXPECT_NEAR(v.look->pitch(), c.pitchTurn, 1e-3f);
    }
}

TEST(LookController, AnAimShareThatIsNotFiniteIsIgnoredAndANegativeOneStopsTheTurn) {
    Viewer v;
    v.look->setAimSensitivityFactor(std::nanf(""));
    EXPECT_FLOAT_EQ(v.look->aimSensitivityFactor, 0.4f);
    v.look->setAimSensitivityFactor(-2);
    EXPECT_FLOAT_EQ(v.look->aimSensitivityFactor, 0);
}

}  // namespace
}  // namespace zandor
