/*
 * Two touch controls that track fingers by pointer id in four fixed slots: a pedal that is held or
 * not, and a pad that gives a steering value. Pointer events fill, update and free the slots, and
 * isHeld and steer work out the answer from them on request. Deactivation empties the slots.
 */
#include "platform/kits/vehicle/DriveButton.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

bool DriveButton::isHeld() const {
    return isLive() && std::any_of(m_fingers.begin(), m_fingers.end(), [](int f) { return f != kNoFinger; });
}

bool DriveButton::handlesPointerEvent(PointerEventKind kind) const {
    // Drags are not asked for, so a finger that slides keeps its slot until it lifts.
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

void DriveButton::onPointerDown(const PointerEvent& event) {
    // A repeated press of the same finger must not take a second slot. A fifth finger finds no
    // free slot below and is ignored.
    if (std::find(m_fingers.begin(), m_fingers.end(), event.pointerId) != m_fingers.end()) return;
    auto free = std::find(m_fingers.begin(), m_fingers.end(), kNoFinger);
    if (free != m_fingers.end()) *free = event.pointerId;
}

void DriveButton::onPointerUp(const PointerEvent& event) {
    std::replace(m_fingers.begin(), m_fingers.end(), event.pointerId, kNoFinger);
}

// A finger that was down when the controls closed would otherwise hold the pedal when they open.
void DriveButton::onDeactivate() { m_fingers.fill(kNoFinger); }

void DriveButton::describe(TypeBuilder<DriveButton>& type) {
    type.named("DriveButton").property<bool>("isHeld", [](const DriveButton& b) { return b.isHeld(); });
}

float SteeringPad::steer() const {
    if (!isLive()) return 0;
    float sum = 0;
    for (const Finger& f : m_fingers)
        if (f.id >= 0) sum += f.steer;
    return std::clamp(sum, -1.0f, 1.0f);
}

bool SteeringPad::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::BeginDrag ||
           kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

void SteeringPad::follow(Finger& finger, Vec2 position) const {
    const RectLayout* layout = object().getComponent<RectLayout>();
    std::optional<UiRect> rect = layout ? layout->screenRect() : std::nullopt;
    // Without a usable area the finger steers 0 but keeps its slot, so a later drag can set it
    // again.
    if (!rect || rect->empty()) {
        finger.steer = 0;
        return;
    }
    // The share is kept at 0.01 or more to avoid a zero reach. An area 200 wide with fullLock 0.5
    // gives a reach of 50, so a finger 25 right of the centre steers 0.5.
    float reach = std::clamp(fullLock, 0.01f, 1.0f) * rect->width / 2;
    float offset = (position.x - rect->center().x) / reach;
    finger.steer = std::isfinite(offset) ? std::clamp(offset, -1.0f, 1.0f) : 0;
}

void SteeringPad::onPointerDown(const PointerEvent& event) {
    // A finger already tracked is searched for first, so that a repeated press updates its slot
    // and does not count twice in the sum. Free slots have an id below 0.
    for (Finger& f : m_fingers)
        if (f.id == event.pointerId) return follow(f, event.position);
    for (Finger& f : m_fingers)
        if (f.id < 0) {
            f.id = event.pointerId;
            return follow(f, event.position);
        }
}

void SteeringPad::onDrag(const PointerEvent& event) {
    for (Finger& f : m_fingers)
        if (f.id == event.pointerId) follow(f, event.position);
}

void SteeringPad::onPointerUp(const PointerEvent& event) {
    // Resets the id and the steering together, which frees the slot for another finger.
    for (Finger& f : m_fingers)
        if (f.id == event.pointerId) f = Finger{};
}

void SteeringPad::onDeactivate() { m_fingers.fill(Finger{}); }

void SteeringPad::describe(TypeBuilder<SteeringPad>& type) {
    type.named("SteeringPad")
        .field("fullLock", &SteeringPad::fullLock)
        .property<float>("steer", [](const SteeringPad& p) { return p.steer(); });
}

}  // namespace zandor
