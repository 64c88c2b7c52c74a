#pragma once

#include <memory>
#include <string>

// SDL's types, forward-declared so that only the desktop's .cpp files include SDL.
struct SDL_Window;

namespace zandor {

class GlSurface;

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

// What the Graphics page changes in a window (a seam, so that its tests need no display).
class DisplayControls {
public:
    virtual ~DisplayControls() = default;
    virtual void setFullscreen(bool on) = 0;
    virtual void setVsync(bool on) = 0;
};

struct WindowSettings {
    int width = 1280;  // screen coordinates; the GL drawable may have more pixels (high DPI)
    int height = 720;
    std::string title = "Zandor";
};

// The game's window with its OpenGL 3.3 core context, loaded through libepoxy. Resizable,
// high-DPI aware, vsync where the driver offers it.
class Window final : public DisplayControls {
public:
    // Opens the video system, the window and the GL context. On failure returns nullptr with one
    // line in `error` saying what is missing and what to do. SDL quietly falls back to an invisible
    // off-screen driver when no display answers; that counts as no display unless the driver was
    // asked for by name in SDL_VIDEODRIVER (screenshot tests do).
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return m_window; }
    // GL pixels of the surface really drawn into: what the viewport and the UI must use.
    PixelSize drawableSize() const;
    // Screen coordinates, as mouse events give them; in the same proportion to the drawable size
    // as SDL reports, even while SDL's own figures run ahead of the surface.
    PixelSize windowSize() const;
    bool fullscreen() const;
    // Fullscreen at the desktop's size, or back to the window as it was. Where no window manager
    // carries the switch out, the surface keeps its size and the whole picture is drawn in it.
    void toggleFullscreen();
    void setFullscreen(bool on) override;
    void swap();

    // Whether the swap waits for the display; asking for it may not get it (the driver decides).
    bool vsync() const { return m_vsync; }
    void setVsync(bool on) override;
    // Frames per second the display shows; 60 when it does not say.
    int refreshRate() const;
    const std::string& videoDriver() const { return m_driver; }
    const std::string& glVersion() const { return m_glVersion; }

private:
    Window();

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    std::unique_ptr<GlSurface> m_surface;
    PixelSize m_windowed;   // the window's size before it went fullscreen
    bool m_vsync = false;
    std::string m_driver;
    std::string m_glVersion;
};

}  // namespace zandor
