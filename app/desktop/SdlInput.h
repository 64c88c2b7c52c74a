#pragma once

#include "app/desktop/DeviceEvent.h"
#include "app/desktop/Window.h"

#include <optional>
#include <vector>

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace zandor {

// SDL's input events in our terms: window coordinates become drawable pixels with y up, keys get
// Input's names, and game controllers are opened as they are plugged in.
class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The device events in an SDL event; none for events that are not input, and for a key's
    // auto-repeat. `window` and `drawable` convert the coordinates.
    std::vector<DeviceEvent> translate(const SDL_Event& event, PixelSize window, PixelSize drawable);

    // Hides the pointer and reports relative motion while captured.
    void setMouseCaptured(bool captured);

private:
    std::vector<SDL_GameController*> m_controllers;
    bool m_captured = false;
};

}  // namespace zandor
