/*
 * Checks which TouchControls the static instance refers to as components are created and destroyed
 * within one world.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/kits/touch/TouchControls.h"
#include "platform/kits/touch/TouchKitTypes.h"

namespace zandor {
namespace {

TEST(TouchControlsInstance, TheFirstCreatedIsTheInstanceUntilItIsDestroyed) {
    registerTouchKitTypes(TypeRegistry::global());
    {
        World world;
        SceneObject& first = world.createObject("First");
        TouchControls& controls = first.addComponent<TouchControls>();
        world.createObject("Second").addComponent<TouchControls>();
        EXPECT_EQ(TouchControls::instance(), &controls);
        EXPECT_FALSE(controls.uiCompatibility);

        world.destroy(first);
        // The step lets the destruction take full effect. The second component is still alive but
        // does not move up: the instance stays null until a third is created.
        world.step(1.0 / 60);
        EXPECT_EQ(TouchControls::instance(), nullptr);
        world.createObject("Third").addComponent<TouchControls>();
        EXPECT_NE(TouchControls::instance(), nullptr);
    }
    EXPECT_EQ(TouchControls::instance(), nullptr);   // gone with its world
}

}  // namespace
}  // namespace zandor
