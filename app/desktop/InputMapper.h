#pragma once

#include "app/desktop/DeviceEvent.h"
#include "platform/input/BindingTable.h"
#include "platform/input/Input.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

class SceneObject;
class UiEvents;

// A shortcut that works an on-screen control the way a finger would, from the binding table in
// content (input/bindings.json):
//
//   {"bindings": [
//     {"press": "/Canvas/PausePanel/ResumeBtn", "keys": ["escape"], "gamepad": ["start"]},
//     {"press": "/Canvas/HUD/PauseBtn", "keys": ["escape"], "gamepad": ["start"]},
//     {"press": "/Canvas/HUD/FireBtn", "keys": ["mouse 0"], "gamepad": ["right trigger"]},
//     {"press": "/Canvas/HUD/SwitchWeaponBtn", "keys": ["q", "wheel up", "wheel down"]},
//     {"stick": "/Canvas/HUD/Joystick", "keys": ["w", "a", "s", "d"], "fullReach": ["left shift"],
//      "gamepad": ["left stick"], "reach": 0.7},
//     {"look": "/Canvas/HUD/LookPad", "mouse": true, "gamepad": ["right stick"]}]}
//
// press  puts a finger down on the control's centre when one of its keys or gamepad controls goes
//        down, and lifts it when the last of them comes up (so a button clicks on the release).
//        The mouse wheel is a key too: a notch turned "wheel up" or "wheel down" holds the finger
//        for one frame, so the control sees one press and one release.
// stick  holds a finger on the control, pushed from its centre towards the held direction. Keys
//        (up, left, down, right) push it `reach` of the way to the edge of the control's rect,
//        all the way while one of the `fullReach` keys is held as well; the direction of two keys
//        is a diagonal of the same length. A gamepad stick pushes it as far as it is tilted. Keys
//        and stick add up, and the push never passes the edge.
// look   drags a finger across the control by the mouse's motion (while the mouse is captured)
//        or at `speed` pixels per second by a gamepad stick; lifted after a moment of stillness.
//
// A key may serve several bindings: it works the first one, in table order, whose control is on
// screen, can be used and is not covered where a finger would land, so Esc resumes while the
// pause panel covers the pause button and pauses otherwise. A control that is not there is
// skipped without a word: the table serves every scene. Gamepad controls: south, east, west,
// north, left shoulder, right shoulder, back, start, left stick button, right stick button,
// dpad up, dpad down, dpad left, dpad right, left trigger, right trigger, left stick, right stick.
// A stick tilted less than the dead zone (0.2, or the player's "opt.padDeadZone") reads as still;
// past it, it passes unchanged. The entries are `ControlBinding`s (platform/input/BindingTable.h).

// Turns device events into what the game reads: keys, the gamepad and touches in the Input
// service, and the touches the UI event system routes (Game::step routes them each frame).
//
// The mouse is finger 0 while its button is held, and hovers over the UI without it, unless it is
// captured: while a look binding of the mouse has its control on screen and uncovered, the
// pointer is hidden, its motion drags the look control and its buttons work their bindings.
// Holding left alt frees it. Real fingers get ids from 1 up; the fingers of the bindings are
// kFirstBindingFinger and up, one per binding.
class InputMapper {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kFirstBindingFinger = 1000;
    static constexpr float kLookReleaseSeconds = 0.15f;

    InputMapper(Input& input, UiEvents& ui) : m_input(input), m_ui(ui) {}

    // The shipped table; the player's changes in the store ("opt.bindings") are laid over it now
    // and again whenever they are stored anew (bindingOverridesVersion), without a restart. A
    // broken stored copy leaves the shipped table, with a line in the log.
    void setBindings(std::vector<ControlBinding> shipped);
    // Reads the content's table; a missing file means no shortcuts. Problems go to the log.
    void loadBindings(const std::filesystem::path& file);
    // The table in use: the shipped one with the player's changes.
    const std::vector<ControlBinding>& bindings() const { return m_bindings; }

    void handle(const DeviceEvent& event);
    // After the frame's events, before the world steps: holds, pushes and drags the bindings'
    // fingers and decides whether the mouse is captured for the next frame.
    void update(float seconds);

    bool mouseCaptured() const { return m_captured; }

private:
    // The player's gamepad settings (read each frame) and stored changes to the table.
    void followPlayerSettings();
    void layPlayerBindings();
    Vec2 deadZoned(Vec2 stick) const;

    struct Finger {
        bool down = false;
        bool justDown = false;  // went down this frame: moves wait for the next one
        Vec2 centre, at;
        float still = 0;  // seconds without motion (look)
        Vec2 pending;     // look motion gathered this frame
    };

    SceneObject* controlOf(const ControlBinding& binding) const;
    // The control's centre when a finger could work it there now.
    bool reachable(const ControlBinding& binding, Vec2& centre) const;
    void pressSource(const std::string& source, bool down);
    void press(std::size_t index);
    void release(std::size_t index);
    Vec2 stickDirection(std::size_t index) const;
    void updateStick(std::size_t index);
    void updateLook(std::size_t index, float seconds);
    void mouseButton(const DeviceEvent& event);
    void releaseEverything();
    void wheel(float notches);
    void endWheelPress();
    int fingerOf(std::size_t index) const { return kFirstBindingFinger + static_cast<int>(index); }

    Input& m_input;
    UiEvents& m_ui;
    std::vector<ControlBinding> m_shipped;
    std::vector<ControlBinding> m_bindings;
    unsigned m_overridesVersion = 0;
    float m_stickDeadZone = 0.2f;    // a stick tilted less reads as still
    float m_lookSpeedScale = 1;      // times a look binding's speed
    std::vector<Finger> m_fingers;
    std::map<std::string, std::size_t> m_sourceOwner;  // "key:escape", "pad:start" -> binding
    std::map<std::size_t, int> m_pressCount;           // press bindings: sources holding them
    std::map<std::int64_t, int> m_touchFingers;        // device finger -> our finger id
    GamepadState m_pad;
    bool m_leftTriggerDown = false, m_rightTriggerDown = false;
    bool m_mouseDown = false;
    bool m_captured = false;
    bool m_altHeld = false;
    Vec2 m_mouseMotion;
    std::string m_wheelSource;  // the wheel's press held for a frame, or empty
    bool m_wheelPressFresh = false;
};

}  // namespace zandor
