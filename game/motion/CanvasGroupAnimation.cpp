/*
 * Fades a canvas group in from transparent after a delay. Creation hides the group, then
 * activation or start schedules Delay() according to the two flags, and Delay() starts the routine
 * that raises alpha frame by frame.
 */
#include "game/motion/CanvasGroupAnimation.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"

namespace zandor {

// Looks the group up afresh on each call, but logs its absence only once.
CanvasGroup* CanvasGroupAnimation::fetchGroup() {
    cg = object().getComponent<CanvasGroup>();
    if (!cg && !m_reportedNoGroup) {
        Log::write(object().path() + ": CanvasGroupAnimation has no CanvasGroup to fade");
        m_reportedNoGroup = true;
    }
    return cg.get();
}

void CanvasGroupAnimation::onCreate() {
    if (CanvasGroup* group = fetchGroup()) group->setAlpha(0);
}

void CanvasGroupAnimation::onActivate() {
    if (!onEnable) return;
    // Hidden again on each activation so the fade can replay; left at 1, fade() would end at once.
    if (CanvasGroup* group = fetchGroup()) group->setAlpha(0);
    callLater("Delay", startDelay);
}

void CanvasGroupAnimation::onStart() {
    if (!onEnable) callLater("Delay", startDelay);
    if (onEnableAndStart) callLater("Delay", startDelay);
}

void CanvasGroupAnimation::Delay() {
    if (cg) startRoutine(fade());
}

Routine CanvasGroupAnimation::fade() {
    // The group clamps the alpha at 1, which ends the fade.
    while (CanvasGroup* group = cg.get()) {
        if (group->alpha() >= 1) co_return;
        // Scaled by frame time, so the duration does not depend on frame rate: speed 2 takes about
        // half a second.
        group->setAlpha(group->alpha() + world().time().deltaTime() * static_cast<float>(animationSpeed));
        co_await nextFrame();
    }
}

void CanvasGroupAnimation::describe(TypeBuilder<CanvasGroupAnimation>& type) {
    type.named("CanvasGroupAnimation")
        .field("startDelay", &CanvasGroupAnimation::startDelay)
        .field("animationSpeed", &CanvasGroupAnimation::animationSpeed)
        .field("onEnable", &CanvasGroupAnimation::onEnable)
        .field("onEnableAndStart", &CanvasGroupAnimation::onEnableAndStart)
        .field("cg", &CanvasGroupAnimation::cg)
        .method("Delay", &CanvasGroupAnimation::Delay);
}

}  // namespace zandor
