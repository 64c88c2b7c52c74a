#pragma once

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"

namespace zandor {

class RectLayout;

// Slides a UI element in on every activation: it is put at initialPos and each frame covers the
// fraction frame time x animationSpeed of what remains to finalPos, so it eases out.
// With topbottomAnim the start is always above the end's baseline: initialPos.y is made positive
// (and kept so in the field).
class PositionLerpAnimation final : public Component {
public:
    Vec2 initialPos;
    Vec2 finalPos;
    float animationSpeed = 5;   // per second; the fraction of a frame is clamped to 1
    bool topbottomAnim = false;
    Ref<RectLayout> rectTransform;   // fetched on activation

    static void describe(TypeBuilder<PositionLerpAnimation>& type);

protected:
    void onActivate() override;

private:
    Routine PositionAnimation();

    bool m_reportedNoRect = false;
};

}  // namespace zandor
