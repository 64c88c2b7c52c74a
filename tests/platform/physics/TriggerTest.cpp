/*
 * Checks which enter and exit events trigger volumes send, to whom, in what order and in which
 * step. Each test builds a PhysicsScene, gives its colliders a ContactJournal through listen,
 * moves or changes them between steps, and compares the shared journal with the exact lines
 * expected. A line such as "Zone<Ball:enter" means that Zone was told about Ball. The helpers
 * below set up the usual zone and its visitors; several run steps themselves, so the order in
 * which a case calls them is part of the case.
 */
#include <gtest/gtest.h>

#include "tests/platform/physics/PhysicsScene.h"

namespace zandor {
namespace {

using testing::ContactJournal;
using testing::PhysicsScene;
using Journal = std::vector<std::string>;

// By default the volume spans y 4.5 to 5.5 and reaches 2 m from its centre along x and z. It
// becomes a trigger before any step runs, and `onEnter` runs just after the zone's own enter line
// is written.
BoxCollider& zone(PhysicsScene& scene, Vec3 at = {0, 5, 0},
                  std::function<void(ContactJournal&, Collider&)> onEnter = {}) {
    BoxCollider& z = scene.listen(scene.box("Zone", at, {4, 1, 4}), std::move(onEnter));
    z.isTrigger = true;
    return z;
}

// A box that has moved once, so that it counts as a moving collider, parked away from the zone.
BoxCollider& visitor(PhysicsScene& scene) {
    // The first step lets the collider join where it was made, so that the second sees a change of
    // position. Both steps also run for whatever the scene already holds.
    BoxCollider& v = scene.listen(scene.box("Visitor", {50, 5, 0}, {1, 1, 1}));
    scene.steps(1);
    v.transform().setPosition({40, 5, 0});
    scene.steps(1);
    return v;
}

// Places the visitor in one jump and leaves it there, so an exit appears only if the case does
// something further.
void visit(PhysicsScene& scene, BoxCollider& v, Vec3 at = {0, 5, 0}) {
    v.transform().setPosition(at);
    scene.steps(2);
}

// Relies on gravity alone: with radius 0.5 the ball meets the default zone once its centre is
// below y = 6 and has left it below y = 4.
RigidBody& fallingBall(PhysicsScene& scene, Vec3 from) {
    SphereCollider& ball = scene.listen(scene.sphere("Ball", from, 0.5f));
    return ball.object().addComponent<RigidBody>();
}

// `run` gets an empty scene and does all the building and stepping. `expected` is the whole
// journal in order, so an extra or repeated event fails the case too.
struct TriggerCase {
    const char* name;
    std::function<void(PhysicsScene&)> run;
    Journal expected;
};

// In the expected lists the collider created first is told first, whichever of the two moves or is
// the trigger. Creating the objects of a case in another order therefore changes its list.
TEST(TriggerVolumes, ReportEnterAndExitOncePerPairToBothSides) {
    const TriggerCase cases[] = {
        {"a falling body passes through a zone",
         [](PhysicsScene& s) {
             zone(s);
             fallingBall(s, {0, 10, 0});
             s.steps(100);
         },
         {"Zone<Ball:enter", "Ball<Zone:enter", "Zone<Ball:exit", "Ball<Zone:exit"}},
        {"a zone carried over a fixed crate",
         [](PhysicsScene& s) {
             s.listen(s.box("Crate", {0, 5, 0}, {1, 1, 1}));
             BoxCollider& z = zone(s, {-10, 5, 0});
             // The zone goes from x = -10 to 10 in half-metre steps. Half widths of 2 and 0.5 make
             // it overlap the crate while its centre is within 2.5 m, so many steps fall inside
             // and a single enter is still expected.
             for (int i = 0; i <= 40; ++i) {
                 z.transform().setPosition({-10 + 0.5f * static_cast<float>(i), 5, 0});
                 s.steps(1);
             }
         },
         {"Crate<Zone:enter", "Zone<Crate:enter", "Crate<Zone:exit", "Zone<Crate:exit"}},
        {"two fixed colliders never report each other",
         [](PhysicsScene& s) {
             // The crate sits inside the zone from the start, but neither has moved, so the
             // overlap goes unreported.
             zone(s);
             s.listen(s.box("Crate", {0, 5, 0}, {1, 1, 1}));
             s.steps(20);
         },
         {}},
        {"the zone disables its visitor in the handler",
         [](PhysicsScene& s) {
             // Only the collider is switched off, not its object, so the ball's listener still
             // gets its own enter and, later, the exit.
             zone(s, {0, 5, 0}, [](ContactJournal&, Collider& other) { other.setEnabled(false); });
             fallingBall(s, {0, 10, 0});
             s.steps(100);
         },
         {"Zone<Ball:enter", "Ball<Zone:enter", "Zone<Ball:exit", "Ball<Zone:exit"}},
        {"the zone's object is deactivated: only the visitor hears it",
         [](PhysicsScene& s) {
             BoxCollider& z = zone(s);
             visit(s, visitor(s));
             // Unlike disabling a collider, this silences the zone's listener as well, which is
             // why no "Zone<Visitor:exit" is expected.
             z.object().setActive(false);
             s.steps(2);
         },
         {"Zone<Visitor:enter", "Visitor<Zone:enter", "Visitor<Zone:exit"}},
        {"the visitor is destroyed: the zone hears it while it can still read it",
         [](PhysicsScene& s) {
             zone(s);
             BoxCollider& v = visitor(s);
             visit(s, v);
             // The zone's exit line is built from the visitor's name, so the destroyed object must
             // still be readable when the event is delivered.
             s.world.destroy(v.object());
             s.steps(2);
         },
         {"Zone<Visitor:enter", "Visitor<Zone:enter", "Zone<Visitor:exit"}},
        {"the handler destroys its visitor",
         [](PhysicsScene& s) {
             // The visitor is destroyed between the two enter calls of its pair, yet it must still
             // hear its own enter; only the exit is lost to it.
             zone(s, {0, 5, 0}, [](ContactJournal& self, Collider& other) { self.world().destroy(other.object()); });
             visit(s, visitor(s));
             s.steps(2);
         },
         {"Zone<Visitor:enter", "Visitor<Zone:enter", "Zone<Visitor:exit"}},
        {"an ignored pair says nothing",
         [](PhysicsScene& s) {
             BoxCollider& z = zone(s);
             BoxCollider& v = visitor(s);
             // Set before the visitor arrives, so the pair never begins.
             s.physics.ignoreCollision(z, v);
             visit(s, v);
         },
         {}},
        {"a zone on a child of its visitor",
         [](PhysicsScene& s) {
             // The sensor is centred on its parent and carried along with it, so the two overlap
             // throughout; a collider and a trigger on its child are not reported to each other.
             BoxCollider& v = visitor(s);
             SceneObject& child = s.object("Sensor", {40, 5, 0}, {}, &v.object());
             child.addComponent<BoxCollider>().isTrigger = true;
             child.addComponent<ContactJournal>();
             v.transform().setPosition({30, 5, 0});
             s.steps(3);
         },
         {}},
        {"a moving trigger enters another trigger",
         [](PhysicsScene& s) {
             zone(s);
             BoxCollider& probe = visitor(s);
             probe.isTrigger = true;
             visit(s, probe);
         },
         {"Zone<Visitor:enter", "Visitor<Zone:enter"}},
        {"a zone that hears only the player: a ball falls through unheard, the player walks in",
         [](PhysicsScene& s) {
             zone(s).hearsOnlyTag = "Player";
             fallingBall(s, {0, 10, 0});
             s.steps(100);
             BoxCollider& v = visitor(s);
             // Tagged while still parked, so the tag is in place when the zone first meets it.
             v.object().setTag("Player");
             visit(s, v);
         },
         {"Zone<Visitor:enter", "Visitor<Zone:enter"}},
        {"a trigger passing through a zone that hears only the player: neither side hears the other",
         [](PhysicsScene& s) {
             // The probe is a trigger without a filter of its own, yet it hears nothing either:
             // the zone's filter silences the pair for both sides.
             zone(s).hearsOnlyTag = "Player";
             BoxCollider& probe = visitor(s);
             probe.isTrigger = true;
             visit(s, probe);
         },
         {}},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case also points the listeners' static journal at a new, empty
        // list.
        PhysicsScene scene;
        c.run(scene);
        EXPECT_EQ(scene.journal, c.expected);
    }
}

TEST(TriggerVolumes, ReportTheCrossingInTheFixedStepThatMadeIt) {
    PhysicsScene scene;
    zone(scene);
    BoxCollider& v = visitor(scene);
    // Moved by hand because visit runs two steps, which would hide an event that came one step
    // late.
    v.transform().setPosition({0, 5, 0});
    scene.world.step(PhysicsScene::kStep);
    EXPECT_EQ(scene.journal, (Journal{"Zone<Visitor:enter", "Visitor<Zone:enter"}));
    v.transform().setPosition({0, 8, 0});
    scene.world.step(PhysicsScene::kStep);
    EXPECT_EQ(scene.journal.size(), 4u);
}

TEST(TriggerVolumes, AnExitCausedInAFrameStepArrivesInThatFrameAndEnablingAgainReenters) {
    PhysicsScene scene;
    BoxCollider& z = zone(scene);
    BoxCollider& v = visitor(scene);
    visit(scene, v);
    scene.journal.clear();
    // No fixed step in this frame: the exit still comes after the frame steps.
    scene.world.time().setFixedDeltaTime(1);
    // A frame of 0.02 s falls short of the 1 s fixed step, so the exit has to come from the
    // frame's own work.
    z.setEnabled(false);
    scene.world.step(PhysicsScene::kStep);
    EXPECT_EQ(scene.journal, (Journal{"Zone<Visitor:exit", "Visitor<Zone:exit"}));
    scene.world.time().setFixedDeltaTime(PhysicsScene::kStep);
    // The visitor has not moved since it entered, so enabling the zone must be enough to find the
    // overlap again. The two enters bring the journal to four lines.
    z.setEnabled(true);
    scene.steps(2);
    EXPECT_EQ(scene.journal.size(), 4u);
    EXPECT_EQ(scene.journal.back(), "Visitor<Zone:enter");
}

TEST(TriggerVolumes, AnEnabledBoxTriggerStartsReporting) {
    // The edge-climb zone switches another box trigger on from its handler.
    PhysicsScene scene;
    // Lies 10 m along z from the other trigger, so the visitor cannot touch both at once. Though
    // enabled later than the visitor, it was created earlier and is still told first.
    BoxCollider& later = zone(scene, {0, 5, 10});
    later.setEnabled(false);
    BoxCollider& first = scene.listen(scene.box("First", {0, 5, 0}, {4, 1, 4}),
                                      [&later](ContactJournal&, Collider&) { later.setEnabled(true); });
    first.isTrigger = true;
    BoxCollider& v = visitor(scene);
    visit(scene, v, {0, 5, 0});
    // This one jump both leaves the first trigger and enters the second; the exits are expected
    // before the enters.
    visit(scene, v, {0, 5, 10});
    EXPECT_EQ(scene.journal, (Journal{"First<Visitor:enter", "Visitor<First:enter", "First<Visitor:exit",
                                      "Visitor<First:exit", "Zone<Visitor:enter", "Visitor<Zone:enter"}));
}

}  // namespace
}  // namespace zandor
