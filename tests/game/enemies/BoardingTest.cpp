#include <gtest/gtest.h>

#include "game/enemies/NPCPlayerMove.h"
#include "platform/anim/AnimatorGraph.h"
#include "tests/game/enemies/EnemyScene.h"

namespace zandor {
namespace {

using testing::EnemyScene;

std::shared_ptr<const AnimatorGraph> boolGraph(const char* parameters) {
    std::string text = std::string(R"({"parameters": [)") + parameters +
                       R"(], "defaultState": "Idle", "states": [{"name": "Idle"}]})";
    return AnimatorGraph::parse(text, "test").graph;
}

// The boarding on the 40 m yard: the runner starts at z = -15 and runs for a target at z = 15,
// through the stop zone at z = 0; the door, the fade, both figures, both cameras and the
// helicopter stand apart.
struct Boarding {
    EnemyScene scene{{18, 0, 18}};
    NPCPlayerMove* runner = nullptr;
    SceneObject* target = nullptr;
    SceneObject* zone = nullptr;
    Animator* running = nullptr;
    Animator* door = nullptr;
    Animator* fade = nullptr;
    Animator* lift = nullptr;
    SceneObject* player1 = nullptr;
    SceneObject* player2 = nullptr;
    SceneObject* startCamera = nullptr;
    SceneObject* helicopterCamera = nullptr;

    explicit Boarding(bool withDoor = true, bool withAgent = true) {
        World& world = scene.world;
        target = &world.createObject("Target");
        target->transform().setPosition({0, 0, 15});
        zone = &world.createObject("StopZone");
        zone->setTag("stopeAgent");
        zone->transform().setPosition({0, 1, 0});
        auto& box = zone->addComponent<BoxCollider>();
        box.size = {6, 2, 1};
        box.isTrigger = true;
        if (withDoor) {
            SceneObject& o = world.createObject("Door");
            o.setTag("doorOpen");
            door = &o.addComponent<Animator>();
            door->setGraph(boolGraph(""));
            door->setEnabled(false);
        }
        fade = &animated("FadeImage", R"({"name": "fade", "type": "bool"})");
        lift = &animated("Helicopter", R"({"name": "flyNow", "type": "bool"})");
        startCamera = &world.createObject("StartCamera");
        helicopterCamera = &world.createObject("HelicopterCamera");
        helicopterCamera->setActive(false);
        player2 = &world.createObject("Seated");
        player2->setActive(false);

        SceneObject& body = world.createObject("Runner");
        body.transform().setPosition({0, 0, -15});
        if (withAgent) body.addComponent<NavAgent>().speed = 5;
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.center = {0, 1, 0};
        player1 = &world.createObject("Figure", &body);
        running = &player1->addComponent<Animator>();
        running->setGraph(boolGraph(R"({"name": "idle", "type": "bool"}, {"name": "run", "type": "bool"})"));
        runner = &body.addComponent<NPCPlayerMove>();
        runner->target = &target->transform();
        runner->player1 = player1;
        runner->player2 = player2;
        runner->helicopter = &lift->object();
        runner->helicopterCamera = helicopterCamera;
        runner->fadeImage = &fade->object();
        runner->startCamera = startCamera;
    }

    Animator& animated(const char* name, const char* parameter) {
        auto& animator = scene.world.createObject(name).addComponent<Animator>();
        animator.setGraph(boolGraph(parameter));
        return animator;
    }

    float runnerZ() const { return runner->transform().position().z; }

