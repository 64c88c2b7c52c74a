#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A grandchild two levels below a root; every way of moving something above it must reach its
// cached world pose and change its pose version, also when both readings are made in read-only
// passes (a pass vouches for a pose only while it is open).
TEST(Transforms, EveryChangeAboveAnObjectReachesItsCachedPoseAndVersion) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& root, SceneObject& parent, SceneObject& other)> change;
        Vec3 expected;   // the grandchild's world position afterwards
    };
    const Case cases[] = {
        {"its own local position", [](auto&, auto& p, auto&) { p.children()[0]->transform().localPosition = {2, 0, 0}; },
         {2, 0, 0}},
        {"the parent's local position", [](auto&, auto& p, auto&) { p.transform().localPosition = {0, 5, 0}; }, {0, 5, 1}},
        {"the root's rotation", [](auto& r, auto&, auto&) { r.transform().localRotation = Quat::euler({0, 90, 0}); },
         {1, 0, 0}},
        {"the root's scale", [](auto& r, auto&, auto&) { r.transform().localScale = {3, 3, 3}; }, {0, 0, 3}},
        {"the parent's world position", [](auto&, auto& p, auto&) { p.transform().setPosition({4, 0, 1}); }, {4, 0, 2}},
        {"a new parent", [](auto&, auto& p, auto& o) { p.setParent(&o); }, {-7, 0, 1}},
    };
    for (const bool inPasses : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << (inPasses ? ", read in read-only passes" : ""));
        std::optional<Transform::ReadOnlyPass> pass;
        World world;
        SceneObject& root = world.createObject("Root");
        SceneObject& parent = world.createObject("Parent", &root);
        SceneObject& child = world.createObject("Child", &parent);
        SceneObject& other = world.createObject("Other");
        other.transform().localPosition = {-7, 0, 0};
        child.transform().localPosition = {0, 0, 1};
        if (inPasses) pass.emplace();
        expectNear(child.transform().position(), {0, 0, 1});
        std::uint64_t before = child.transform().poseVersion();
        std::uint64_t rootBefore = root.transform().poseVersion();
        pass.reset();

        c.change(root, parent, other);
        if (inPasses) pass.emplace();
        expectNear(child.transform().position(), c.expected);
        EXPECT_NE(child.transform().poseVersion(), before);
        // Nothing travels up: the root only changes when it was changed itself.
        bool rootChanged = root.transform().poseVersion() != rootBefore;
        EXPECT_EQ(rootChanged, std::string(c.what).find("root") != std::string::npos);
    }
}

TEST(Transforms, ReadingAnUnchangedPoseComputesNothingAndKeepsTheVersion) {
    World world;
    SceneObject* parent = nullptr;
    for (int depth = 0; depth < 5; ++depth) parent = &world.createObject("Level", parent);
    parent->transform().localPosition = {1, 2, 3};
    parent->transform().setRotation(Quat::euler({0, 30, 0}));
    std::uint64_t version = parent->transform().poseVersion();
    std::uint64_t refreshes = Transform::poseRefreshes();
    for (int i = 0; i < 10; ++i) {
        expectNear(parent->transform().position(), {1, 2, 3});
        (void)parent->transform().lossyScale();
    }
    EXPECT_EQ(Transform::poseRefreshes(), refreshes);
    EXPECT_EQ(parent->transform().poseVersion(), version);

    // Writing the same value again is no change.
    parent->transform().localPosition = parent->transform().localPosition;
    EXPECT_EQ(parent->transform().poseVersion(), version);
}

}  // namespace
}  // namespace zandor
