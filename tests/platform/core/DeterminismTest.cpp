/*
 * Plays a randomly driven scene from a seed and reduces its final state to one hash, so that whole
 * runs can be compared by a single number. The generator is shared by all components, so one extra
 * or missing draw shifts the values that every later caller gets. Seeding therefore comes before
 * the world is built.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// Wanders about on random steps, sometimes on a timed call, sometimes spawning a companion:
// everything a seeded run must repeat exactly.
class Wanderer : public Component {
public:
    static void describe(TypeBuilder<Wanderer>& type) { type.named("Wanderer").method("Turn", &Wanderer::Turn); }
    void Turn() { m_heading = Random::range(-1.0f, 1.0f); }

protected:
    void onStart() override { callRepeating("Turn", Random::range(0.1f, 0.5f), Random::range(0.2f, 1.0f)); }
    void onFrame() override {
        transform().localPosition += Vec3{m_heading, 0, Random::value()} * world().time().deltaTime();
        // The draw stands first in the condition, so it happens on every frame whatever the number
        // of roots. The limit of 64 stops growth, since companions can spawn companions too.
        if (Random::range(0, 500) == 0 && world().sceneRoots().size() < 64)
            world().createObject("Companion").addComponent<Wanderer>();
    }

private:
    float m_heading = 0;
};

std::uint64_t stateHash(const World& world) {
    std::uint64_t hash = 1469598103934665603ULL;   // FNV-1a over every object's name and position
    auto mix = [&](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ULL;
    };
    // Positions enter as raw bytes, so even a difference in the last bit shows. The hash also
    // depends on the order of the visits, which must repeat as well.
    world.forEachObject([&](SceneObject& object) {
        mix(object.name().data(), object.name().size());
        Vec3 p = object.transform().position();
        mix(&p, sizeof p);
        return true;
    });
    return hash;
}

std::uint64_t seededRun(std::uint64_t seed) {
    Random::seed(seed);
    World world;
    for (int i = 0; i < 8; ++i) world.createObject("Wanderer").addComponent<Wanderer>();
    // 600 frames of 1/60 second make ten seconds, long enough for the timed turns to fire
    // repeatedly.
    for (int frame = 0; frame < 600; ++frame) world.step(1.0 / 60);
    return stateHash(world);
}

TEST(Determinism, ASeededRunRepeatsExactlyAndAnotherSeedDiffers) {
    std::uint64_t first = seededRun(42);
    EXPECT_EQ(seededRun(42), first);
    // Guards against a hash that ignores the state, which would pass the equality check above.
    EXPECT_NE(seededRun(43), first);
}

}  // namespace
}  // namespace zandor
