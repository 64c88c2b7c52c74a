// Kept apart from the other GL files: the GLX header brings in Xlib and its macros.
#include "app/desktop/GlSurface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace zandor {

// EGL is asked first; GLX is tried only when no EGL context is current. When neither matches,
// m_api stays Unknown and size() gives nullopt.
GlSurface::GlSurface(SDL_Window* window) {
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT) {
        m_api = Api::Egl;
        return;
    }
    SDL_SysWMinfo info;
    // SDL requires the caller's version here before SDL_GetWindowWMInfo, which otherwise fails.
    SDL_VERSION(&info.version);
    // The subsystem check must come before info.x11 is read, as info is a union whose valid member
    // depends on it.
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        epoxy_has_glx(info.info.x11.display) && glXGetCurrentContext() != nullptr)
        m_api = Api::Glx;
}

// Asks about whatever surface is current at the time of the call, so the context must still be
// current on this thread.
std::optional<PixelSize> GlSurface::size() const {
    switch (m_api) {
        case Api::Egl: {
            EGLDisplay display = eglGetCurrentDisplay();
            EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
            EGLint width = 0, height = 0;
            if (surface != EGL_NO_SURFACE && eglQuerySurface(display, surface, EGL_WIDTH, &width) &&
                eglQuerySurface(display, surface, EGL_HEIGHT, &height) && width > 0 && height > 0)
                return PixelSize{width, height};
            return std::nullopt;
        }
        case Api::Glx: {
            ::Display* display = glXGetCurrentDisplay();
            GLXDrawable drawable = glXGetCurrentDrawable();
            // glXQueryDrawable returns no status, so a size left at zero is what tells of failure.
            unsigned width = 0, height = 0;
            if (!display || !drawable) return std::nullopt;
            glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
            glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
            if (width == 0 || height == 0) return std::nullopt;
            return PixelSize{static_cast<int>(width), static_cast<int>(height)};
        }
        case Api::Unknown: break;
    }
    return std::nullopt;
}

}  // namespace zandor
