#pragma once

#include <cstdint>
#include <string_view>

#include "platform/input/Vec2.h"

namespace zandor {

struct GamepadState;

// One event fed to the game's input, as it arrived: a touch, key or gamepad change of Input, or a
// pointer event given to the UI directly (the mouse hovering, a scripted or a bot's tap). The
// views inside are valid only during the call.
struct InputEvent {
    enum class Kind : std::uint8_t {
        TouchDown, TouchMove, TouchUp, CancelTouches,   // Input: id is the finger
        Key, ReleaseKeys,                               // Input: key and held
        Gamepad,                                        // Input: gamepad
        ScreenSize,                                     // Input: position holds width and height
        PointerDown, PointerMove, PointerUp, PointerCancel,   // UiEvents: id is the pointer
    };
    Kind kind = Kind::TouchDown;
    int id = 0;
    Vec2 position;
    std::string_view key;
    bool held = false;
    const GamepadState* gamepad = nullptr;

    static InputEvent of(Kind kind, int id = 0, Vec2 position = {}) {
        InputEvent event;
        event.kind = kind;
        event.id = id;
        event.position = position;
        return event;
    }
};

// Hears every event on its way in, in order (the replay recorder). It must not feed events back.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void heard(const InputEvent& event) = 0;
};

}  // namespace zandor
