#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/input/Vec2.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

// A UI area that is dragged to look around. It reports the drag of the current frame as two axes:
// the pixels the holding finger moved, times `sensitivity`, plus what addDrag fed (the mouse or a
// gamepad's right stick), 0 in a frame without movement.
//
// Which frame a movement belongs to: pointer events arrive between frames (Game::step routes the
// touches before the world steps), so a movement that arrives between frames counts for the frame
// that follows; one that arrives during a frame (a scripted press, a component calling addDrag)
// counts for that frame. The pad stamps what it gathers with that frame's number and a reader
// compares it with the frame being played, so every frame step, fixed step and late step of the
// frame reads the same value whatever the order of the components, and nothing has to clear it.
// Between frames the pad reads as the frame last played.
//
// It is being dragged while a finger that went down on it is held, and in any frame that has drag
// (so a flick lifted before the frame still counts in it). Only the first finger on the pad drags
// it. Disabled, it reads as not dragged and still, and lets go of its finger.
class TouchPad final : public Component, public PointerListener {
public:
    // Axis units per pixel moved: a typical swipe of 20 to 40 pixels a frame reads 2 to 4.
    float sensitivity = 0.1f;

    bool isDragging() const;
    float horizontal() const { return frameDrag().x; }
    float vertical() const { return frameDrag().y; }
    Vec2 frameDrag() const;

    // Pixels of drag from the mouse or a stick, for the current frame (see above).
    void addDrag(Vec2 pixels);

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(TypeBuilder<TouchPad>& type);

protected:
    void onDeactivate() override;

private:
    std::uint64_t frameNow() const;     // the frame being played, or the one last played
    std::uint64_t frameOfInput() const; // the frame an input arriving now counts for
    void gather(Vec2 pixels);

    std::optional<int> m_pointer;   // the finger that holds the pad
    Vec2 m_drag;                    // pixels gathered for m_dragFrame
    std::uint64_t m_dragFrame = 0;
    bool m_moved = false;           // something was gathered for m_dragFrame
};

}  // namespace zandor
