#pragma once

#include "app/desktop/Window.h"

#include <chrono>
#include <optional>

namespace zandor {

// What the Graphics page asks of the desktop for a frame.
struct GraphicsState {
    bool fullscreen = false;
    int frameCap = 0;          // frames a second; 0 the display's rate, -1 none
    bool vsync = true;
    bool shadows = false;
    float renderScale = 100;   // percent of the frame's size the 3D scene is drawn at, 50 to 100
    bool frameOverlay = false;
    bool operator==(const GraphicsState&) const = default;
};

// The Graphics page's keys as the desktop applies them. They are read every frame (a hash lookup
// each), so a change on the page shows at once; a fresh store reads the desktop exactly as it
// was before the page existed. The front end's own keys (F3, F4, F11) write the same keys, so
// the page always shows what the screen does.
class GraphicsSettings {
public:
    // `shadowsFromCommandLine` is --shadows: it holds for the run over the stored key, until the
    // player switches shadows, with F4 or on the page (the key then differs from its first read).
    explicit GraphicsSettings(std::optional<bool> shadowsFromCommandLine = std::nullopt)
        : m_shadowsFromCommandLine(shadowsFromCommandLine) {}

    GraphicsState read();

    // Asks the window for what `wanted` changes against what was last asked of it; the window
    // opens windowed with vsync, so a fresh store asks nothing. Each change is asked once, so a
    // switch the window cannot carry out is not asked again every frame.
    void applyToWindow(const GraphicsState& wanted, DisplayControls& window);

    void switchShadows();        // F4
    void switchFrameOverlay();   // F3
    void switchFullscreen();     // F11, Alt+Enter

private:
    std::optional<bool> m_shadowsFromCommandLine;
    std::optional<int> m_storedShadowsAtFirstRead;   // -1: missing
    bool m_askedFullscreen = false;
    bool m_askedVsync = true;
};

// The time a frame may take at `frameCap` (GraphicsState's), or nullopt when only the swap
// paces frames; the display's rate counts as at least 30.
std::optional<std::chrono::steady_clock::duration> framePeriod(int frameCap, int displayRate);

// The pixels of the off-screen target the 3D scene is drawn into at `percent` of the frame's
// size: each side rounded, never below one pixel; 100 % is the frame itself.
PixelSize sceneTargetSize(PixelSize frame, float percent);

}  // namespace zandor
