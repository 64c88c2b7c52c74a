/*
 * Checks what copyObject() carries over when it duplicates a tree of scene objects, and how the
 * two ways of reparenting treat a pose. Rig and Leg describe their fields to the type system; the
 * first test fills them, copies the tree and compares the result field by field. Rig also reports
 * its creation through a static journal pointer, which shows whether its references were filled by
 * then. The other tests use bare objects and cover activity and world poses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ObjectCopy.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// Poses pass through float rotation and scaling, so each axis is compared within 0.0001 instead of
// exactly.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct Leg {
    Ref<SceneObject> target;
    float seconds = 0;
    static void describe(TypeBuilder<Leg>& type) {
        type.named("Leg").field("target", &Leg::target).field("seconds", &Leg::seconds);
    }
};

// Holds one of each kind of field a copy must carry over, and notes when it is created.
class Rig final : public Component {
public:
    // Static because a copied rig runs its creation step before the test can get hold of it. While
    // this is null, nothing is recorded.
    static inline std::vector<std::string>* journal = nullptr;
    int count = 0;
    std::string label;
    Ref<SceneObject> partner;
    Ref<Rig> twin;
    std::vector<Leg> legs;

    static void describe(TypeBuilder<Rig>& type) {
        type.named("CopiedRig")
            .field("count", &Rig::count)
            .field("label", &Rig::label)
            .field("partner", &Rig::partner)
            .field("twin", &Rig::twin)
            .field("legs", &Rig::legs);
    }

protected:
    void onCreate() override {
        // By creation the whole copy exists, its references already point into it.
        if (journal) journal->push_back(object().name() + (partner ? " with " + partner->name() : std::string()));
    }
};

struct Registered {
    Registered() { TypeRegistry::global().registerComponent<Rig>(); }
};

TEST(ObjectCopy, ACopyPointsIntoItselfKeepsOutsideReferencesAndStandsAtThePoseAsked) {
    // A function-local static registers Rig once per process, even if the test is repeated.
    static Registered registered;
    std::vector<std::string> journal;
    Rig::journal = &journal;
    World world;
    SceneObject& outside = world.createObject("Outside");
    SceneObject& original = world.createObject("Heli");
    original.setTag("helicop");
    original.transform().localPosition = {5, 0, 0};
    SceneObject& seat = world.createObject("Seat", &original);
    seat.transform().localPosition = {0, 1, 2};
    SceneObject& hidden = world.createObject("Hidden", &original);
    hidden.setActive(false);
    hidden.setTag("Flyer");
    Rig& rig = seat.addComponent<Rig>();
    rig.count = 7;
    rig.label = "door";
    rig.partner = &hidden;
    rig.twin = &rig;
    // One leg points outside the copied tree and one inside it, so within the same array one
    // reference must be kept and the other redirected.
    rig.legs = {{&outside, 1.5f}, {&hidden, 2.5f}};
    rig.setEnabled(false);
    // Drops whatever creating the original wrote, so the entry checked at the end can only come
    // from the copy.
    journal.clear();

    SceneObject& copy = copyObject(original, {0, 100, 0}, Quat::euler({0, 90, 0}));

    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.name(), "Heli");
    EXPECT_EQ(copy.tag(), "helicop");
    ASSERT_EQ(copy.children().size(), 2u);
    SceneObject& seatCopy = *copy.children()[0];
    SceneObject& hiddenCopy = *copy.children()[1];
    EXPECT_FALSE(hiddenCopy.active());
    EXPECT_EQ(hiddenCopy.tag(), "Flyer");
    // A yaw of 90 degrees turns +z into +x: the offset {0, 1, 2} becomes {2, 1, 0}, and adding {0,
    // 100, 0} gives {2, 101, 0}.
    expectNear(seatCopy.transform().position(), {2, 101, 0});   // the seat's offset, turned with the copy

    Rig* rigCopy = seatCopy.getComponent<Rig>();
    ASSERT_NE(rigCopy, nullptr);
    EXPECT_NE(rigCopy, &rig);
    EXPECT_FALSE(rigCopy->enabled());
    EXPECT_EQ(rigCopy->count, 7);
    EXPECT_EQ(rigCopy->label, "door");
    EXPECT_EQ(rigCopy->partner.get(), &hiddenCopy);
    EXPECT_EQ(rigCopy->twin.get(), rigCopy);
    ASSERT_EQ(rigCopy->legs.size(), 2u);
    EXPECT_EQ(rigCopy->legs[0].target.get(), &outside);
    EXPECT_EQ(rigCopy->legs[1].target.get(), &hiddenCopy);
    EXPECT_FLOAT_EQ(rigCopy->legs[1].seconds, 2.5f);
    // The original is untouched, and the copy was created whole.
    EXPECT_EQ(rig.partner.get(), &hidden);
    expectNear(original.transform().position(), {5, 0, 0});
    // The single entry shows that creation ran once, even for a disabled component, and that
    // partner was already set at that moment.
    EXPECT_EQ(journal, (std::vector<std::string>{"Seat with Hidden"}));
    // The journal vector is local to this test, so the static pointer must not outlast it.
    Rig::journal = nullptr;
}

TEST(ObjectCopy, AnOriginalUnderAnInactiveParentGivesAnActiveCopy) {
    World world;
    SceneObject& shelf = world.createObject("Shelf");
    shelf.setActive(false);
    SceneObject& original = world.createObject("Heli", &shelf);
    original.setTag("helicop");
    SceneObject& copy = copyObject(original, {}, {});
    EXPECT_FALSE(original.activeInTree());
    EXPECT_TRUE(copy.activeInTree());
    // The copy does not inherit the shelf's inactivity. The lookup passes over the original, which
    // has the same tag but is inactive in the tree.
    EXPECT_EQ(world.findWithTag("helicop"), &copy);
}

TEST(ObjectCopy, DetachingKeepingTheWorldPoseLeavesTheObjectWhereItWas) {
    World world;
    SceneObject& parent = world.createObject("Parent");
    parent.transform().localPosition = {10, 50, 0};
    parent.transform().localRotation = Quat::euler({0, 90, 0});
    parent.transform().localScale = {2, 2, 2};
    SceneObject& child = world.createObject("Child", &parent);
    child.transform().localPosition = {0, 0, 1};
    // The local {0, 0, 1} is scaled to {0, 0, 2}, turned to {2, 0, 0} and moved to {12, 50, 0}.
    Vec3 before = child.transform().position();
    Vec3 forwardBefore = child.transform().forward();

    child.setParentKeepingWorldPose(nullptr);

    EXPECT_EQ(child.parent(), nullptr);
    expectNear(child.transform().position(), before);
    expectNear(child.transform().forward(), forwardBefore);
    // With no parent left, the scale of 2 has to come from the child's own local scale.
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    // The plain reparenting keeps the local pose instead, which moves it.
    SceneObject& other = world.createObject("Other");
    other.transform().localPosition = {0, -20, 0};
    child.setParent(&other);
    // The local position is {12, 50, 0} by now, so under a parent at {0, -20, 0} the child stands
    // at {12, 30, 0}.
    expectNear(child.transform().position(), before + Vec3{0, -20, 0});
}

}  // namespace
}  // namespace zandor
