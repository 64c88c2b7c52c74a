/*
 * Turns one finger's position on the area into a deflection of length 1 at most, adds a deflection
 * held by other code, and draws the result with the knob. Pointer events change only the stored
 * touch; the graphics catch up in the late frame step.
 */
#include "platform/kits/touch/VirtualJoystick.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace zandor {

namespace {

// (3, 4) becomes (0.6, 0.8), while (0.3, 0.4) stays as it is. A zero vector is never divided.
Vec2 insideUnitCircle(Vec2 v) {
    float len = length(v);
    return len > 1 ? v / len : v;
}

// Switches the graphics off rather than the object, which stays active.
void showGraphics(RectLayout* element, bool shown) {
    if (!element) return;
    for (Component* c : element->object().components())
        if (auto* graphic = dynamic_cast<Graphic*>(c)) graphic->setEnabled(shown);
}

// An empty rect counts as none, so callers can divide by its sizes.
std::optional<UiRect> rectOf(const SceneObject* object) {
    const RectLayout* layout = object ? object->getComponent<RectLayout>() : nullptr;
    std::optional<UiRect> rect = layout ? layout->screenRect() : std::nullopt;
    if (rect && rect->empty()) return std::nullopt;
    return rect;
}

}  // namespace

// The sum is limited again: touch (1, 0) with held (0, 1) gives about (0.71, 0.71).
Vec2 VirtualJoystick::axes() const {
    if (!givesDeflection()) return {};
    return insideUnitCircle(m_touch + m_held);
}

void VirtualJoystick::setHeldDeflection(Vec2 deflection) {
    if (!isFinite(deflection)) {
        Log::write(describeTracked(*this) + ": a held deflection that is not finite; it stays as it was");
        return;
    }
    m_held = insideUnitCircle(deflection);
}

bool VirtualJoystick::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::BeginDrag ||
           kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

void VirtualJoystick::onPointerDown(const PointerEvent& event) {
    // The first finger keeps the stick until it is released; others are ignored meanwhile.
    if (!givesDeflection() || m_pointer) return;
    m_pointer = event.pointerId;
    follow(event.position);
}

void VirtualJoystick::onDrag(const PointerEvent& event) {
    if (m_pointer == event.pointerId) follow(event.position);
}

void VirtualJoystick::onPointerUp(const PointerEvent& event) {
    if (m_pointer == event.pointerId) release();
}

// Full deflection lies at half the shorter side: on a 200 by 160 area the radius is 80, so a
// finger 40 pixels right of the centre gives 0.5, and one beyond 80 stays at 1.
void VirtualJoystick::follow(Vec2 position) {
    std::optional<UiRect> area = rectOf(&object());
    if (!area) {
        m_touch = {};
        return;
    }
    float radius = std::min(area->width, area->height) / 2;
    m_touch = insideUnitCircle((position - area->center()) / radius);
}

void VirtualJoystick::release() {
    m_pointer.reset();
    m_touch = {};
}

void VirtualJoystick::updateGraphics() {
    bool shown = givesDeflection();
    if (shown != m_shown) {
        m_shown = shown;
        showGraphics(background.get(), shown);
        showGraphics(knob.get(), shown);
        // No deflection can reach this value, so the knob is placed anew when it is next shown.
        m_knobShownAt = {-2, -2};
    }
    RectLayout* knobLayout = knob.get();
    Vec2 deflection = axes();
    if (!shown || !knobLayout || deflection == m_knobShownAt) return;
    std::optional<UiRect> area = rectOf(&object());
    std::optional<UiRect> room = rectOf(knobLayout->object().parent());
    // m_knobShownAt is left unchanged here, so the next frame tries again.
    if (!area || !room) return;
    // The knob's anchors are fractions of its parent's rect; the offset is in pixels of the area.
    float radius = std::min(area->width, area->height) / 2;
    Vec2 offset = deflection * radius;
    // With a radius of 80, a deflection of 0.5 is 40 pixels; in a parent 200 wide the anchor
    // becomes 0.7.
    Vec2 anchor{0.5f + offset.x / room->width, 0.5f + offset.y / room->height};
    knobLayout->setAnchors(anchor, anchor);
    m_knobShownAt = deflection;
}

void VirtualJoystick::onActivate() { updateGraphics(); }

void VirtualJoystick::onDeactivate() {
    // A finger still remembered after reactivation would block new ones in onPointerDown.
    release();
    updateGraphics();
}

void VirtualJoystick::onLateFrame() { updateGraphics(); }

void VirtualJoystick::describe(TypeBuilder<VirtualJoystick>& type) {
    type.named("VirtualJoystick")
        .field("activated", &VirtualJoystick::activated)
        .field("background", &VirtualJoystick::background)
        .field("knob", &VirtualJoystick::knob)
        .property<float>("horizontal", [](const VirtualJoystick& j) { return j.horizontal(); })
        .property<float>("vertical", [](const VirtualJoystick& j) { return j.vertical(); });
}

}  // namespace zandor
