/*
 * Translates device events into keys, gamepad state and touches, so that shortcuts work on-screen
 * controls through synthetic fingers. handle takes each event as it comes and update runs once
 * after them, moving the stick and look fingers and choosing whether the mouse is captured. Key,
 * mouse, wheel and trigger presses meet in pressSource, which remembers the binding each source
 * holds. Bindings, fingers and press counts share one index, so a new table may only be laid after
 * everything is released.
 */
#include "app/desktop/InputMapper.h"

#include "game/options/KeyBindings.h"
#include "game/options/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvents.h"

#include <algorithm>
#include <cmath>

namespace zandor {

namespace {

// The player's stick dead zone and look speed, in per cent (the settings' ranges).
constexpr float kMinDeadZone = 20, kMaxDeadZone = 50;
constexpr float kMinLookSpeed = 25, kMaxLookSpeed = 300;
constexpr float kTriggerDown = 0.5f, kTriggerUp = 0.3f;  // apart, so a trigger held near one does not chatter

}  // namespace

void InputMapper::setBindings(std::vector<ControlBinding> shipped) {
    // The shipped table is kept apart from the one in use, so later player changes are laid over
    // the original and not over earlier changes.
    m_shipped = std::move(shipped);
    layPlayerBindings();
}

void InputMapper::layPlayerBindings() {
    // Held sources and press counts are indices into the old table, so they must be let go while
    // the old fingers still exist.
    releaseEverything();
    // Remembering the version keeps followPlayerSettings from laying the table again, and dropping
    // every held control, on each frame.
    m_overridesVersion = bindingOverridesVersion();
    std::string problem;
    m_bindings = playerBindings(m_shipped, readKey(OptionKeys::bindings), problem);
    if (!problem.empty())
        Log::write("Input: " + unreadableStoredBindings(problem));
    m_fingers.assign(m_bindings.size(), Finger{});
}

void InputMapper::followPlayerSettings() {
    // Two lookups a frame; the stored table is read again only when it was stored anew.
    m_stickDeadZone = readKeyWithin(OptionKeys::padDeadZone, kMinDeadZone, kMaxDeadZone) / 100;
    m_lookSpeedScale = readKeyWithin(OptionKeys::padLookSpeed, kMinLookSpeed, kMaxLookSpeed) / 100;
    if (m_overridesVersion != bindingOverridesVersion()) layPlayerBindings();
}

// Only drift is cut: a tilt at or past the dead zone passes as it is, so what reads the stick
// further on (the touch joystick's own dead zone, the sprint threshold) sees the same values.
Vec2 InputMapper::deadZoned(Vec2 stick) const { return length(stick) < m_stickDeadZone ? Vec2{} : stick; }

void InputMapper::loadBindings(const std::filesystem::path& file) {
    std::vector<std::string> problems;
    std::optional<std::vector<ControlBinding>> bindings = readBindingFile(file, "input/bindings.json", problems);
    if (!bindings) {
        Log::write("Input: no shortcut table at " + file.string() + "; keys and gamepad press no controls");
        setBindings({});
        return;
    }
    for (const std::string& p : problems) Log::write(p);
    setBindings(std::move(*bindings));
}

// Looks the control up by path on each call and keeps no pointer, as scenes and objects come and
// go; one hidden or queued for destruction counts as absent.
SceneObject* InputMapper::controlOf(const ControlBinding& binding) const {
    SceneObject* object = m_ui.world().objectAtPath(binding.control);
    return object && object->activeInTree() && !object->isDestroyQueued() ? object : nullptr;
}

bool InputMapper::reachable(const ControlBinding& binding, Vec2& centre) const {
    SceneObject* control = controlOf(binding);
    if (!control) return false;
    const UiElement* element = m_ui.elementOf(*control);
    if (!element || element->rect.empty()) return false;
    for (Component* c : control->components())
        if (auto* selectable = dynamic_cast<Selectable*>(c); selectable && !selectable->isInteractable())
            return false;
    centre = element->rect.center();
    // A finger landing there must reach the control, not a panel over it.
    for (SceneObject* hit = m_ui.hitTest(centre); hit; hit = hit->parent())
        if (hit == control) return true;
    return false;
}

// Does nothing when the control cannot be reached. A stick or look finger then stays up, and its
// update tries again on the next frame with input.
void InputMapper::press(std::size_t index) {
    Vec2 centre;
    if (!reachable(m_bindings[index], centre)) return;
    Finger& f = m_fingers[index];
    m_input.touchDown(fingerOf(index), centre);
    f = Finger{true, true, centre, centre, 0, {}};
}

void InputMapper::release(std::size_t index) {
    Finger& f = m_fingers[index];
    // A finger that is not down must send no touchUp, so callers may release without checking
    // first.
    if (!f.down) return;
    m_input.touchUp(fingerOf(index), f.at);
    f.down = false;
}

// Going down, a source takes the first press binding that names it and can be worked, and owns it
// until it comes up. Going up, it releases that recorded binding without searching the table
// again: Esc pressed on the pause button lifts there, even if the pause panel has covered the
// button since.
void InputMapper::pressSource(const std::string& source, bool down) {
    if (!down) {
        auto owner = m_sourceOwner.find(source);
        if (owner == m_sourceOwner.end()) return;
        std::size_t index = owner->second;
        m_sourceOwner.erase(owner);
        // With a key and a pad button holding one binding the count is 2; the first to come up
        // leaves 1 and the finger stays down, the second lifts it.
        if (--m_pressCount[index] <= 0) {
            m_pressCount.erase(index);
            release(index);
        }
        return;
    }
    if (m_sourceOwner.contains(source)) return;  // held already (a key's auto-repeat)
    const bool isKey = source.starts_with("key:");
    // Both prefixes, "key:" and "pad:", are four characters long.
    const std::string name = source.substr(4);
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        const ControlBinding& b = m_bindings[i];
        if (b.kind != ControlBinding::Kind::Press) continue;
        const auto& names = isKey ? b.keys : b.gamepad;
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        Vec2 centre;
        // A binding held by another source already keeps its finger where it is.
        if (!m_pressCount.contains(i) && !reachable(b, centre)) continue;
        m_sourceOwner[source] = i;
        // Only the first source puts the finger down; later ones just raise the count.
        if (m_pressCount[i]++ == 0) press(i);
        return;
    }
}

