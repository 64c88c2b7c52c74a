/*
 * Steps a world with one weapon spawner through the loss of its copy and counts the live copies at
 * each stage. The template comes from a scratch content directory, reached through the world's
 * SceneFiles service, which is set before the first step. Time passes in fixed frames, so each
 * wait is a count of frames.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/classic/WeaponSpawn.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"

namespace zandor {
namespace {

std::filesystem::path contentWithAGun() {
    // The process id keeps test processes that run side by side out of each other's directory.
    auto root = std::filesystem::temp_directory_path() / ("zandor-spawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "templates" / "Gun.json") << R"({"name": "Gun"})";
    return root;
}

// A copy lies there from the first frame; none is added while it lies there; once it is taken
// the next comes spawnTime seconds later, where the spawner stands.
TEST(WeaponSpawn, PlacesOnTheFirstFrameAndAgainThirtySecondsAfterTheCopyIsTaken) {
    Log::setEcho(false);
    SceneFiles content(contentWithAGun());
    World world;
    world.setService<SceneFiles>(&content);
    WeaponSpawn* spawner = nullptr;
    world.build([&] {
        SceneObject& o = world.createObject("Spawner");
        o.transform().localPosition = {4, 0, -2};
        spawner = &o.addComponent<WeaponSpawn>();
        spawner->weaponTemplate = "Gun";
        return std::vector<SceneObject*>{&o};
    });
    const double frame = 1.0 / 60;
    auto copies = [&] {
        std::size_t count = 0;
        world.forEachObject([&](SceneObject& o) {
            if (o.name() == "Gun" && !o.isDestroyQueued()) ++count;
            return true;
        });
        return count;
    };

    world.step(frame);
    ASSERT_EQ(copies(), 1u);
    SceneObject* first = spawner->gunInstance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().position(), (Vec3{4, 0, -2}));
    // 2400 frames are 40 s, longer than the 30 s wait, so a countdown running beside the untouched
    // copy would show here.
    for (int i = 0; i < 60 * 40; ++i) world.step(frame);
    EXPECT_EQ(copies(), 1u);
    EXPECT_FLOAT_EQ(spawner->timeLeft, 30);

    world.destroy(*first);   // taken
    // 1790 frames, 10 short of the 1800 that make 30 s; the 20 after them end 10 past it.
    for (int i = 0; i < 60 * 29 + 50; ++i) world.step(frame);
    EXPECT_EQ(copies(), 0u);   // 29.8 s
    for (int i = 0; i < 20; ++i) world.step(frame);
    EXPECT_EQ(copies(), 1u);   // 30.2 s
    EXPECT_TRUE(spawner->gunInstance);
    std::filesystem::remove_all(content.contentRoot());
}

}  // namespace
}  // namespace zandor
