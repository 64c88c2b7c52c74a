/*
 * Drives a World through creation, activation, stepping, destruction, lookup and reparenting, and
 * compares the lifecycle calls its components receive with an expected order. The components
 * append lines to a journal reached through a static pointer, which is set before they are
 * stepped; tests empty the journal where only later calls matter. Create, activate and deactivate
 * calls arrive as an object is changed, without waiting for a step, while start and frame calls
 * arrive in World::step. The last two tests build a new World for each case and record its frame
 * and late frame passes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace zandor {
namespace {

using testing::Recorder;
using Journal = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder::journal = &journal;
        Log::setEcho(false);
        Log::clear();
    }
    // The world is destroyed after this, as a member of the fixture; with the pointer null, a
    // Recorder told of it then writes nothing.
    void TearDown() override { Recorder::journal = nullptr; }

    // The active flag is set before the Recorder is added, so with `active` false the Recorder
    // gets no create call yet. On an active object outside World::build, create and activate are
    // recorded before this returns.
    SceneObject& add(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
        SceneObject& o = world.createObject(name, parent);
        o.setActive(active);
        o.addComponent<Recorder>();
        return o;
    }

    Journal journal;
    World world;
};

TEST_F(Lifecycle, ABuiltSceneIsCreatedAndActivatedWholeBeforeAnythingStarts) {
    world.build([&] {
        SceneObject& a = add("A");
        add("A1", &a);
        SceneObject& b = add("B");
        return std::vector<SceneObject*>{&a, &b};
    });
    EXPECT_EQ(journal, (Journal{"A:create", "A:activate", "A1:create", "A1:activate", "B:create", "B:activate"}));
    journal.clear();
    world.step(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"A:start", "A1:start", "B:start"}));
}

TEST_F(Lifecycle, AnObjectThatStartsInactiveIsCreatedOnItsFirstActivation) {
    SceneObject& panel = add("Panel", nullptr, false);
    world.step(1.0 / 60);
    EXPECT_TRUE(journal.empty());

    panel.setActive(true);
    EXPECT_EQ(journal, (Journal{"Panel:create", "Panel:activate"}));
    world.step(1.0 / 60);
    EXPECT_EQ(journal.back(), "Panel:start");
}

TEST_F(Lifecycle, ActivationRunsOnEveryActivationAndCreationOnce) {
    SceneObject& panel = add("Panel");
    world.step(1.0 / 60);
    panel.setActive(false);
    panel.setActive(true);
    panel.setActive(false);
    panel.setActive(true);
    world.step(1.0 / 60);
    // Two off-and-on pairs without a step between them still give four calls, since setActive does
    // not merge changes. The second step adds nothing, as start was already given.
    EXPECT_EQ(journal, (Journal{"Panel:create", "Panel:activate", "Panel:start", "Panel:deactivate",
                                "Panel:activate", "Panel:deactivate", "Panel:activate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDeactivatesTheChildrenThatWereActive) {
    SceneObject& root = add("Root");
    add("On", &root);
    add("Off", &root, false);
    journal.clear();
    root.setActive(false);
    // The parent comes before its child. Off was never active, so its Recorder was never created
    // and has nothing to undo.
    EXPECT_EQ(journal, (Journal{"Root:deactivate", "On:deactivate"}));
    // active() is the object's own flag, which the parent leaves alone; activeInTree() also
    // depends on the objects above it.
    EXPECT_FALSE(root.children()[0]->activeInTree());
    EXPECT_TRUE(root.children()[0]->active());
}

TEST_F(Lifecycle, ADisabledComponentIsCreatedButActivatedOnlyWhenEnabled) {
    SceneObject& o = world.createObject("O");
    // Build holds the calls back until the lambda returns. Outside it, addComponent would activate
    // the Recorder before setEnabled(false) could run.
    world.build([&] {
        o.addComponent<Recorder>().setEnabled(false);
        return std::vector<SceneObject*>{&o};
    });
    EXPECT_EQ(journal, (Journal{"O:create"}));
    world.step(1.0 / 60);
    o.getComponent<Recorder>()->setEnabled(true);
    world.step(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"O:create", "O:activate", "O:start"}));
}

TEST_F(Lifecycle, AComponentDeactivatedBeforeItsFirstFrameStartsWhenItIsBack) {
    SceneObject& o = add("O");
    o.setActive(false);
    world.step(1.0 / 60);
    // The step passed while the object was off, so it used up neither the start nor a frame; both
    // come together in the next step.
    EXPECT_EQ(o.getComponent<Recorder>()->frames, 0);
    o.setActive(true);
    world.step(1.0 / 60);
    EXPECT_EQ(journal.back(), "O:start");
    EXPECT_EQ(o.getComponent<Recorder>()->frames, 1);
}

// Switched off and on between frames, as a muzzle flash is, a component is stepped again in its
// place in the hierarchy, also when the scene changed while it was off; one destroyed while off
// is never stepped again.
TEST_F(Lifecycle, AComponentSwitchedOffAndOnIsSteppedInItsPlaceAndNotAfterItIsDestroyed) {
    SceneObject& a = add("A");
    SceneObject& b = add("B");
    SceneObject& c = add("C");
    for (SceneObject* o : {&a, &b, &c}) o->getComponent<Recorder>()->recordFrames = true;
    // Clearing first and keeping only the frame lines drops the activate, deactivate and start
    // lines that the changes between steps leave.
    const auto framesOfAStep = [&] {
        journal.clear();
        world.step(1.0 / 60);
        Journal frames;
        for (const std::string& line : journal)
            if (line.ends_with(":frame")) frames.push_back(line);
        return frames;
    };
    framesOfAStep();
    b.setActive(false);
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "C:frame"}));
    b.setActive(true);
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "B:frame", "C:frame"}));

    // D joins while B is off, so a B put back at the end of a list would come after D.
    b.setActive(false);
    add("D").getComponent<Recorder>()->recordFrames = true;
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "C:frame", "D:frame"}));
    b.setActive(true);
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "B:frame", "C:frame", "D:frame"}));

    b.setActive(false);
    world.destroy(b);
    // The first step still has the doomed B in the world until its end; the second runs after it
    // is gone.
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "C:frame", "D:frame"}));
    EXPECT_EQ(framesOfAStep(), (Journal{"A:frame", "C:frame", "D:frame"}));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndEmptiesEveryReference) {
    SceneObject& o = add("Doomed");
    SceneObject& child = add("Child", &o);
    // Inactive from the start, so its Recorder is never created and the final journal has no line
    // for it, not even a destroy.
    add("Hidden", &child, false);
    child.setTag("Enemy");
    Ref<SceneObject> object = &o;
    Ref<Recorder> component = o.getComponent<Recorder>();
    Ref<Recorder> childComponent = child.getComponent<Recorder>();
    world.step(1.0 / 60);
    journal.clear();

    world.destroy(o);
    EXPECT_TRUE(object) << "still there until the frame ends";
    // But lookups no longer see it, nor anything below it, inactive or not.
    EXPECT_EQ(world.findObject("Doomed"), nullptr);
    EXPECT_EQ(world.findObject("Child"), nullptr);
    EXPECT_EQ(world.findObject("/Doomed/Child"), nullptr);
    // objectAtPath and the IncludingInactive lookups do return inactive things, so the nulls they
    // give here come from the pending destruction.
    EXPECT_EQ(world.objectAtPath("/Doomed/Child/Hidden"), nullptr);
    EXPECT_EQ(world.findWithTag("Enemy"), nullptr);
    EXPECT_TRUE(world.findAllWithTag("Enemy").empty());
    EXPECT_EQ(world.find<Recorder>(), nullptr);
    EXPECT_TRUE(world.findAll<Recorder>().empty());
    EXPECT_EQ(world.findIncludingInactive<Recorder>(), nullptr);
    EXPECT_EQ(world.findIncludingInactive(typeOf<Recorder>()), nullptr);
    EXPECT_EQ(world.countIncludingInactive(typeOf<Recorder>()), 0u);
    EXPECT_TRUE(childComponent) << "its handles read until the end of the frame";
    world.step(1.0 / 60);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(childComponent);
    // The whole subtree is deactivated before the first destroy call, parents before children in
    // both rounds.
    EXPECT_EQ(journal, (Journal{"Doomed:deactivate", "Child:deactivate", "Doomed:destroy", "Child:destroy"}));
}

TEST_F(Lifecycle, ATimedDestructionCountsGameTime) {
    Ref<SceneObject> o = &add("Shell");
    world.destroy(*o, 1.5f);
    world.time().setTimeScale(0);
    // 200 steps of 0.02 are 4 s of step time, well past the 1.5 s delay, yet they add nothing to
    // game time.
    for (int i = 0; i < 200; ++i) world.step(0.02);
    EXPECT_TRUE(o) << "time stands still at scale 0";
    world.time().setTimeScale(1);
    // 74 steps make 1.48 s. The 75th brings 1.50, where rounding may fall on either side, so one
    // more step to 1.52 is given before the object must be gone.
    for (int i = 0; i < 74; ++i) world.step(0.02);
    EXPECT_TRUE(o);
    world.step(0.02);
    world.step(0.02);
    EXPECT_FALSE(o);
}

TEST_F(Lifecycle, ADestroyedComponentLeavesItsObjectStanding) {
    SceneObject& o = add("O");
    Ref<Recorder> recorder = o.getComponent<Recorder>();
    world.destroy(*recorder);
    EXPECT_EQ(world.findIncludingInactive<Recorder>(), nullptr) << "lookups skip it at once";
    EXPECT_EQ(world.findIncludingInactive(typeOf<Recorder>()), nullptr);
    EXPECT_EQ(world.countIncludingInactive(typeOf<Recorder>()), 0u);
    world.step(1.0 / 60);
    EXPECT_FALSE(recorder);
    EXPECT_EQ(world.findObject("O"), &o);
    EXPECT_EQ(o.components().size(), 1u) << "only the transform is left";
}

TEST_F(Lifecycle, LookupsSeeActiveObjectsOnlyInHierarchyOrder) {
    SceneObject& first = add("First");
    SceneObject& hidden = add("Hidden", &first, false);
    SceneObject& nested = add("Nested", &first);
    SceneObject& second = add("Second");
    hidden.setTag("Enemy");
    nested.setTag("Enemy");
    second.setTag("Enemy");
    // The object First stays active and only its component is disabled, so find passes over it
    // while findIncludingInactive still returns it.
    first.getComponent<Recorder>()->setEnabled(false);

    EXPECT_EQ(world.find<Recorder>(), nested.getComponent<Recorder>()) << "disabled and inactive skipped";
    EXPECT_EQ(world.findAll<Recorder>().size(), 2u);
    EXPECT_EQ(world.findIncludingInactive<Recorder>(), first.getComponent<Recorder>());
    EXPECT_EQ(world.findObject("Hidden"), nullptr);
    EXPECT_EQ(world.findObject("Nested"), &nested);
    EXPECT_EQ(world.findObject("/First/Nested"), &nested);
    EXPECT_EQ(world.objectAtPath("/First/Hidden"), &hidden);
    EXPECT_EQ(world.findWithTag("Enemy"), &nested);
    EXPECT_EQ(world.findAllWithTag("Enemy"), (std::vector<SceneObject*>{&nested, &second}));
}

TEST_F(Lifecycle, LookupsByTypeFollowTheSceneAsItChanges) {
    SceneObject& first = add("First");
    EXPECT_EQ(world.find<Recorder>(), first.getComponent<Recorder>());
    SceneObject& second = add("Second");
    first.setActive(false);
    EXPECT_EQ(world.find<Recorder>(), second.getComponent<Recorder>()) << "activity is read at each lookup";
    SceneObject& earlier = add("Earlier", &first);
    // As a child of the inactive First it was inactive too; as a root it becomes active and stands
    // after Second.
    earlier.setParent(nullptr);
    EXPECT_EQ(world.findAll<Recorder>(), (std::vector<Recorder*>{second.getComponent<Recorder>(), earlier.getComponent<Recorder>()}));
    first.setActive(true);
    EXPECT_EQ(world.findAll<Recorder>().front(), first.getComponent<Recorder>());
    EXPECT_EQ(world.countIncludingInactive(typeOf<Recorder>()), 3u);
}

TEST_F(Lifecycle, ReparentingRefusesACycle) {
    SceneObject& a = add("A");
    SceneObject& b = add("B", &a);
    // b already hangs below a, so this would close a loop. The call logs a message and a stays a
    // root.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_TRUE(Log::contains("cannot become a child of its own descendant"));
    b.setParent(nullptr);
    EXPECT_EQ(b.path(), "/B");
    EXPECT_EQ(world.sceneRoots().size(), 2u);
}

TEST_F(Lifecycle, AComponentAddedAtRunTimeIsCreatedAndActivatedAtOnce) {
    SceneObject& o = world.createObject("Late");
    journal.clear();
    o.addComponent<Recorder>();
    EXPECT_EQ(journal, (Journal{"Late:create", "Late:activate"}));
}

// Runs `during` in its frame step, before the objects after it in the hierarchy are stepped.
class Switcher : public Component {
public:
    std::function<void()> during;
    static void describe(TypeBuilder<Switcher>& type) { type.named("Switcher"); }

protected:
    void onFrame() override {
        if (during) during();
    }
};

// Notes its frame and late frame steps.
class Stepped : public Component {
public:
    // Has to be set before a Stepped is stepped: unlike Recorder, the steps below do not check it
    // for null.
    static inline Journal* journal = nullptr;
    static void describe(TypeBuilder<Stepped>& type) { type.named("Stepped"); }

protected:
    void onFrame() override { journal->push_back(object().name() + ":frame"); }
    void onLateFrame() override { journal->push_back(object().name() + ":late"); }
};

// A pass over a step list calls the components that were live as it began and still are when it
// reaches them: one switched on by an earlier step waits for the next pass (here, the late frame
// step of the same frame), one switched off and on again before its turn keeps it.
TEST_F(Lifecycle, AComponentSwitchedDuringAFrameStepJoinsFromTheNextPassOn) {
    struct Case {
        const char* name;
        bool activeBefore;
        std::vector<bool> switches;   // what the earlier step sets it to, in order
        Journal expected;             // this frame, then the next
    };
    // In the first case Gun switches Flash on during the frame pass, which Flash misses; it is in
    // the late pass of that frame and in both passes of the next, hence late, frame, late. In the
    // third it was live when the pass began and is again at its turn, so it misses nothing.
    const Case cases[] = {
        {"switched on", false, {true}, {"Flash:late", "Flash:frame", "Flash:late"}},
        {"switched off", true, {false}, {}},
        {"switched off and on again", true, {false, true}, {"Flash:frame", "Flash:late", "Flash:frame", "Flash:late"}},
        {"switched on and off again", false, {true, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Stepped::journal = &journal;
        // Created before Flash and so stepped before it, which lets its switches act before
        // Flash's turn.
        Switcher& switcher = w.createObject("Gun").addComponent<Switcher>();
        SceneObject& flash = w.createObject("Flash");
        flash.addComponent<Stepped>();
        w.step(1.0 / 60);   // both started and in the lists
        flash.setActive(c.activeBefore);
        // One full frame with the starting state in force, so that the measured frame differs from
        // it only by the switches.
        w.step(1.0 / 60);
        switcher.during = [&] {
            for (bool on : c.switches) flash.setActive(on);
        };
        journal.clear();
        w.step(1.0 / 60);
        switcher.during = nullptr;
        w.step(1.0 / 60);
        EXPECT_EQ(journal, c.expected);
        Stepped::journal = nullptr;
    }
}

// However long a component rested and whichever way it was switched off, switched on again it is
// stepped again: the lists that kept its place, or a rebuild that let it go, find it.
TEST_F(Lifecycle, AComponentSwitchedOnAgainIsSteppedAgainHoweverItRested) {
    struct Case {
        const char* name;
        int restFrames;
        // Switches the flash off (given its holder), then back on after the rest.
        std::function<void(World&, SceneObject& holder, SceneObject& flash)> off, on;
    };
    const auto offItself = [](World&, SceneObject&, SceneObject& flash) { flash.setActive(false); };
    const auto onItself = [](World&, SceneObject&, SceneObject& flash) { flash.setActive(true); };
    const auto offHolder = [](World&, SceneObject& holder, SceneObject&) { holder.setActive(false); };
    const auto onHolder = [](World&, SceneObject& holder, SceneObject&) { holder.setActive(true); };
    const Case cases[] = {
        {"off a moment", 2, offItself, onItself},
        {"off longer than the lists keep places, the lists rebuilt meanwhile", 1000, offItself, onItself},
        {"off through its holder", 2, offHolder, onHolder},
        {"off through its holder for long", 1000, offHolder, onHolder},
        {"off, then moved under an inactive object, which is switched on",
         2,
         [](World& w, SceneObject&, SceneObject& flash) {
             flash.setActive(false);
             SceneObject& shelf = w.createObject("Shelf");
             shelf.setActive(false);
             flash.setParent(&shelf);
         },
         [](World& w, SceneObject&, SceneObject& flash) {
             // Not enough by itself, since the shelf above is still inactive; flash becomes active
             // in the tree with the next line. The shelf is looked up by path because the other
             // lambda made it, and objectAtPath finds inactive objects.
             flash.setActive(true);
             if (SceneObject* shelf = w.objectAtPath("/Shelf")) shelf->setActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Stepped::journal = &journal;
        SceneObject& holder = w.createObject("Holder");
        SceneObject& flash = w.createObject("Flash", &holder);
        flash.addComponent<Stepped>();
        w.step(1.0 / 60);
        c.off(w, holder, flash);
        for (int i = 0; i < c.restFrames; ++i) {
            // With 2 rest frames this falls before the second, with 1000 before the 501st, so
            // steps run both before and after the new object.
            if (i == c.restFrames / 2) w.createObject("Other");   // a change of the hierarchy: a rebuild
            w.step(1.0 / 60);
        }
        // Cleared before the switch, so the expected pair can come only from the one step after
        // it, which must hold both passes.
        journal.clear();
        c.on(w, holder, flash);
        w.step(1.0 / 60);
        EXPECT_EQ(journal, (Journal{"Flash:frame", "Flash:late"}));
        Stepped::journal = nullptr;
    }
}

}  // namespace
}  // namespace zandor
