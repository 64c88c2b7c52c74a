#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

// A pedal of the driving controls: held while a finger (or a key's finger) is down on it. Up to
// four fingers may hold it at once; it lets go when the last one lifts or the control goes away.
class DriveButton final : public Component, public PointerListener {
public:
    bool isHeld() const;

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(TypeBuilder<DriveButton>& type);

protected:
    void onDeactivate() override;

private:
    static constexpr int kNoFinger = -1;
    std::array<int, 4> m_fingers{kNoFinger, kNoFinger, kNoFinger, kNoFinger};
};

// The steering control: a horizontal area whose left half steers left and right half steers
// right, in proportion to the finger's distance from the centre (full lock at `fullLock` of the
// half-width). A gamepad stick's finger pushed from the centre steers as far as it is tilted; a
// key's finger on an arrow at either end steers fully.
class SteeringPad final : public Component, public PointerListener {
public:
    float fullLock = 0.5f;   // (0, 1]: share of the half-width that gives full lock

    // -1 (left) .. 1 (right), the sum of the fingers on it, clamped; 0 while it is not live.
    float steer() const;

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(TypeBuilder<SteeringPad>& type);

protected:
    void onDeactivate() override;

private:
    struct Finger {
        int id = -1;
        float steer = 0;
    };
    void follow(Finger& finger, Vec2 position) const;

    std::array<Finger, 4> m_fingers{};
};

}  // namespace zandor
