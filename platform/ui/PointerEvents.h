#pragma once

#include "platform/core/Handle.h"
#include "platform/input/Vec2.h"

namespace zandor {

class SceneObject;

enum class PointerEventKind { Down, Up, Enter, Exit, Click, BeginDrag, Drag, EndDrag };

const char* pointerEventName(PointerEventKind kind);   // "pointerDown", "pointerUp", ...

// One pointer (a finger, the mouse, or a scripted tap) doing something over the UI.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;          // screen pixels, origin lower-left, y up
    Vec2 delta;             // pixels moved since this pointer's previous event
    Vec2 pressPosition;     // where it went down (its position, when it is not down)
    Ref<SceneObject> hit;   // the element under it that took the hit; empty over nothing
    bool dragging = false;
};

// A component that wants pointer events. UiEvents finds it with dynamic_cast on the components of
// the objects it routes to, so a component only derives from it and overrides what it needs.
//
// Routing, per pointer: the hit is the topmost element under the pointer that takes hits (an
// enabled graphic with takesPointer, not below a canvas group that lets events through). Down,
// click and drag go to the nearest object, from the hit up through its parents, that has an active
// listener handling that kind; up goes where down went; click follows when the pointer is released
// over the object that got down; enter and exit go to every object that the hit and its parents
// gain or lose.
class PointerListener {
public:
    virtual ~PointerListener() = default;

    // Which kinds this listener takes. Routing skips an object whose listeners take none of the
    // kind, so that, say, a drag over a button reaches the pad behind it.
    virtual bool handlesPointerEvent(PointerEventKind kind) const {
        (void)kind;
        return true;
    }

    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}

    void receive(PointerEventKind kind, const PointerEvent& event);
};

}  // namespace zandor
