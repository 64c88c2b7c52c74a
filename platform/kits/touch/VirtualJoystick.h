#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

// An on-screen movement stick. It sits on a UI element whose rect is the stick's area: a finger
// that goes down in the area deflects the stick by its offset from the area's centre divided by the
// stick's radius (half the smaller side of the area), and dragging moves the deflection with it;
// lifting the finger returns the stick to rest. Keys and a gamepad stick add a held deflection
// (setHeldDeflection, which the front end calls every frame). Finger and held deflections are
// added and the sum is kept inside the unit circle, so a diagonal never reads longer than 1.
//
// The stick gives a deflection only while it is activated and live (enabled, active in the
// hierarchy); otherwise it reads (0, 0) and its graphics are hidden. The knob follows the
// deflection: its anchors are moved within its parent's rect, so the knob should be a child of the
// area (or of a base of the same size) with both anchors at one point.
class VirtualJoystick final : public Component, public PointerListener {
public:
    bool activated = true;
    Ref<RectLayout> background;   // the base ring, hidden with the stick
    Ref<RectLayout> knob;         // follows the deflection, hidden with the stick

    float horizontal() const { return axes().x; }
    float vertical() const { return axes().y; }
    // Both axes in -1..1, the vector inside the unit circle.
    Vec2 axes() const;

    // A deflection held by keys or a gamepad stick; it stays until it is set again.
    void setHeldDeflection(Vec2 deflection);
    Vec2 heldDeflection() const { return m_held; }
    // A finger holds the stick.
    bool isPressed() const { return m_pointer.has_value(); }

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(TypeBuilder<VirtualJoystick>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;
    void onLateFrame() override;

private:
    bool givesDeflection() const { return activated && isLive(); }
    void follow(Vec2 position);
    void release();
    void updateGraphics();

    std::optional<int> m_pointer;   // the finger that holds the stick
    Vec2 m_touch;                   // the finger's deflection, inside the unit circle
    Vec2 m_held;
    bool m_shown = true;
    Vec2 m_knobShownAt{-2, -2};     // the deflection the knob was last placed at
};

}  // namespace zandor
