/*
 * Checks what buildDrawList makes of a World: which camera it picks, which boxes land in the
 * opaque and transparent lists and in what order, and the sky and light values it carries. The
 * tests set up scenes through addCamera and addBox and then call draw(), which builds a new list
 * each time, so a change made between two calls shows in the second. Boxes are told apart by the
 * red of their color, since that reaches the draw items.
 */
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Effect.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zandor {
namespace {

// Floats, so that kWidth / kHeight is about 1.78 and not the integer 1.
constexpr float kWidth = 1280, kHeight = 720;

// GoogleTest makes a new fixture for each test, so each starts with an empty world. The type
// registry is global and outlives them, so registerRenderTypes has to stand being called on it
// repeatedly.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override { registerRenderTypes(TypeRegistry::global()); }

    Camera& addCamera(const std::string& name, Vec3 position, Vec3 eulerDegrees = {}) {
        SceneObject& o = world.createObject(name);
        o.transform().localPosition = position;
        o.transform().localRotation = Quat::euler(eulerDegrees);
        return o.addComponent<Camera>();
    }

    // With a parent, `position` is relative to that parent, since it sets the local position.
    MeshRenderer& addBox(const std::string& name, Vec3 position, Rgba color = {},
                         SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent);
        o.transform().localPosition = position;
        auto& r = o.addComponent<MeshRenderer>();
        r.color = color;
        return r;
    }

    DrawList draw() const { return buildDrawList(world, kWidth / kHeight); }

    // Gives the reds in list order, so comparing them checks both which boxes are drawn and their
    // order. Boxes in one test need different reds for this to work.
    static std::vector<float> reds(const std::vector<DrawItem>& items) {
        std::vector<float> out;
        for (const DrawItem& i : items) out.push_back(i.color.r);
        return out;
    }

    World world;
};

// Covers three separate reasons for not being drawn: an inactive parent, a disabled renderer and a
// destroyed object. The reds 0.2, 0.3 and 0.4 show which of them slipped through if the check
// fails.
TEST_F(DrawListTest, OnlyWhatIsActiveInTheHierarchyIsDrawn) {
    addCamera("Eye", {0, 0, -5});
    addBox("Shown", {}, {0.1f, 0, 0, 1});
    SceneObject& hiddenParent = world.createObject("HiddenLevel");
    addBox("UnderHidden", {}, {0.2f, 0, 0, 1}, &hiddenParent);
    hiddenParent.setActive(false);
    addBox("Disabled", {}, {0.3f, 0, 0, 1}).setEnabled(false);
    MeshRenderer& doomed = addBox("Destroyed", {}, {0.4f, 0, 0, 1});
    world.destroy(doomed.object());  // drawn no more from the moment it is asked, before the frame ends

    EXPECT_EQ(reds(draw().opaque), std::vector<float>{0.1f});
    // Only the child of the hidden parent comes back; its own active flag was never touched. The
    // disabled and the destroyed box stay away.
    hiddenParent.setActive(true);
    EXPECT_EQ(reds(draw().opaque), (std::vector<float>{0.1f, 0.2f}));
}

TEST_F(DrawListTest, TheEnabledCameraWithTheHighestDepthRenders) {
    EXPECT_FALSE(draw().hasCamera);
    Camera& start = addCamera("StartCamera", {1, 2, 3});
    Camera& heli = addCamera("HelicopterCamera", {0, 50, 0});
    // The other camera keeps its default depth, and this one was added later, so sky and eye must
    // both come from here.
    heli.depth = 1;
    start.skyColor = {0.1f, 0.2f, 0.3f, 1};
    heli.skyColor = {0.6f, 0.7f, 0.8f, 1};
    EXPECT_EQ(draw().sky, heli.skyColor);
    EXPECT_EQ(draw().eye, (Vec3{0, 50, 0}));

    // A camera drops out in two ways, by its component being disabled or by its object being
    // inactive. Once both are out, the list reports no camera again.
    heli.setEnabled(false);
    EXPECT_EQ(draw().sky, start.skyColor);
    start.object().setActive(false);
    EXPECT_FALSE(draw().hasCamera);
}

// The game's logic reads transform.right() as the player's right: it must be on the right of the
// screen when looking along forward, whatever way the camera is turned.
TEST_F(DrawListTest, PointsLandOnScreenWhereTheCameraSeesThem) {
    struct Case {
        const char* what;
        Vec3 cameraEuler;
        Vec3 offsetInCameraSpace;  // right, up, forward
        // A negative value means that no exact pixel is given and the point need only lie clearly
        // right of, or above, the centre.
        float expectX, expectY;    // pixels from the lower-left corner
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 10}, kWidth / 2, kHeight / 2},
        {"ahead of a camera turned right", {0, 90, 0}, {0, 0, 10}, kWidth / 2, kHeight / 2},
        {"on the camera's right", {0, 0, 0}, {2, 0, 10}, -1, kHeight / 2},
        {"on the right of a camera turned round", {0, 180, 0}, {2, 0, 10}, -1, kHeight / 2},
        {"above", {0, 0, 0}, {0, 2, 10}, kWidth / 2, -1},
        {"ahead of a camera looking down", {30, 0, 0}, {0, 0, 10}, kWidth / 2, kHeight / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own for each case, so that the cameras of earlier cases cannot be picked.
        World local;
        SceneObject& eye = local.createObject("Eye");
        eye.transform().localPosition = {3, 1.6f, -4};
        eye.transform().localRotation = Quat::euler(c.cameraEuler);
        eye.addComponent<Camera>();
        const Transform& t = eye.transform();
        // The target is built from the camera's own axes, so turning the camera must not move it
        // on screen: {0, 0, 10} lands at (640, 360) whichever way the camera looks.
        Vec3 target = t.position() + t.right() * c.offsetInCameraSpace.x + t.up() * c.offsetInCameraSpace.y +
                      t.forward() * c.offsetInCameraSpace.z;
        DrawList list = buildDrawList(local, kWidth / kHeight);
        auto p = list.toScreen(target, kWidth, kHeight);
        ASSERT_TRUE(p.has_value());
        // For the -1 cases x must exceed 640 + 50 = 690. A mirrored projection would put the point
        // left of 640 and fail.
        if (c.expectX >= 0)
            EXPECT_NEAR(p->x, c.expectX, 0.5f);
        else
            EXPECT_GT(p->x, kWidth / 2 + 50);
        if (c.expectY >= 0)
            EXPECT_NEAR(p->y, c.expectY, 0.5f);
        else
            EXPECT_GT(p->y, kHeight / 2 + 50);
        // The z returned is the depth along forward, not the straight distance: for the offset {2,
        // 0, 10} it is 10, while the distance is about 10.2.
        EXPECT_NEAR(p->z, c.offsetInCameraSpace.z, 1e-3f);
        // A point behind the camera has no place on screen. Projecting it anyway would give a
        // mirrored position that looks valid.
        EXPECT_FALSE(list.toScreen(t.position() - t.forward() * 5, kWidth, kHeight).has_value());
    }
}

