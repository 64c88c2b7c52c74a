#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputObserver.h"
#include "platform/input/Vec2.h"

namespace zandor {

// Screen positions are in pixels with the origin at the lower-left corner of the screen and y
// pointing up, as the UI lays itself out; the desktop front end flips its window coordinates.

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;        // pixels
    Vec2 deltaPosition;   // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton : std::uint8_t {
    South, East, West, North,   // A, B, X, Y on an Xbox pad
    LeftShoulder, RightShoulder,
    Back, Start,
    LeftStick, RightStick,      // the sticks pressed in
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

struct GamepadState {
    bool connected = false;
    Vec2 leftStick;              // each axis -1..1, x right, y up
    Vec2 rightStick;
    float leftTrigger = 0;       // 0..1
    float rightTrigger = 0;
    std::uint32_t buttons = 0;   // one bit per GamepadButton, set while held

    bool held(GamepadButton button) const { return (buttons >> static_cast<unsigned>(button)) & 1u; }
    void setHeld(GamepadButton button, bool isHeld);
};

// What the player's fingers, keys and gamepad do, frame by frame: the service the front end (or a
// scenario command) feeds and components read through `world.service<Input>()`. The owner installs
// it with `world.setService<Input>(&input)` and removes it before it goes.
//
// A frame, on the front end's side:   input.beginFrame();  feed this frame's events;  world.step(dt);
// so that during the step each touch shows what happened to it in this frame.
class Input {
public:
    // Advances the phases: a touch that began or moved becomes stationary until it moves again, a
    // touch that ended in the last frame is gone, and key and button edges are cleared.
    void beginFrame();

    // --- touches ----------------------------------------------------------------------------------
    // A touch lifted in the frame it began still shows as began in that frame and as ended in the
    // next, so that a quick tap is never lost. Unknown fingers and positions that are not finite
    // are logged and ignored.
    void touchDown(int fingerId, Vec2 position);
    void touchMove(int fingerId, Vec2 position);
    void touchUp(int fingerId, Vec2 position);
    // The application lost focus: every touch ends as canceled.
    void cancelTouches();

    // In the order the fingers went down.
    std::span<const Touch> touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    const Touch* findTouch(int fingerId) const;

    // --- keys -------------------------------------------------------------------------------------
    // Keys by name, compared without case: "space", "w", "escape", "left shift", "mouse 0"...
    void setKey(std::string_view name, bool held);
    void releaseAllKeys();
    bool key(std::string_view name) const;       // held now
    bool keyDown(std::string_view name) const;   // went down in this frame
    bool keyUp(std::string_view name) const;     // went up in this frame
    // Every key that went down in this frame, by its lower-case name (for a screen that waits for
    // "any key").
    const std::set<std::string, std::less<>>& keysWentDown() const { return m_wentDown; }

    // --- gamepad ----------------------------------------------------------------------------------
    // Axes are clamped to their ranges; values that are not finite read as 0.
    void setGamepad(const GamepadState& state);
    const GamepadState& gamepad() const { return m_gamepad; }
    bool gamepadButtonDown(GamepadButton button) const;   // went down since the previous frame
    bool gamepadButtonUp(GamepadButton button) const;

    // --- screen -----------------------------------------------------------------------------------
    // Pixels, at least 1 on each side.
    void setScreenSize(int width, int height);
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }
    Vec2 screenSize() const { return {static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight)}; }

    // Hears every event fed from now on (none: nobody); the observer outlives its installation.
    void setObserver(InputObserver* observer) { m_observer = observer; }

private:
    Touch* find(int fingerId);
    void moveTouch(int fingerId, Vec2 position);
    void tell(InputEvent event) const {
        if (m_observer) m_observer->heard(event);
    }

    std::vector<Touch> m_touches;
    std::vector<int> m_endPending;   // fingers lifted in the frame they began
    std::set<std::string, std::less<>> m_held;
    std::set<std::string, std::less<>> m_wentDown;
    std::set<std::string, std::less<>> m_wentUp;
    GamepadState m_gamepad;
    std::uint32_t m_previousButtons = 0;
    int m_screenWidth = 1920;
    int m_screenHeight = 1080;
    InputObserver* m_observer = nullptr;
};

}  // namespace zandor
