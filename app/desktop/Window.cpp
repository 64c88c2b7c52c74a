#include "app/desktop/Window.h"

#include "app/desktop/GlSurface.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace zandor {

namespace {

bool isInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    bool askedByName = asked && *asked;
    // Without a display SDL would try X11 and Wayland, warn, and settle on the invisible driver;
    // saying so before it starts keeps the message to one line.
    if (!askedByName && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        error =
            "no display: neither DISPLAY nor WAYLAND_DISPLAY is set; use --headless to play without a window";
        return nullptr;
    }
    // With only an X display named, SDL would also probe Wayland, whose library complains on
    // standard error when that fails; asking for X11 alone keeps a dead display to our one line.
    if (!askedByName && envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError() + "; use --headless to play without a window";
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !(askedByName && SDL_strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = std::string("no display: only SDL's invisible ") + driver +
                " driver started; use --headless to play without a window";
        return nullptr;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> window(new Window());
    window->m_driver = driver ? driver : "?";
    window->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, settings.width, settings.height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->m_window) {
        error = std::string("no window: ") + SDL_GetError() + "; use --headless to play without a window";
        return nullptr;
    }
    window->m_context = SDL_GL_CreateContext(window->m_window);
    if (!window->m_context) {
        error = std::string("no OpenGL 3.3: ") + SDL_GetError() +
                "; update the graphics driver (Mesa's llvmpipe will do) or use --headless";
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->m_window, window->m_context);
    if (epoxy_gl_version() < 33) {
        error = "no OpenGL 3.3: the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + "; update the graphics driver or use --headless";
        return nullptr;
    }
    window->m_surface = std::make_unique<GlSurface>(window->m_window);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window->m_glVersion = version ? version : "?";
    window->setVsync(true);
    return window;
}

Window::Window() = default;

Window::~Window() {
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::drawableSize() const {
    if (auto real = m_surface ? m_surface->size() : std::nullopt) return *real;
    PixelSize size;
    SDL_GL_GetDrawableSize(m_window, &size.width, &size.height);
    return size;
}

PixelSize Window::windowSize() const {
    PixelSize window, drawable;
    SDL_GetWindowSize(m_window, &window.width, &window.height);
    SDL_GL_GetDrawableSize(m_window, &drawable.width, &drawable.height);
    const PixelSize real = drawableSize();
    if (real == drawable || drawable.width <= 0 || drawable.height <= 0) return window;
    // The pointer moves over the window that is really there: scale SDL's figure to the surface.
    return {static_cast<int>(static_cast<long long>(window.width) * real.width / drawable.width),
            static_cast<int>(static_cast<long long>(window.height) * real.height / drawable.height)};
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::toggleFullscreen() {
    if (!fullscreen()) {
        m_windowed = windowSize();
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(m_window, 0);
    // Without a window manager SDL would go on believing in the desktop's size; asking for the
    // old size again brings its figures back to the window's.
    if (m_windowed.width > 0 && m_windowed.height > 0) SDL_SetWindowSize(m_window, m_windowed.width, m_windowed.height);
}

void Window::setFullscreen(bool on) {
    if (on != fullscreen()) toggleFullscreen();
}

void Window::setVsync(bool on) {
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh), then plain.
    if (on)
        m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        m_vsync = SDL_GL_SetSwapInterval(0) != 0;
}

void Window::swap() { SDL_GL_SwapWindow(m_window); }

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace zandor
