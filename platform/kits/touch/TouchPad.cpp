/*
 * Sums finger movement and fed drag in raw pixels under one frame number, through gather. Readers
 * only compare that number with the current frame, and sensitivity is applied on reading, so
 * changing it rescales what is already gathered.
 */
#include "platform/kits/touch/TouchPad.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {

std::uint64_t TouchPad::frameNow() const { return world().time().frameCount(); }

// Between frames the count still names the last one played: after frame 41, a movement is stamped
// 42.
std::uint64_t TouchPad::frameOfInput() const {
    return world().isInFrame() ? world().time().frameCount() : world().time().frameCount() + 1;
}

bool TouchPad::isDragging() const {
    if (!isLive()) return false;
    return m_pointer.has_value() || (m_moved && m_dragFrame == frameNow());
}

Vec2 TouchPad::frameDrag() const {
    if (!isLive() || m_dragFrame != frameNow()) return {};
    return m_drag * sensitivity;
}

void TouchPad::addDrag(Vec2 pixels) {
    // One such value would spoil the sum for the rest of its frame.
    if (!isFinite(pixels)) {
        Log::write(describeTracked(*this) + ": a drag that is not finite; ignored");
        return;
    }
    if (!isLive()) return;
    gather(pixels);
}

void TouchPad::gather(Vec2 pixels) {
    std::uint64_t frame = frameOfInput();
    // The first movement for a new frame discards the old sum; later ones add up, so (3, 0) and
    // (5, -2) make (8, -2).
    if (frame != m_dragFrame) {
        m_dragFrame = frame;
        m_drag = {};
        m_moved = false;
    }
    m_drag += pixels;
    m_moved = true;
}

bool TouchPad::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up || kind == PointerEventKind::BeginDrag ||
           kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

void TouchPad::onPointerDown(const PointerEvent& event) {
    if (!m_pointer) m_pointer = event.pointerId;
}

void TouchPad::onDrag(const PointerEvent& event) {
    if (m_pointer == event.pointerId) gather(event.delta);
}

void TouchPad::onPointerUp(const PointerEvent& event) {
    // The gathered drag is kept, so movement just before the lift still counts.
    if (m_pointer == event.pointerId) m_pointer.reset();
}

void TouchPad::onDeactivate() {
    m_pointer.reset();
    m_drag = {};
    m_moved = false;
}

void TouchPad::describe(TypeBuilder<TouchPad>& type) {
    type.named("TouchPad")
        .field("sensitivity", &TouchPad::sensitivity)
        .property<bool>("isDragging", [](const TouchPad& p) { return p.isDragging(); })
        .property<float>("horizontal", [](const TouchPad& p) { return p.horizontal(); })
        .property<float>("vertical", [](const TouchPad& p) { return p.vertical(); });
}

}  // namespace zandor
