/*
 * Picks the binding list for a kind of pointer event, which also decides whether the component
 * handles that kind at all, and invokes a list's bindings in order.
 */
#include "platform/ui/PointerBindings.h"

namespace zandor {

const std::vector<Binding>& PointerBindings::bindingsFor(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Down: return pointerDown;
        case PointerEventKind::Up: return pointerUp;
        case PointerEventKind::Enter: return pointerEnter;
        case PointerEventKind::Exit: return pointerExit;
        case PointerEventKind::Click: return pointerClick;
        case PointerEventKind::BeginDrag: return beginDrag;
        case PointerEventKind::Drag: return drag;
        case PointerEventKind::EndDrag: return endDrag;
    }
    // Reached only by a value outside the enumerators; a reference has to be returned.
    return pointerDown;
}

// Bindings added during the run wait for the next event, and ones removed during it are still
// invoked this time.
void PointerBindings::run(std::vector<Binding> bindings) {
    for (const Binding& binding : bindings) binding.invoke();
}

void PointerBindings::describe(TypeBuilder<PointerBindings>& type) {
    type.named("PointerBindings")
        .field("pointerDown", &PointerBindings::pointerDown)
        .field("pointerUp", &PointerBindings::pointerUp)
        .field("pointerEnter", &PointerBindings::pointerEnter)
        .field("pointerExit", &PointerBindings::pointerExit)
        .field("pointerClick", &PointerBindings::pointerClick)
        .field("beginDrag", &PointerBindings::beginDrag)
        .field("drag", &PointerBindings::drag)
        .field("endDrag", &PointerBindings::endDrag);
}

}  // namespace zandor
