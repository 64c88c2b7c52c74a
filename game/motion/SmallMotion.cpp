/*
 * Holds four small components. fix copies one object's position to another each frame,
 * UICompatibility forwards a switch to the touch controls, and Dust and ApplyNavmeshRunTime only
 * describe themselves.
 */
#include "game/motion/SmallMotion.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/touch/TouchControls.h"

namespace zandor {

void fix::onFrame() {
    SceneObject* follower = gameobj1.get();
    SceneObject* leader = gameobj2.get();
    if (!follower || !leader) {
        if (!m_reportedMissing)
            Log::write(object().path() + ": fix needs gameobj1 and gameobj2; " +
                       (follower ? "gameobj2" : "gameobj1") + " is missing, nothing follows");
        // Not cleared again, so a component logs the gap once, not every frame. With both objects
        // missing, the message names gameobj1.
        m_reportedMissing = true;
        return;
    }
    // Only the position is copied; the follower keeps its own rotation and scale.
    follower->transform().setPosition(leader->transform().position());
}

void fix::describe(TypeBuilder<fix>& type) {
    type.named("fix").field("gameobj1", &fix::gameobj1).field("gameobj2", &fix::gameobj2);
}

void UICompatibility::SetCompatibility(bool value) {
    // Without a TouchControls instance the value is dropped, not stored for one created later.
    if (TouchControls* controls = TouchControls::instance()) controls->uiCompatibility = value;
}

void UICompatibility::describe(TypeBuilder<UICompatibility>& type) {
    type.named("UICompatibility").method("SetCompatibility", &UICompatibility::SetCompatibility);
}

void Dust::describe(TypeBuilder<Dust>& type) { type.named("Dust").field("leaf", &Dust::leaf); }

void ApplyNavmeshRunTime::describe(TypeBuilder<ApplyNavmeshRunTime>& type) { type.named("ApplyNavmeshRunTime"); }

}  // namespace zandor
