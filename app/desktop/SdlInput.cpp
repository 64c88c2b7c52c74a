/*
 * Translates SDL events into the program's own DeviceEvents, mostly one for one, with an empty
 * list for events that do not matter. Positions leave here in drawable pixels with y growing
 * upwards, whatever units SDL used. The object also owns the open game controllers: translate()
 * opens and closes them as they come and go, so it has to see the device events for pad input to
 * arrive, and the destructor closes those left.
 */
#include "app/desktop/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace zandor {

namespace {

// Gives names such as "left shift" or "a". Key bindings therefore have to be written in lower
// case; a key SDL has no name for gives an empty string.
std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Maps by place on the pad, not by the letter printed on it: SDL's A is the lower button, so
// South. Buttons not listed give nullopt, and translate() drops them.
std::optional<GamepadButton> padButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput() {
    // A touch screen's fingers come as fingers only, and the mouse as the mouse only: each is
    // mapped once, by the input mapping.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL counts these calls per subsystem, so the matching quit in the destructor does not shut
    // it down for others who started it too.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The controllers are closed first, while their subsystem is still running.
SdlInput::~SdlInput() {
    for (SDL_GameController* c : m_controllers) SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Calls SDL only on a change, so it can be called every frame.
void SdlInput::setMouseCaptured(bool captured) {
    if (captured == m_captured) return;
    m_captured = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

// `window` is the size in the units SDL reports the mouse in, `drawable` the size in real pixels;
// they differ on high-density screens. With a window of 800x600 and a drawable of 1600x1200, the
// mouse at (100, 50) becomes (200, 1200 - 100) = (200, 1100).
std::vector<DeviceEvent> SdlInput::translate(const SDL_Event& e, PixelSize window, PixelSize drawable) {
    using Kind = DeviceEvent::Kind;
    // A window without a size gets a scale of 1 instead of a division by zero.
    const float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1;
    const float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1;
    auto pixel = [&](int x, int y) {
        return Vec2{static_cast<float>(x) * sx,
                    static_cast<float>(drawable.height) - static_cast<float>(y) * sy};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key counts as one press; the system's repeats are dropped.
            if (e.key.repeat) return {};
            return {e.type == SDL_KEYDOWN ? DeviceEvent::keyDown(keyName(e.key.keysym.sym))
                                          : DeviceEvent::keyUp(keyName(e.key.keysym.sym))};
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events SDL makes up from touches are dropped here as well, since the finger
            // events already report them.
            if (e.button.which == SDL_TOUCH_MOUSEID) return {};
            // Left, right, middle become 0, 1, 2, whereas SDL numbers the middle button before the
            // right one. Other buttons are dropped.
            int index = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
            if (index < 0) return {};
            return {DeviceEvent::mouse(e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp,
                                       "mouse " + std::to_string(index), pixel(e.button.x, e.button.y))};
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return {};
            // The movement is a difference, so it is scaled and its y flipped, but the drawable's
            // height plays no part as it does for the position.
            return {DeviceEvent::mouseMove(
                pixel(e.motion.x, e.motion.y),
                {static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy})};
        case SDL_MOUSEWHEEL: {
            // A purely sideways scroll has y at 0 and gives no event.
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return {};
            // With the system's reversed scrolling SDL flips the sign and says so; flipping it
            // back gives the wheel's own direction.
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return {DeviceEvent::wheel(static_cast<float>(notches))};
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers come as fractions of the window, not in its units, so they are scaled by the
            // drawable alone: y = 0.25 on a height of 1200 gives 900 from the bottom.
            Vec2 at{e.tfinger.x * static_cast<float>(drawable.width),
                    (1 - e.tfinger.y) * static_cast<float>(drawable.height)};
            Kind kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown
                        : e.type == SDL_FINGERUP ? Kind::FingerUp
                                                 : Kind::FingerMove;
            return {DeviceEvent::fingerEvent(kind, static_cast<std::int64_t>(e.tfinger.fingerId), at)};
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, while in the removal event below it is an instance
            // id, so the two need different calls. SDL sends button and axis events only for
            // controllers that have been opened.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) m_controllers.push_back(c);
            return {};
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            if (gone) {
                // Taken off the list before it is closed, or the destructor would close it a
                // second time.
                std::erase(m_controllers, gone);
                SDL_GameControllerClose(gone);
            }
            return {DeviceEvent::of(Kind::FocusLost)};  // whatever it held is let go
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto button = padButton(e.cbutton.button);
            if (!button) return {};
            return {DeviceEvent::pad(
                e.type == SDL_CONTROLLERBUTTONDOWN ? Kind::PadButtonDown : Kind::PadButtonUp, *button)};
        }
        case SDL_CONTROLLERAXISMOTION: {
            // Sticks span -32768 to 32767, so a stick pushed fully to the negative side gives a
            // hair below -1; triggers run from 0 to 1. No dead zone is applied here.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::LeftX, v)};
                case SDL_CONTROLLER_AXIS_LEFTY:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::LeftY, -v)};  // SDL's y points down
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::RightX, v)};
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::RightY, -v)};
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::LeftTrigger, v)};
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    return {DeviceEvent::padAxis(DeviceEvent::Axis::RightTrigger, v)};
                default:
                    return {};
            }
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus are not reported here, so the
            // receiver is told to let go of what is held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return {DeviceEvent::of(Kind::FocusLost)};
            return {};
        default:
            return {};
    }
}

}  // namespace zandor
