/*
 * Turns raw touch, key, gamepad and screen events into a picture of the current frame that callers
 * can query. beginFrame has to run before the frame's events are fed: it drops finished touches,
 * ages the others and clears the edges, and the feeding methods then fill the frame in. They pass
 * an event to the observer before checking it, so the observer also hears input that is afterwards
 * ignored or clamped. Key edges are collected in sets, while gamepad edges come from comparing the
 * buttons with a snapshot taken in beginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"

namespace zandor {

namespace {

std::string keyName(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values, and a plain char may be negative, hence the
    // detour through unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string describe(Vec2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

float clampAxis(float value, float low, float high) {
    // The finite check comes first because std::clamp would hand a NaN straight through; an
    // infinity also becomes 0, not the nearer limit.
    return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f;
}

}  // namespace

void GamepadState::setHeld(GamepadButton button, bool isHeld) {
    // The enumerator is the bit's index, so East (1) is bit value 2.
    std::uint32_t bit = 1u << static_cast<unsigned>(button);
    buttons = isHeld ? (buttons | bit) : (buttons & ~bit);
}

void Input::beginFrame() {
    // Removal comes before the pending lifts are applied below, so a touch that turns Ended in
    // this call stays visible for the whole new frame.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : m_touches) {
        t.deltaPosition = {};
        bool lifted = std::find(m_endPending.begin(), m_endPending.end(), t.fingerId) != m_endPending.end();
        t.phase = lifted ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    m_endPending.clear();
    m_wentDown.clear();
    m_wentUp.clear();
    // Snapshot for gamepadButtonDown and gamepadButtonUp; a setGamepad call made before this one
    // in the same frame would show no edge.
    m_previousButtons = m_gamepad.buttons;
}

Touch* Input::find(int fingerId) {
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// find only searches, so casting const away to share its loop modifies nothing.
const Touch* Input::findTouch(int fingerId) const { return const_cast<Input*>(this)->find(fingerId); }

void Input::touchDown(int fingerId, Vec2 position) {
    tell(InputEvent::of(InputEvent::Kind::TouchDown, fingerId, position));
    if (!isFinite(position)) {
        Log::write("Input: touch down of finger " + std::to_string(fingerId) + " at a position that is not finite; ignored");
        return;
    }
    if (Touch* t = find(fingerId)) {
        bool over = t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
        if (!over) {
            Log::write("Input: finger " + std::to_string(fingerId) + " went down while it was down; taken as a move");
            // Calls moveTouch and not touchMove, so the observer does not hear a second event for
            // this one.
            moveTouch(fingerId, position);
            return;
        }
        // The finger came back in the frame it was lifted: the new touch replaces the ended one.
        std::erase_if(m_touches, [&](const Touch& old) { return old.fingerId == fingerId; });
    }
    m_touches.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
}

void Input::touchMove(int fingerId, Vec2 position) {
    tell(InputEvent::of(InputEvent::Kind::TouchMove, fingerId, position));
    moveTouch(fingerId, position);
}

// Shared by touchMove and a repeated touchDown. Several moves in one frame add up: from x 10 to 14
// and then to 20 leaves a delta of 10, not 6.
void Input::moveTouch(int fingerId, Vec2 position) {
    Touch* t = find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        Log::write("Input: touch move of finger " + std::to_string(fingerId) + ", which is not down; ignored");
        return;
    }
    if (!isFinite(position)) {
        Log::write("Input: touch move of finger " + std::to_string(fingerId) + " to a position that is not finite; ignored");
        return;
    }
    if (position == t->position) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    // A touch that began in this frame stays Began even when it moves, so readers don't miss its
    // start; the movement still shows in deltaPosition.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchUp(int fingerId, Vec2 position) {
    tell(InputEvent::of(InputEvent::Kind::TouchUp, fingerId, position));
    Touch* t = find(fingerId);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        Log::write("Input: touch up of finger " + std::to_string(fingerId) + ", which is not down; ignored");
        return;
    }
    if (isFinite(position) && position != t->position) {
        t->deltaPosition += position - t->position;
        t->position = position;
    } else if (!isFinite(position)) {
        Log::write("Input: touch up of finger " + std::to_string(fingerId) + " at a position that is not finite " +
                   describe(position) + "; it ends where it was");
    }
    // The phase can show one state per frame, so a lift in the starting frame is queued and
    // beginFrame turns it into Ended.
    if (t->phase == TouchPhase::Began) {
        if (std::find(m_endPending.begin(), m_endPending.end(), fingerId) == m_endPending.end())
            m_endPending.push_back(fingerId);
        return;
    }
    t->phase = TouchPhase::Ended;
}

void Input::cancelTouches() {
    tell(InputEvent::of(InputEvent::Kind::CancelTouches));
    for (Touch& t : m_touches)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    // The queued lifts belong to touches that are now Canceled, and the next beginFrame removes
    // those.
    m_endPending.clear();
}

void Input::setKey(std::string_view name, bool held) {
    InputEvent event = InputEvent::of(InputEvent::Kind::Key);
    // The event only views the caller's text, with its original case; lowering happens later, for
    // the sets.
    event.key = name;
    event.held = held;
    tell(event);
    if (name.empty()) {
        Log::write("Input: a key without a name; ignored");
        return;
    }
    std::string key = keyName(name);
    bool was = m_held.contains(key);
    // Key repeat from the system arrives as held again and must not count as a new press.
    if (held == was) return;
    if (held) {
        m_held.insert(key);
        // Edges are kept apart from m_held, so a key pressed and released within one frame still
        // answers true to both keyDown and keyUp while key says false.
        m_wentDown.insert(key);
    } else {
        m_held.erase(key);
        m_wentUp.insert(key);
    }
}

void Input::releaseAllKeys() {
    tell(InputEvent::of(InputEvent::Kind::ReleaseKeys));
    for (const std::string& key : m_held) m_wentUp.insert(key);
    m_held.clear();
}

bool Input::key(std::string_view name) const { return m_held.contains(keyName(name)); }
bool Input::keyDown(std::string_view name) const { return m_wentDown.contains(keyName(name)); }
bool Input::keyUp(std::string_view name) const { return m_wentUp.contains(keyName(name)); }

void Input::setGamepad(const GamepadState& state) {
    InputEvent event = InputEvent::of(InputEvent::Kind::Gamepad);
    event.gamepad = &state;
    tell(event);
    m_gamepad = state;
    m_gamepad.leftStick = {clampAxis(state.leftStick.x, -1, 1), clampAxis(state.leftStick.y, -1, 1)};
    m_gamepad.rightStick = {clampAxis(state.rightStick.x, -1, 1), clampAxis(state.rightStick.y, -1, 1)};
    m_gamepad.leftTrigger = clampAxis(state.leftTrigger, 0, 1);
    m_gamepad.rightTrigger = clampAxis(state.rightTrigger, 0, 1);
    // Count is 14, so the mask is 0x3FFF and bits that match no button are dropped.
    m_gamepad.buttons &= (1u << static_cast<unsigned>(GamepadButton::Count)) - 1;
}

// Compares two states, so a press and release both fed within one frame leave no edge, unlike
// keys.
bool Input::gamepadButtonDown(GamepadButton button) const {
    std::uint32_t bit = 1u << static_cast<unsigned>(button);
    return (m_gamepad.buttons & bit) && !(m_previousButtons & bit);
}

bool Input::gamepadButtonUp(GamepadButton button) const {
    std::uint32_t bit = 1u << static_cast<unsigned>(button);
    return !(m_gamepad.buttons & bit) && (m_previousButtons & bit);
}

void Input::setScreenSize(int width, int height) {
    // The observer hears the size as given, before it is raised to 1.
    if (width != m_screenWidth || height != m_screenHeight)
        tell(InputEvent::of(InputEvent::Kind::ScreenSize, 0, {static_cast<float>(width), static_cast<float>(height)}));
    if (width < 1 || height < 1)
        Log::write("Input: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " is too small; using at least 1 pixel on each side");
    m_screenWidth = std::max(width, 1);
    m_screenHeight = std::max(height, 1);
}

}  // namespace zandor
