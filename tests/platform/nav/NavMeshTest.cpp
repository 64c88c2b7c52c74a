/*
 * Exercises baking a navigation mesh, storing it in a cache folder and sampling points on it. The
 * scene-based tests build a NavScene, add boxes and call bake, then compare mesh bytes, cache
 * files, samples or log lines; the last one hands raw geometry straight to NavMesh::bake. Expected
 * log counts depend on when the log was last cleared, either by the NavScene constructor or at the
 * start of a case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/physics/RigidBody.h"
#include "tests/platform/nav/NavScene.h"

namespace zandor {
namespace {

using testing::NavScene;

// The error_code form gives an empty range when the folder cannot be opened, so a missing cache
// yields an empty list, not an exception. Directory order is unspecified, so callers either count
// the files or take the front one when a single file is expected.
std::vector<std::filesystem::path> cacheFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) files.push_back(entry.path());
    return files;
}

TEST(NavMesh, TheLevelIsBakedOnceAndLoadedFromTheCacheAfterwards) {
    NavScene scene;
    scene.box("House", {5, 2, 5}, {6, 4, 6});
    bool fromCache = true;
    ASSERT_TRUE(scene.bake(&fromCache));
    EXPECT_FALSE(fromCache);
    ASSERT_EQ(cacheFiles(scene.cache).size(), 1u);
    std::vector<std::uint8_t> first = scene.navigation.mesh()->bytes();

    ASSERT_TRUE(scene.bake(&fromCache));
    EXPECT_TRUE(fromCache) << "the same geometry and settings load the stored bake";
    EXPECT_EQ(scene.navigation.mesh()->bytes(), first);

    scene.box("Shed", {-10, 1, -10}, {3, 2, 3});
    ASSERT_TRUE(scene.bake(&fromCache));
    EXPECT_FALSE(fromCache) << "new geometry is a new bake";
    // The shed stays in the scene, so only the settings differ from the previous bake. Older files
    // are kept, which is why the final count is 3: house alone, house with shed, and the same
    // boxes with the changed radius.
    scene.settings.agentRadius = 0.4f;
    ASSERT_TRUE(scene.bake(&fromCache));
    EXPECT_FALSE(fromCache) << "so are new settings";
    EXPECT_EQ(cacheFiles(scene.cache).size(), 3u);
}

TEST(NavMesh, ADamagedCacheFileIsBakedAgainWithOneLogLine) {
    NavScene scene;
    ASSERT_TRUE(scene.bake());
    std::filesystem::path file = cacheFiles(scene.cache).front();
    std::vector<std::uint8_t> good = scene.navigation.mesh()->bytes();
    struct Damage {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    // Each entry edits a fresh copy of the good bytes. The flipped bit leaves the length
    // unchanged, so that damage can be noticed only from the contents, unlike the other two.
    const Damage damages[] = {
        {"truncated", [](auto& b) { b.resize(b.size() / 2); }},
        {"one bit flipped in the tiles", [](auto& b) { b[b.size() - 10] ^= 0x10; }},
        {"empty", [](auto& b) { b.clear(); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Log::clear();
        std::vector<std::uint8_t> bytes = good;
        d.apply(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                       static_cast<std::streamsize>(bytes.size()));
        // Starts as true so that the false expected below must have been written by bake.
        bool fromCache = true;
        ASSERT_TRUE(scene.bake(&fromCache));
        EXPECT_FALSE(fromCache);
        EXPECT_EQ(NavScene::logLinesContaining("damaged or stale"), 1u);
        EXPECT_EQ(scene.navigation.mesh()->bytes(), good) << "rebaked to the same mesh";
        ASSERT_TRUE(scene.bake(&fromCache));
        EXPECT_TRUE(fromCache) << "and stored again";
    }
}

TEST(NavMesh, BakesOnlyWhatStaysStillAndNothingInsideClosedBuildings) {
    NavScene scene;
    scene.box("Tower", {0, 5, 0}, {8, 10, 8});
    scene.box("Crate", {10, 0.5f, 10}, {1, 1, 1}).object().addComponent<RigidBody>();
    ASSERT_TRUE(scene.bake());
    struct Probe {
        const char* name;
        Vec3 point;
        bool onMesh;
    };
    // The tower covers 4 m each way from the origin, so a reach of 0.5 m from its centre cannot
    // touch the ground outside. The crate fills y = 0 to 1, yet its spot must still be on the
    // mesh, because its RigidBody keeps it out of the bake.
    const Probe probes[] = {
        {"open ground", {-10, 0, -10}, true},
        {"inside the tower, at its floor", {0, 0.1f, 0}, false},
        {"on the tower's roof", {0, 10.1f, 0}, true},
        {"where the movable crate stands", {10, 0.1f, 10}, true},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        NavSample s = scene.navigation.samplePosition(p.point, 0.5f);
        EXPECT_EQ(s.hit, p.onMesh);
        if (p.onMesh) {
            EXPECT_NEAR(s.position.y, p.point.y, 0.3f);
        }
    }
}

TEST(NavMesh, SamplingFindsTheNearestPointWithinReachOrReportsFailureAndThePointAsked) {
    NavScene scene;
    ASSERT_TRUE(scene.bake());
    const float nan = std::nanf("");
    struct SampleCase {
        const char* name;
        Vec3 point;
        float maxDistance;
        int areaMask;
        bool hit;
        Vec3 position;   // expected, within the bake's 0.3 m cells
    };
    // The yard ends at x = 20; its mesh stops 1 m short of the drop (a cell of ledge and the
    // agent's radius, in whole cells).
    const SampleCase cases[] = {
        {"just above the ground", {3, 1, 4}, 2, kAllAreas, true, {3, 0, 4}},
        {"beside the edge of the mesh", {21, 0, 0}, 2.5f, kAllAreas, true, {19, 0, 0}},
        {"beside it, out of reach", {21, 0, 0}, 1.5f, kAllAreas, false, {21, 0, 0}},
        {"far from the mesh", {60, 0, 0}, 5, kAllAreas, false, {60, 0, 0}},
        {"high above it", {0, 30, 0}, 5, kAllAreas, false, {0, 30, 0}},
        {"on the mesh but no area allowed", {3, 0, 4}, 2, 0, false, {3, 0, 4}},
        {"walkable area only", {3, 0, 4}, 2, kWalkableArea, true, {3, 0, 4}},
    };
    // From x = 21 the mesh edge at x = 19 is 2 m away, so a reach of 2.5 finds it and 1.5 does
    // not. A miss returns the point asked, which lets the same position checks serve hits and
    // misses.
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        NavSample s = scene.navigation.samplePosition(c.point, c.maxDistance, c.areaMask);
        EXPECT_EQ(s.hit, c.hit);
        EXPECT_NEAR(s.position.x, c.position.x, 0.35f);
        EXPECT_NEAR(s.position.y, c.position.y, 0.1f);
        EXPECT_NEAR(s.position.z, c.position.z, 0.35f);
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(scene.navigation.samplePosition({nan, 0, 0}, 5).hit);
    // The log has not been cleared since the scene was built, so this also shows that the ordinary
    // misses above log nothing under this name.
    EXPECT_EQ(NavScene::logLinesContaining("samplePosition"), 1u);
}

TEST(NavMesh, GeometryWithoutFloorOrWithBrokenValuesBakesNothingAndSaysSo) {
    // No NavScene is built here, so the echo has to be switched off directly.
    Log::setEcho(false);
    struct BadCase {
        const char* name;
        NavGeometry geometry;
    };
    NavGeometry nanVertex;
    nanVertex.addBox({0, 0, 0}, {10, 1, 10});
    nanVertex.vertices[3].y = std::nanf("");
    NavGeometry badIndex;
    badIndex.addBox({0, 0, 0}, {10, 1, 10});
    badIndex.triangles[5] = 99;
    NavGeometry wall;
    // Its top is level but just 0.1 m wide, too narrow to give an agent a floor.
    wall.addBox({0, 5, 0}, {0.1f, 10, 10});
    const BadCase cases[] = {{"empty", {}}, {"a non-finite vertex", nanVertex}, {"an index out of range", badIndex},
                             {"only a thin wall", wall}};
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        EXPECT_EQ(NavMesh::bake(c.geometry), nullptr);
        EXPECT_EQ(NavScene::logLinesContaining("NavMesh::bake"), 1u);
    }
}

}  // namespace
}  // namespace zandor