    // Frames until the runner first has "run" switched off, at most `limit` seconds.
    bool runUntilStopped(double limit) {
        for (double t = 0; t < limit; t += EnemyScene::kFrame) {
            scene.frames(1);
            if (!running->getBool("run")) return true;
        }
        return false;
    }
};

// The whole sequence: running from the start, "run" off on entering the zone with the door's
// animator on at once, the fade held for 2 s, then the swap of figures and cameras, the fade
// lifted and the helicopter told to fly, all in the same frame.
TEST(NPCPlayerMove, TheZoneStopsTheRunOpensTheDoorAndSwapsBehindATwoSecondFade) {
    Boarding b;
    b.scene.frames(2);
    EXPECT_TRUE(b.running->getBool("idle"));
    EXPECT_TRUE(b.running->getBool("run"));
    EXPECT_FALSE(b.door->enabled());

    ASSERT_TRUE(b.runUntilStopped(6));
    EXPECT_NEAR(b.runnerZ(), -0.5f, 0.4f) << "stops its run as it reaches the zone";
    EXPECT_TRUE(b.door->enabled());
    EXPECT_TRUE(b.fade->getBool("fade"));

    b.scene.seconds(1.9);
    EXPECT_TRUE(b.fade->getBool("fade"));
    EXPECT_TRUE(b.player1->active());
    EXPECT_FALSE(b.player2->active());
    EXPECT_TRUE(b.startCamera->active());
    EXPECT_FALSE(b.lift->getBool("flyNow"));
    b.scene.seconds(0.15);
    EXPECT_FALSE(b.fade->getBool("fade"));
    EXPECT_FALSE(b.player1->active());
    EXPECT_TRUE(b.player2->active());
    EXPECT_TRUE(b.helicopterCamera->active());
    EXPECT_FALSE(b.startCamera->active());
    EXPECT_TRUE(b.lift->getBool("flyNow"));
    EXPECT_FALSE(Log::contains("NPCPlayerMove"));

    // The agent is never stopped: the runner goes on to the target beyond the zone.
    b.scene.seconds(3);
    EXPECT_GT(b.runnerZ(), 8);
}

// Each entry runs the sequence again: the target is moved back behind the zone, the runner
// follows it, crosses the zone a second time and the fade and the swap come round once more.
TEST(NPCPlayerMove, ASecondEntryIntoTheZoneStartsTheSequenceAgain) {
    Boarding b;
    ASSERT_TRUE(b.runUntilStopped(6));
    b.scene.seconds(4);
    ASSERT_GT(b.runnerZ(), 3);
    ASSERT_FALSE(b.fade->getBool("fade"));
    // Put the scene back as it was before the swap and send the runner the other way.
    b.player1->setActive(true);
    b.player2->setActive(false);
    b.running->setBool("run", true);
    b.target->transform().setPosition({0, 0, -15});

    ASSERT_TRUE(b.runUntilStopped(6));
    EXPECT_NEAR(b.runnerZ(), 0.5f, 0.4f);
    EXPECT_TRUE(b.fade->getBool("fade"));
    b.scene.seconds(2.05);
    EXPECT_FALSE(b.fade->getBool("fade"));
    EXPECT_FALSE(b.player1->active());
    EXPECT_TRUE(b.player2->active());
}

// Without a door, with unset references or without its agent, the runner says so once per
// missing piece and plays the rest of its sequence.
TEST(NPCPlayerMove, MissingPiecesAreReportedOnceAndTheRestOfTheSequencePlays) {
    {
        SCOPED_TRACE("no door, no fade image");
        Boarding b(/*withDoor=*/false);
        b.runner->fadeImage = nullptr;
        ASSERT_TRUE(b.runUntilStopped(6));
        b.scene.seconds(2.1);
        EXPECT_TRUE(b.lift->getBool("flyNow"));
        EXPECT_TRUE(b.player2->active());
        EXPECT_EQ(EnemyScene::logLinesContaining("no object tagged \"doorOpen\""), 1u);
        EXPECT_EQ(EnemyScene::logLinesContaining("has no fadeImage"), 1u) << "logged once for its two steps";
    }
    {
        SCOPED_TRACE("no agent: the figure is carried into the zone by hand");
        Boarding b(/*withDoor=*/true, /*withAgent=*/false);
        b.scene.frames(3);
        EXPECT_EQ(EnemyScene::logLinesContaining("has no navigation agent"), 1u);
        b.runner->object().transform().setPosition({0, 0, 0});
        ASSERT_TRUE(b.runUntilStopped(1));
        EXPECT_TRUE(b.door->enabled());
        b.scene.seconds(2.1);
        EXPECT_TRUE(b.lift->getBool("flyNow"));
        EXPECT_EQ(EnemyScene::logLinesContaining("has no navigation agent"), 1u);
    }
}

}  // namespace
}  // namespace zandor
