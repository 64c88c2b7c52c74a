/*
 * Supplies navigation tests with a small world, a bake call that uses a private cache folder, and
 * a count of matching log lines. A test adds boxes or agents, may change the public settings, then
 * calls bake and, for moving agents, frames. The log is shared by the whole process, so the
 * constructor clears it and a count covers what was logged since then.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"

namespace zandor::testing {

// A 40 m x 40 m yard (ground top at y = 0) with whatever boxes a test adds, its Navigation, and a
// cache folder of its own that is removed afterwards. Frames of 1/60 s.
class NavScene {
public:
    static constexpr double kFrame = 1.0 / 60;

    NavScene() : cache(std::filesystem::path(::testing::TempDir()) / uniqueName()) {
        Log::setEcho(false);
        Log::clear();
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    }
    ~NavScene() {
        // With an error_code, a failed removal is not thrown out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    }

    BoxCollider& box(const std::string& name, Vec3 center, Vec3 size, Quat rotation = {}) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(center);
        o.transform().setRotation(rotation);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        return b;
    }

    bool bake(bool* fromCache = nullptr) { return navigation.bakeLevel(nullptr, settings, cache, fromCache); }

    NavAgent& agent(const std::string& name, Vec3 at) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavAgent>();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }

    static std::size_t logLinesContaining(const std::string& text) {
        std::size_t count = 0;
        for (const std::string& line : Log::lines())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    // Declared before navigation, which is built from it and so must be destroyed first.
    World world;
    Navigation navigation{world};
    NavBakeSettings settings;
    std::filesystem::path cache;

private:
    static std::string uniqueName() {
        // Counts across the process, so two scenes within one test still get different folders.
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string("navcache-") + (test ? test->name() : "none") + "-" + std::to_string(++counter);
    }
};

}  // namespace zandor::testing
