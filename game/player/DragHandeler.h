#pragma once

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"

namespace zandor {

class LookController;
class TouchPad;

// Copies the look pad's drag straight into the player's look controller every frame, and lets the
// controller turn the view exactly while the pad is being dragged. The name is spelled as the
// game scene knows it.
class DragHandeler final : public Component {
public:
    Ref<TouchPad> touchPad;
    Ref<LookController> MouseLook;   // may be unset
    Vec2 PointerPosition;            // the look input of this frame

    static void describe(TypeBuilder<DragHandeler>& type);

protected:
    void onFrame() override;
};

}  // namespace zandor