// Either an alpha below 1 or the transparent flag puts an item in the second list: "Far" has alpha
// 1 and gets there by its flag alone. Blending needs the farthest first, so depths 2, 9 and 4, in
// the order added, must come out as 9, 4, 2.
TEST_F(DrawListTest, SeeThroughItemsComeAfterTheOpaqueOnesFarthestFirst) {
    addCamera("Eye", {0, 0, 0});
    addBox("Near", {0, 0, 2}, {0.2f, 1, 1, 0.5f});
    addBox("Solid", {0, 0, 5}, {0.5f, 1, 1, 1});
    addBox("Far", {0, 0, 9}, {0.9f, 1, 1, 1}).transparent = true;
    addBox("Middle", {0, 0, 4}, {0.4f, 1, 1, 0.3f});
    DrawList list = draw();
    EXPECT_EQ(reds(list.opaque), std::vector<float>{0.5f});
    EXPECT_EQ(reds(list.transparent), (std::vector<float>{0.9f, 0.4f, 0.2f}));
}

TEST_F(DrawListTest, TheSunShinesAlongItsForwardWithItsIntensity) {
    addCamera("Eye", {});
    DrawList unlit = draw();
    EXPECT_LT(unlit.lightDirection.y, -0.5f);  // a default sun from above

    SceneObject& sun = world.createObject("Sun");
    sun.transform().localRotation = Quat::euler({90, 0, 0});  // pitched down: shining straight down
    Light& light = sun.addComponent<Light>();
    light.color = {1, 0.5f, 0.25f, 1};
    light.intensity = 2;
    light.ambient = {0.1f, 0.2f, 0.3f, 1};
    DrawList lit = draw();
    EXPECT_NEAR(lit.lightDirection.y, -1, 1e-5f);
    // Intensity scales red, green and blue but not alpha: {1, 0.5, 0.25} times 2 is {2, 1, 0.5}.
    // The ambient color below is carried over unscaled.
    EXPECT_EQ(lit.lightColor, (Rgba{2, 1, 0.5f, 1}));
    EXPECT_EQ(lit.ambient, light.ambient);
}

// The renderer draws the sky and the shadows from what the list carries: the camera's sky, with a
// sun disc kept to a sane size, and the light's shadow flag (the default sun casts them).
TEST_F(DrawListTest, TheSkyAndTheShadowsComeFromTheCameraAndTheLight) {
    Camera& camera = addCamera("Eye", {});
    camera.zenithColor = {0.1f, 0.2f, 0.7f, 1};
    camera.skyTexture = "textures/sky";
    EXPECT_EQ(draw().zenith, camera.zenithColor);
    EXPECT_EQ(draw().skyTexture, "textures/sky");
    EXPECT_TRUE(draw().shadows);
    // The size is held between 0 and 20, so -3 gives 0 and 90 gives 20. NaN must be caught
    // separately, as it compares false with both limits and would pass through a plain clamp.
    for (auto [asked, drawn] : {std::pair{1.5f, 1.5f}, {-3.0f, 0.0f}, {90.0f, 20.0f}, {NAN, 0.0f}}) {
        camera.sunSize = asked;
        EXPECT_EQ(draw().sunSize, drawn) << asked;
    }
    // Adding a light must not change the default by itself; shadows go only when its flag is
    // cleared.
    Light& light = world.createObject("Sun").addComponent<Light>();
    EXPECT_TRUE(draw().shadows);
    light.shadows = false;
    EXPECT_FALSE(draw().shadows);
}

TEST_F(DrawListTest, TheObjectsScaleSizesItsShape) {
    addCamera("Eye", {0, 0, -10});
    MeshRenderer& ground = addBox("Ground", {0, -1, 0});
    ground.mesh = PrimitiveShape::Plane;
    ground.object().transform().localScale = {40, 1, 60};
    DrawList list = draw();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].mesh, PrimitiveShape::Plane);
    // The plane's corner lies half a unit from its centre, so the scale gives x = 0.5 * 40 = 20
    // and z = 0.5 * 60 = 30, and the object's position gives y = -1.
    Vec3 corner = list.opaque[0].model.transformPoint({0.5f, 0, 0.5f});
    EXPECT_NEAR(corner.x, 20, 1e-4f);
    EXPECT_NEAR(corner.y, -1, 1e-4f);
    EXPECT_NEAR(corner.z, 30, 1e-4f);
}

}  // namespace
}  // namespace zandor
