/*
 * Checks that AnimatorBridge carries an Animator's state over to the Model on a child object: the
 * stride value, hit reactions and death. Tests change the animator, call frame() and read the
 * model, because the change arrives only with the bridge's update.
 */
#include "app/desktop/AnimatorBridge.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Model.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

// An enemy as the scenes build one: the animator on the enemy, the model on a child.
class AnimatorBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        auto parsed = AnimatorGraph::parse(R"({
            "parameters": [{"name": "State_ID", "type": "float"}],
            "defaultState": "Locomotion",
            "states": [{"name": "Locomotion", "length": 1, "loop": true},
                       {"name": "Hitted_1", "length": 0.4}, {"name": "Hitted_2", "length": 0.4},
                       {"name": "Dead", "length": 1}]})",
                                           "enemy.json");
        // A fatal failure in SetUp skips the test body, so the pointers are not used while still
        // null.
        ASSERT_EQ(parsed.problems, std::vector<std::string>{});
        SceneObject& enemy = world.createObject("Terrorist");
        animator = &enemy.addComponent<Animator>();
        animator->setGraph(parsed.graph);
        model = &world.createObject("Body", &enemy).addComponent<Model>();
        frame();
    }

    void frame() {
        // The world steps first so that the bridge sees the animator's state of this frame, not
        // the last.
        world.step(1.0 / 60);
        bridge.update(world);
    }

    World world;
    AnimatorBridge bridge;
    // Both point to components owned by world.
    Animator* animator = nullptr;
    Model* model = nullptr;
};

TEST_F(AnimatorBridgeTest, TheModelStridesAsTheAnimatorsStateIdSays) {
    for (float state : {1.0f, 2.0f, 1.5f, 0.0f}) {
        SCOPED_TRACE(state);
        animator->setFloat("State_ID", state);
        frame();
        // Exact equality is intended: 1.5 must arrive unrounded and unsmoothed.
        EXPECT_EQ(model->stateId, state);
    }
}

TEST_F(AnimatorBridgeTest, EnteringAHitStatePlaysTheReactionEveryTime) {
    for (const char* hit : {"Hitted_1", "Hitted_2", "Hitted_2"}) {
        SCOPED_TRACE(hit);
        // 30 frames are 0.5 s, longer than a hit state's 0.4 s. Hitted_2 comes twice in a row to
        // show that repeating a state plays it again.
        for (int i = 0; i < 30; ++i) frame();  // the last reaction is over
        ASSERT_LT(model->motion().hitAge, 0);
        animator->play(hit);
        frame();
        EXPECT_GE(model->motion().hitAge, 0);
    }
}

TEST_F(AnimatorBridgeTest, TheDeadStateFellsTheFigureAndLeavingItStandsItUp) {
    animator->play("Dead");
    frame();
    EXPECT_TRUE(model->dead());
    // About 0.17 s, well inside the state's length of 1 s.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(model->dead()) << "it stays down while the state lasts";
    animator->play("Locomotion");
    frame();
    EXPECT_FALSE(model->dead());
}

}  // namespace
}  // namespace zandor
