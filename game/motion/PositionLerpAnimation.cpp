/*
 * Moves a RectLayout from initialPos to finalPos with a routine started on activation. Each frame
 * closes a fraction of the gap that is left, and the routine ends once the gap is exactly zero or
 * the layout is gone.
 */
#include "game/motion/PositionLerpAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

void PositionLerpAnimation::onActivate() {
    rectTransform = object().getComponent<RectLayout>();
    RectLayout* rect = rectTransform.get();
    if (!rect) {
        if (!m_reportedNoRect) Log::write(object().path() + ": PositionLerpAnimation has no RectLayout to move");
        m_reportedNoRect = true;
        return;
    }
    // Taking the absolute value again changes nothing, so repeated activations start from the same
    // place.
    if (topbottomAnim) initialPos.y = std::abs(initialPos.y);
    rect->setAnchoredPosition(initialPos);
    startRoutine(PositionAnimation());
}

Routine PositionLerpAnimation::PositionAnimation() {
    while (RectLayout* rect = rectTransform.get()) {
        Vec2 at = rect->anchoredPosition();
        if (length(finalPos - at) <= 0) co_return;
        // A 0.02 s frame at speed 5 gives 0.1: from 0 towards 100 the element goes to 10, then 19.
        // The cap at 1 keeps a long frame from overshooting.
        float factor = std::min(world().time().deltaTime() * animationSpeed, 1.0f);
        Vec2 next = at + (finalPos - at) * factor;
        // A remaining gap too small for a float step would keep the routine alive for ever.
        bool stuck = factor > 0 && next == at;
        // Writing finalPos itself is what lets the exact test above succeed on the next pass. A
        // frame of zero time has factor 0 and does not count as stuck, so a pause does not jump to
        // the end.
        rect->setAnchoredPosition(factor >= 1 || stuck ? finalPos : next);
        co_await nextFrame();
    }
}

void PositionLerpAnimation::describe(TypeBuilder<PositionLerpAnimation>& type) {
    type.named("PositionLerpAnimation")
        .property<Vec3>("initialPos", [](const PositionLerpAnimation& p) { return toVec3(p.initialPos); },
                        [](PositionLerpAnimation& p, Vec3 v) { p.initialPos = toVec2(v); })
        .property<Vec3>("finalPos", [](const PositionLerpAnimation& p) { return toVec3(p.finalPos); },
                        [](PositionLerpAnimation& p, Vec3 v) { p.finalPos = toVec2(v); })
        .field("animationSpeed", &PositionLerpAnimation::animationSpeed)
        .field("topbottomAnim", &PositionLerpAnimation::topbottomAnim)
        .field("rectTransform", &PositionLerpAnimation::rectTransform);
}

}  // namespace zandor
