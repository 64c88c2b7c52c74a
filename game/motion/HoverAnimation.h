#pragma once

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

// Grows a UI element to maxScale while the pointer is over it and shrinks it back to
// defaultScale when the pointer leaves; with animateOnClick a click grows it and shrinks it
// once. The grow step is taken from the frame time when the grow starts, the shrink step is a
// fixed animationSpeed x 0.02 a frame. isRunningI and isRunningD stay set when a routine is
// stopped from outside (a pointer entering during a click effect) until a later grow or shrink
// completes; clicks are ignored meanwhile.
class HoverAnimation final : public Component, public PointerListener {
public:
    float maxScale = 1.2f;
    float defaultScale = 1;
    float animationSpeed = 2;
    bool animateOnClick = false;
    bool animateOnHover = true;
    bool isRunningI = false;   // the grow routine is running
    bool isRunningD = false;   // the shrink routine is running

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerEnter(const PointerEvent& event) override;
    void onPointerExit(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

    Routine IncreaseSize();
    Routine DecreaseSize();
    Routine clickEffect();

    static void describe(TypeBuilder<HoverAnimation>& type);
};

}  // namespace zandor
