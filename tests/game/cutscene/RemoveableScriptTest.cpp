#include <gtest/gtest.h>

#include <string>

#include "game/cutscene/RemoveableScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

std::shared_ptr<const AnimatorGraph> freeFallGraph() {
    return AnimatorGraph::parse(R"({"parameters": [{"name": "idle", "type": "bool"}, {"name": "jump", "type": "bool"}],
                                    "defaultState": "Fall", "states": [{"name": "Fall"}]})",
                                "test")
        .graph;
}

// A figure dropped 3 m onto the terrain, with the first level selected: whatever the rig's state,
// the landing opens the fifth child of "Canvas". A rig that went dark still has its free-fall
// figure's animator switched on; with no rig at all that part is skipped, with a line.
TEST(RemoveableScript, TheLandingFindsADarkRigAndCarriesOnWithoutOne) {
    for (bool withRig : {true, false}) {
        SCOPED_TRACE(withRig ? "a dark rig above the figure" : "no rig");
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        World world;
        PhysicsWorld physics{world};
        Animator* freeFall = nullptr;
        RemoveableScript* script = nullptr;
        SceneObject* panel = nullptr;
        world.build([&] {
            SceneObject& ground = world.createObject("Ground");
            ground.setTag("Terrain");
            ground.addComponent<BoxCollider>().size = {50, 1, 50};
            SceneObject& canvas = world.createObject("Canvas");
            for (int i = 0; i < 5; ++i) world.createObject("Child" + std::to_string(i), &canvas).setActive(false);
            panel = canvas.children()[4].get();
            SceneObject* parent = nullptr;
            if (withRig) {
                SceneObject& rig = world.createObject("Flyer");
                rig.setTag("Flyer");
                SceneObject& figure = world.createObject("FreeFall", &rig);
                freeFall = &figure.addComponent<Animator>();
                freeFall->setGraph(freeFallGraph());
                freeFall->setEnabled(false);
                parent = &rig;
            }
            SceneObject& canopy = world.createObject("Parachute", parent);
            canopy.transform().localPosition = {0, 4, 0};
            canopy.addComponent<CapsuleCollider>().height = 1.8f;
            canopy.addComponent<RigidBody>().drag = 1;
            script = &canopy.addComponent<RemoveableScript>();
            return std::vector<SceneObject*>{&ground, &canvas, parent ? parent : &canopy};
        });
        if (withRig) {
            // As the parachute does: the canopy figure leaves the rig, the rig goes dark.
            script->object().setParentKeepingWorldPose(nullptr);
            world.findObject("Flyer")->setActive(false);
        }
        for (int frame = 0; frame < 180 && !script->landed(); ++frame) world.step(1.0 / 60);

        ASSERT_TRUE(script->landed());
        EXPECT_TRUE(panel->active());
        EXPECT_EQ(Log::contains("its landing pose is skipped"), !withRig);
        if (freeFall) {
            EXPECT_TRUE(freeFall->enabled());
            EXPECT_TRUE(freeFall->getBool("idle"));
            EXPECT_TRUE(freeFall->getBool("jump"));
        }
    }
}

}  // namespace
}  // namespace zandor
