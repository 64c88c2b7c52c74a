#pragma once

#include "app/desktop/Window.h"

#include <optional>

struct SDL_Window;

namespace zandor {

// The surface the current GL context draws into, asked of EGL or GLX themselves. SDL keeps its
// own idea of the window's size, which can run ahead of the surface: a fullscreen switch that no
// window manager carries out (a bare X server, SDL's off-screen driver) changes SDL's figures but
// not the surface.
class GlSurface {
public:
    // Finds out which of the two made the window's current context; call it once it is current.
    explicit GlSurface(SDL_Window* window);
    // The surface's size in pixels, or nullopt when neither EGL nor GLX can say.
    std::optional<PixelSize> size() const;

private:
    enum class Api { Unknown, Egl, Glx };
    Api m_api = Api::Unknown;
};

}  // namespace zandor