void InputMapper::mouseButton(const DeviceEvent& event) {
    const bool down = event.kind == DeviceEvent::Kind::MouseDown;
    // The key state is set whether or not the mouse is captured, so code that reads mouse buttons
    // as keys sees them in both modes.
    m_input.setKey(event.key, down);
    if (m_captured) {
        pressSource("key:" + event.key, down);
        return;
    }
    // Without capture only the left button acts as a finger; the others are seen as keys alone.
    if (event.key != "mouse 0") return;
    // Checking m_mouseDown pairs each touchDown with one touchUp. A release whose press was made
    // under capture, for instance, lifts nothing here.
    if (down && !m_mouseDown) {
        m_input.touchDown(kMouseFinger, event.position);
        m_mouseDown = true;
    } else if (!down && m_mouseDown) {
        m_input.touchUp(kMouseFinger, event.position);
        m_mouseDown = false;
    }
}

void InputMapper::handle(const DeviceEvent& event) {
    using Kind = DeviceEvent::Kind;
    switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool down = event.kind == Kind::KeyDown;
            m_input.setKey(event.key, down);
            if (event.key == "left alt") m_altHeld = down;
            pressSource("key:" + event.key, down);
            break;
        }
        case Kind::MouseDown:
        case Kind::MouseUp:
            mouseButton(event);
            break;
        case Kind::MouseMove:
            if (m_captured)
                m_mouseMotion += event.motion;
            else if (m_mouseDown)
                m_input.touchMove(kMouseFinger, event.position);
            else
                m_ui.pointerMove(UiEvents::kMousePointer, event.position);  // hovering highlights
            break;
        case Kind::FingerDown: {
            int id = 1;  // the lowest id no finger down has
            while (std::any_of(m_touchFingers.begin(), m_touchFingers.end(),
                               [&](const auto& pair) { return pair.second == id; }))
                ++id;
            // Ids are reused: with fingers 1 and 2 down, lifting 1 gives the next finger id 1
            // again.
            m_touchFingers[event.finger] = id;
            m_input.touchDown(id, event.position);
            break;
        }
        case Kind::FingerMove:
            // A finger not in the map, such as one released when the focus was lost, is ignored
            // until it goes down again.
            if (auto it = m_touchFingers.find(event.finger); it != m_touchFingers.end())
                m_input.touchMove(it->second, event.position);
            break;
        case Kind::FingerUp:
            if (auto it = m_touchFingers.find(event.finger); it != m_touchFingers.end()) {
                m_input.touchUp(it->second, event.position);
                m_touchFingers.erase(it);
            }
            break;
        case Kind::PadButtonDown:
        case Kind::PadButtonUp: {
            const bool down = event.kind == Kind::PadButtonDown;
            m_pad.connected = true;
            m_pad.setHeld(event.button, down);
            m_input.setGamepad(m_pad);
            pressSource(std::string("pad:") + gamepadButtonName(event.button), down);
            break;
        }
        case Kind::PadAxis: {
            m_pad.connected = true;
            // A NaN would spread into the stick directions and finger positions, so a value that
            // is not finite reads as centred.
            const float v = std::isfinite(event.value) ? event.value : 0.0f;
            switch (event.axis) {
                case DeviceEvent::Axis::LeftX:
                    m_pad.leftStick.x = v;
                    break;
                case DeviceEvent::Axis::LeftY:
                    m_pad.leftStick.y = v;
                    break;
                case DeviceEvent::Axis::RightX:
                    m_pad.rightStick.x = v;
                    break;
                case DeviceEvent::Axis::RightY:
                    m_pad.rightStick.y = v;
                    break;
                case DeviceEvent::Axis::LeftTrigger:
                    m_pad.leftTrigger = v;
                    break;
                case DeviceEvent::Axis::RightTrigger:
                    m_pad.rightTrigger = v;
                    break;
            }
            m_input.setGamepad(m_pad);
            // Turns an analogue trigger into a button with two thresholds: 0.55 presses it,
            // falling to 0.4 keeps it held, and 0.3 releases it.
            auto trigger = [&](float value, bool& held, const char* source) {
                if (!held && value >= kTriggerDown) {
                    held = true;
                    pressSource(source, true);
                } else if (held && value <= kTriggerUp) {
                    held = false;
                    pressSource(source, false);
                }
            };
            // Both triggers are checked on every axis event; one that has not crossed a threshold
            // changes nothing.
            trigger(m_pad.leftTrigger, m_leftTriggerDown, "pad:left trigger");
            trigger(m_pad.rightTrigger, m_rightTriggerDown, "pad:right trigger");
            break;
        }
        case Kind::MouseWheel:
            wheel(event.value);
            break;
        case Kind::FocusLost:
            releaseEverything();
            break;
    }
}

