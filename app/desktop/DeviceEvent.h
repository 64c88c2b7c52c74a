#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <string>

namespace zandor {

// One thing a device did, in our terms: what SdlInput makes of SDL's events and what tests feed
// the input mapping. Positions are pixels of the drawable, origin lower-left, y up.
struct DeviceEvent {
    enum class Kind {
        KeyDown,
        KeyUp,  // key: Input's key name ("w", "escape", "left shift")
        MouseDown,
        MouseUp,    // key: "mouse 0" (left), "mouse 1" (right), "mouse 2" (middle)
        MouseMove,  // position, and motion since the last one (pixels, y up)
        FingerDown,
        FingerMove,
        FingerUp,  // finger: the device's own id
        PadButtonDown,
        PadButtonUp,  // button
        PadAxis,      // axis, value: sticks -1..1 (y up), triggers 0..1
        MouseWheel,   // value: notches turned, > 0 away from the player (up)
        FocusLost,    // the window went to the background: everything is let go
    };
    enum class Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

    Kind kind = Kind::KeyDown;
    std::string key;
    Vec2 position;
    Vec2 motion;
    std::int64_t finger = 0;
    GamepadButton button = GamepadButton::South;
    Axis axis = Axis::LeftX;
    float value = 0;

    static DeviceEvent of(Kind kind) {
        DeviceEvent e;
        e.kind = kind;
        return e;
    }
    static DeviceEvent keyDown(std::string name) { return named(Kind::KeyDown, std::move(name)); }
    static DeviceEvent keyUp(std::string name) { return named(Kind::KeyUp, std::move(name)); }
    static DeviceEvent mouse(Kind kind, std::string button, Vec2 at) {
        DeviceEvent e = named(kind, std::move(button));
        e.position = at;
        return e;
    }
    static DeviceEvent mouseMove(Vec2 at, Vec2 motion) {
        DeviceEvent e = of(Kind::MouseMove);
        e.position = at;
        e.motion = motion;
        return e;
    }
    static DeviceEvent fingerEvent(Kind kind, std::int64_t finger, Vec2 at) {
        DeviceEvent e = of(kind);
        e.finger = finger;
        e.position = at;
        return e;
    }
    static DeviceEvent pad(Kind kind, GamepadButton button) {
        DeviceEvent e = of(kind);
        e.button = button;
        return e;
    }
    static DeviceEvent wheel(float notches) {
        DeviceEvent e = of(Kind::MouseWheel);
        e.value = notches;
        return e;
    }
    static DeviceEvent padAxis(Axis axis, float value) {
        DeviceEvent e = of(Kind::PadAxis);
        e.axis = axis;
        e.value = value;
        return e;
    }

private:
    static DeviceEvent named(Kind kind, std::string key) {
        DeviceEvent e = of(kind);
        e.key = std::move(key);
        return e;
    }
};

}  // namespace zandor
