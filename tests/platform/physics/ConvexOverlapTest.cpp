/*
 * Checks that classifyOverlap sorts two posed convex shapes into Overlapping, Apart or Unsure
 * without ever contradicting Bullet. BulletAnswer supplies the reference verdict by running a
 * contact test on the same shapes and poses. The first test pins the expected verdict for
 * hand-placed pairs, the second compares the two on thousands of random ones. Unsure is a legal
 * answer near touching distance, so it is never compared with Bullet, but the random test limits
 * how often it may be given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/physics/ConvexOverlap.h"

namespace zandor::physics_detail {
namespace {

// Shapes made as the physics world makes them: a box's margin is 0.04 m, or a quarter of its
// smallest half extent when that is less.
std::unique_ptr<btConvexShape> box(btVector3 half) {
    auto shape = std::make_unique<btBoxShape>(half);
    // A half extent of 0.02 gives a margin of 0.005, while the wall's 0.2 would give 0.05 and is
    // held at 0.04. Bullet keeps a box's outer size when its margin changes, so the faces stay at
    // the half extents.
    shape->setMargin(std::min(0.04f, std::min({half.x(), half.y(), half.z()}) * 0.25f));
    return shape;
}

// Puts the position first and makes the rotation optional, the reverse of btTransform's own
// argument order.
btTransform at(btVector3 position, btQuaternion rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, position);
}

// Bullet's own answer, through the same contact test the trigger pass used on every pair.
class BulletAnswer {
public:
    // Wraps both shapes in temporary collision objects that are never added to the world, so no
    // state carries over from one call to the next. The shapes are only borrowed and must outlive
    // the call.
    bool overlaps(btCollisionShape& a, const btTransform& poseA, btCollisionShape& b, const btTransform& poseB) {
        btCollisionObject first, second;
        first.setCollisionShape(&a);
        first.setWorldTransform(poseA);
        second.setCollisionShape(&b);
        second.setWorldTransform(poseB);
        struct Touch final : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                // A contact point can be reported while there is still a gap, so only a distance
                // of zero or less counts. One such point settles the answer.
                if (cp.getDistance() <= 0) hit = true;
                return 0;
            }
        } touch;
        m_world.contactPairTest(&first, &second, touch);
        return touch.hit;
    }

private:
    // Order matters here: the dispatcher takes the configuration's address and the world takes all
    // three, so each must be built before its users and destroyed after them.
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btCollisionWorld m_world{&m_dispatcher, &m_broadphase, &m_configuration};
};

TEST(ConvexOverlap, ClearCasesAreAnsweredWithoutBulletAndTouchingOnesAreLeftToIt) {
    const btQuaternion turned(btVector3(0, 1, 0), 0.7f);
    const btQuaternion tilted(btVector3(1, 0.3f, 0.2f).normalized(), 0.9f);
    auto zone = box({5, 1.2f, 5});
    auto crate = box({0.5f, 0.5f, 0.5f});
    auto wall = box({0.2f, 2, 20});
    auto head = std::make_unique<btSphereShape>(0.16f);
    auto player = std::make_unique<btCapsuleShape>(0.4f, 1.0f);
    struct Case {
        const char* name;
        btCollisionShape& a;
        btTransform poseA;
        btCollisionShape& b;
        btTransform poseB;
        Overlap expected;
    };
    // The close cases turn on small sums. The zone's top is at 1.4 + 1.2 = 2.6, so a crate centred
    // at 3.11 has its bottom at 2.61 and is Apart, while at 3.1 it touches exactly and is Unsure.
    // The head touches too: 0.5 + 0.16 = 0.66.
    const Case cases[] = {
        {"a crate inside a zone", *zone, at({0, 1.4f, 0}, turned), *crate, at({3, 0.5f, 2}), Overlap::Overlapping},
        {"a wall through a zone, neither centre in the other", *zone, at({0, 1.4f, 0}, turned), *wall,
         at({4, 1, 10}), Overlap::Overlapping},
        {"a crate beyond a zone's corner", *zone, at({0, 1.4f, 0}, turned), *crate, at({7, 0.5f, 7}),
         Overlap::Apart},
        {"a crate 1 cm above a zone", *zone, at({0, 1.4f, 0}), *crate, at({2, 3.11f, 0}, turned), Overlap::Apart},
        {"a crate resting on a zone's top face", *zone, at({0, 1.4f, 0}), *crate, at({2, 3.1f, 0}), Overlap::Unsure},
        {"a head in a zone", *zone, at({0, 1.4f, 0}, turned), *head, at({1, 1.65f, 1}), Overlap::Overlapping},
        {"a head touching a crate", *crate, at({0, 0, 0}), *head, at({0.66f, 0, 0}), Overlap::Unsure},
        {"a head clear of a crate", *crate, at({0, 0, 0}, tilted), *head, at({0, 2, 0}), Overlap::Apart},
        {"the player walking into a zone", *zone, at({0, 1.4f, 0}, turned), *player, at({5.2f, 0.9f, 0}),
         Overlap::Overlapping},
        {"the player beside a wall", *wall, at({0, 1, 0}), *player, at({0.7f, 0.9f, 0}, tilted), Overlap::Apart},
    };
    BulletAnswer bullet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyOverlap(c.a, c.poseA, c.b, c.poseB), c.expected);
        // At exact touching, rounding may tip Bullet either way, so it is asked only where a
        // definite verdict is expected.
        if (c.expected != Overlap::Unsure) {
            EXPECT_EQ(bullet.overlaps(c.a, c.poseA, c.b, c.poseB), c.expected == Overlap::Overlapping);
        }
    }
}

// Random boxes, spheres and capsules of sizes from a finger's to a building's, placed around
// touching distance as often as clear of it: wherever the answer is given, it is Bullet's.
TEST(ConvexOverlap, AgreesWithBulletOnRandomPairsAndAnswersMostOfThem) {
    // Shapes, poses and directions all draw from this one fixed-seed generator, so adding or
    // removing a draw changes every pair after it.
    std::mt19937 random(16);
    std::uniform_real_distribution<float> unit(0, 1);
    // Multiplying two draws favours small sizes within 0.02 to 6.02: two middling draws of 0.5
    // give 1.52, not 3.02.
    auto size = [&] { return 0.02f + 6 * unit(random) * unit(random); };
    auto shape = [&]() -> std::unique_ptr<btConvexShape> {
        switch (random() % 3) {
            case 0: return box({size(), size(), size()});
            case 1: return std::make_unique<btSphereShape>(size());
            default: return std::make_unique<btCapsuleShape>(size(), 2 * size());
        }
    };
    auto rotation = [&] {
        btVector3 axis(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
        // An axis this close to zero has no dependable direction to normalise.
        if (axis.length2() < 1e-4f) axis = {0, 1, 0};
        // A third of them turned about the vertical only, as the levels' walls and figures are.
        if (random() % 3 == 0) axis = {0, 1, 0};
        return btQuaternion(axis.normalized(), 6.3f * unit(random));
    };
    BulletAnswer bullet;
    int answered = 0, disagreements = 0;
    constexpr int kPairs = 20000;
    for (int i = 0; i < kPairs; ++i) {
        auto a = shape(), b = shape();
        btTransform poseA = at({0, 0, 0}, rotation());
        btVector3 direction(unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f);
        if (direction.length2() < 1e-4f) direction = {1, 0, 0};
        btTransform poseB = at(direction.normalized() * (12 * unit(random)), rotation());
        Overlap verdict = classifyOverlap(*a, poseA, *b, poseB);
        // Skipped before counting, so `answered` holds definite verdicts only.
        if (verdict == Overlap::Unsure) continue;
        ++answered;
        if (bullet.overlaps(*a, poseA, *b, poseB) != (verdict == Overlap::Overlapping)) ++disagreements;
    }
    EXPECT_EQ(disagreements, 0);
    // Without this floor a classifier that always said Unsure would pass the check above. More
    // than 18000 of the 20000 pairs need a definite verdict.
    EXPECT_GT(answered, kPairs * 9 / 10);
}

}  // namespace
}  // namespace zandor::physics_detail
