/*
 * Maps each kind of pointer event to its name, spelled like the matching PointerBindings field,
 * and to the virtual handler that receives it.
 */
#include "platform/ui/PointerEvents.h"

namespace zandor {

const char* pointerEventName(PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Down: return "pointerDown";
        case PointerEventKind::Up: return "pointerUp";
        case PointerEventKind::Enter: return "pointerEnter";
        case PointerEventKind::Exit: return "pointerExit";
        case PointerEventKind::Click: return "pointerClick";
        case PointerEventKind::BeginDrag: return "beginDrag";
        case PointerEventKind::Drag: return "drag";
        case PointerEventKind::EndDrag: return "endDrag";
    }
    return "?";
}

// Does not ask handlesPointerEvent(), so the caller has to do that first. A new kind needs a case
// here, or its events are dropped silently; it also needs one in pointerEventName(), which
// otherwise answers "?".
void PointerListener::receive(PointerEventKind kind, const PointerEvent& event) {
    switch (kind) {
        case PointerEventKind::Down: onPointerDown(event); break;
        case PointerEventKind::Up: onPointerUp(event); break;
        case PointerEventKind::Enter: onPointerEnter(event); break;
        case PointerEventKind::Exit: onPointerExit(event); break;
        case PointerEventKind::Click: onPointerClick(event); break;
        case PointerEventKind::BeginDrag: onBeginDrag(event); break;
        case PointerEventKind::Drag: onDrag(event); break;
        case PointerEventKind::EndDrag: onEndDrag(event); break;
    }
}

}  // namespace zandor
