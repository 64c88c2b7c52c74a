/*
 * Feeds the touch pad's axes to the look controller once a frame, together with the permission to
 * aim.
 */
#include "game/player/DragHandeler.h"

#include "platform/kits/shooter/LookController.h"
#include "platform/kits/touch/TouchPad.h"

namespace zandor {

void DragHandeler::onFrame() {
    // A disabled pad sends nothing: the look controller keeps what it was last given.
    TouchPad* pad = touchPad.get();
    if (!pad || !pad->enabled()) return;
    bool dragging = pad->isDragging();
    // Without a drag the input is zero, and it is still sent below, so the controller does not go
    // on with the last drag's value.
    PointerPosition = dragging ? Vec2{pad->horizontal(), pad->vertical()} : Vec2{};
    // PointerPosition is updated even when there is no controller to receive it.
    if (LookController* look = MouseLook.get()) {
        look->aimAllowed = dragging;
        look->setTouchLook(PointerPosition);
    }
}

void DragHandeler::describe(TypeBuilder<DragHandeler>& type) {
    type.named("DragHandeler")
        .field("touchPad", &DragHandeler::touchPad)
        .field("MouseLook", &DragHandeler::MouseLook)
        .property<Vec3>("PointerPosition", [](const DragHandeler& d) { return toVec3(d.PointerPosition); },
                        [](DragHandeler& d, Vec3 v) { d.PointerPosition = toVec2(v); });
}

}  // namespace zandor
