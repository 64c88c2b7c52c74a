/*
 * Reports to the UI layout when a graphic is activated, deactivated or told whether to take
 * pointer hits; color is reflected as a plain field, so writing it reports nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/World.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

void Graphic::setTakesPointer(bool target) {
    m_raycastTarget = target;
    notifyUiLayoutChanged(world());
}

void Graphic::onActivate() { notifyUiLayoutChanged(world()); }
void Graphic::onDeactivate() { notifyUiLayoutChanged(world()); }

void Graphic::describe(TypeBuilder<Graphic>& type) {
    type.named("Graphic")
        .field("color", &Graphic::color)
        .property<bool>("takesPointer", [](const Graphic& g) { return g.takesPointer(); },
                        [](Graphic& g, bool t) { g.setTakesPointer(t); });
}

}  // namespace zandor