// Adds the keys' push and the gamepad sticks' tilt into one direction no longer than 1. With w and
// d held and a reach of 0.7, the keys sum to (1, 1), are divided by 1.414 and scaled to about
// (0.49, 0.49), a length of 0.7.
Vec2 InputMapper::stickDirection(std::size_t index) const {
    const ControlBinding& b = m_bindings[index];
    Vec2 keys;
    // The keys are matched to directions by position, so a list of any other length pushes
    // nothing.
    if (b.keys.size() == 4) {
        const Vec2 ways[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // up, left, down, right
        for (std::size_t k = 0; k < 4; ++k)
            if (m_input.key(b.keys[k])) keys += ways[k];
    }
    Vec2 dir;
    // Opposite keys cancel to zero length, which must not be divided by.
    if (const float len = length(keys); len > 0) {
        const bool full = std::any_of(b.fullReach.begin(), b.fullReach.end(),
                                      [&](const std::string& key) { return m_input.key(key); });
        dir = keys / len * (full ? 1.0f : b.reach);
    }
    for (const std::string& name : b.gamepad)
        dir += deadZoned(name == "left stick" ? m_pad.leftStick : m_pad.rightStick);
    const float len = length(dir);
    // Keys and a tilted stick can add up past 1; only then is the length cut, so a slight tilt
    // keeps its strength.
    return len > 1 ? dir / len : dir;
}

// Runs each frame for a stick binding: the finger goes down on the first direction, follows it
// from the next frame on, and lifts once the direction is zero.
void InputMapper::updateStick(std::size_t index) {
    Finger& f = m_fingers[index];
    const Vec2 dir = stickDirection(index);
    if (dir == Vec2{}) {
        release(index);
        return;
    }
    if (!f.down) {
        press(index);
        return;  // it moves from the next frame on, so the press lands on the centre
    }
    f.justDown = false;
    SceneObject* control = controlOf(m_bindings[index]);
    const UiElement* element = control ? m_ui.elementOf(*control) : nullptr;
    // When the control has gone the half size is zero, so the target falls back to the centre
    // instead of staying pushed out.
    const Vec2 half = element ? element->rect.size() / 2 : Vec2{};
    // On a control 200 pixels wide, a direction of (0.7, 0) puts the finger 70 pixels right of the
    // centre.
    const Vec2 target = f.centre + scale(dir, half);
    if (target != f.at) {
        m_input.touchMove(fingerOf(index), target);
        f.at = target;
    }
}

// Drags the finger by relative motion, unlike updateStick, which places it at an offset from the
// centre. A tilt is a speed, so it is multiplied by the frame time: at 600 pixels a second, a
// scale of 1.5 and a 1/60 s frame, full tilt moves 15 pixels.
void InputMapper::updateLook(std::size_t index, float seconds) {
    const ControlBinding& b = m_bindings[index];
    Finger& f = m_fingers[index];
    Vec2 motion = b.mouse && m_captured ? m_mouseMotion : Vec2{};
    for (const std::string& name : b.gamepad)
        motion += deadZoned(name == "left stick" ? m_pad.leftStick : m_pad.rightStick) *
                  (b.speed * m_lookSpeedScale * seconds);
    if (motion == Vec2{}) {
        // The finger rests through short pauses, since lifting at once would break one slow drag
        // into many touches.
        f.still += seconds;
        if (f.down && f.still >= kLookReleaseSeconds) release(index);
        return;
    }
    f.still = 0;
    if (!f.down) {
        // The motion of this frame only puts the finger down at the centre; dragging starts with
        // the next motion.
        press(index);
        return;
    }
    f.justDown = false;
    SceneObject* control = controlOf(b);
    const UiElement* element = control ? m_ui.elementOf(*control) : nullptr;
    const Vec2 target = f.at + motion;
    if (!element || !element->rect.contains(target)) {
        // The finger would slide off the pad: lift it, and put it back on the centre next time.
        release(index);
        return;
    }
    m_input.touchMove(fingerOf(index), target);
    f.at = target;
}

void InputMapper::wheel(float notches) {
    // One press per frame at most: notches turned while the last one is held are let go by.
    if (!std::isfinite(notches) || notches == 0 || !m_wheelSource.empty()) return;
    const std::string source = notches > 0 ? "key:wheel up" : "key:wheel down";
    // A notch is pressed like a key, but has no release event of its own, so endWheelPress
    // supplies it.
    pressSource(source, true);
    if (!m_sourceOwner.contains(source)) return;  // no control takes it now
    m_wheelSource = source;
    m_wheelPressFresh = true;
}

// The press comes in between updates: the first update after it only clears the fresh mark, and
// the second releases it, so the world steps once with the control held.
void InputMapper::endWheelPress() {
    if (m_wheelSource.empty()) return;
    if (m_wheelPressFresh) {
        m_wheelPressFresh = false;  // the frame it went down in sees it held
        return;
    }
    pressSource(m_wheelSource, false);
    m_wheelSource.clear();
}

// The order matters: settings come first, as they may replace the table the loops walk, and
// capture is decided last, after the look bindings have used this frame's motion.
void InputMapper::update(float seconds) {
    followPlayerSettings();
    endWheelPress();
    for (std::size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].kind == ControlBinding::Kind::Stick) updateStick(i);
        if (m_bindings[i].kind == ControlBinding::Kind::Look) updateLook(i, seconds);
    }
    // Motion counts for one frame only; left to add up, it would be applied again on the next.
    m_mouseMotion = {};
    if (m_mouseDown) return;  // the mouse stays a finger until it is lifted
    bool capture = false;
    for (const ControlBinding& b : m_bindings) {
        Vec2 centre;
        if (b.kind == ControlBinding::Kind::Look && b.mouse && reachable(b, centre)) capture = true;
    }
    // Left alt overrides any look control that would capture the mouse.
    capture = capture && !m_altHeld;
    if (capture == m_captured) return;
    // Once the mouse is free, button releases no longer reach pressSource, so bindings held by
    // mouse buttons must be let go here or they would stay pressed.
    if (m_captured)
        for (const char* button : {"mouse 0", "mouse 1", "mouse 2"})
            pressSource(std::string("key:") + button, false);
    m_captured = capture;
}

// Brings input back to nothing held, on focus loss and before a new table, since releases that
// happen elsewhere may not arrive. Capture is left alone, as update decides it afresh.
void InputMapper::releaseEverything() {
    // Fingers are lifted far off the screen, as if they slid away: whatever they held is let go
    // without being clicked.
    const Vec2 nowhere{-1e6f, -1e6f};
    for (std::size_t i = 0; i < m_fingers.size(); ++i) {
        // release lifts the finger at its last position, so that position is moved away first.
        m_fingers[i].at = nowhere;
        release(i);
    }
    if (m_mouseDown) m_input.touchUp(kMouseFinger, nowhere);
    m_sourceOwner.clear();
    m_pressCount.clear();
    m_input.releaseAllKeys();
    for (const auto& [device, id] : m_touchFingers) m_input.touchUp(id, nowhere);
    m_touchFingers.clear();
    m_pad = GamepadState{};
    m_input.setGamepad(m_pad);
    m_leftTriggerDown = m_rightTriggerDown = false;
    m_mouseDown = false;
    m_altHeld = false;
    m_mouseMotion = {};
    m_wheelSource.clear();
    m_wheelPressFresh = false;
}

}  // namespace zandor
