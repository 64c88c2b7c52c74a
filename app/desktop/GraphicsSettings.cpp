/*
 * Turns the stored graphics keys into a GraphicsState and passes to the window only what differs
 * from the last request. read gathers the state and applyToWindow acts on it; the switch methods
 * write keys, so a switch takes effect through the next read. framePeriod and sceneTargetSize turn
 * a frame cap and a render scale into a frame time and a pixel size.
 */
#include "app/desktop/GraphicsSettings.h"

#include "game/options/OptionKeys.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zandor {

namespace {

constexpr float kLowestRenderScale = 50, kHighestRenderScale = 100;

// A value edited by hand, or written by another version, reads as the nearest one the page offers.
float validRenderScale(float percent) {
    // std::clamp would hand a NaN straight back, so it is caught first; an infinity of either sign
    // reads as 100 too.
    if (!std::isfinite(percent)) return kHighestRenderScale;
    return std::clamp(percent, kLowestRenderScale, kHighestRenderScale);
}

int frameCapOfChoice(int choice) {
    // The key holds an index into the choices, not a rate; an index outside the table falls back
    // to the missing value's.
    if (choice < 0 || choice >= static_cast<int>(std::size(OptionKeys::kFrameCapChoices)))
        choice = OptionKeys::frameCap.missing;
    return OptionKeys::kFrameCapChoices[choice];
}

}  // namespace

GraphicsState GraphicsSettings::read() {
    GraphicsState state;
    state.fullscreen = readKey(OptionKeys::windowMode) == 1;
    state.frameCap = frameCapOfChoice(readKey(OptionKeys::frameCap));
    state.vsync = readKey(OptionKeys::vsync) != 0;
    // The store is the game's from the first frame on (not yet when the front end is made).
    const int storedShadows = preferences().getInt(OptionKeys::shadows.name, -1);
    if (!m_storedShadowsAtFirstRead) m_storedShadowsAtFirstRead = storedShadows;
    if (storedShadows != *m_storedShadowsAtFirstRead) m_shadowsFromCommandLine.reset();
    state.shadows = m_shadowsFromCommandLine.value_or(storedShadows == -1 ? OptionKeys::shadows.missing != 0
                                                                          : storedShadows != 0);
    state.renderScale = validRenderScale(readKey(OptionKeys::renderScale));
    state.frameOverlay = readKey(OptionKeys::frameOverlay) != 0;
    return state;
}

void GraphicsSettings::applyToWindow(const GraphicsState& wanted, DisplayControls& window) {
    if (wanted.fullscreen != m_askedFullscreen) {
        m_askedFullscreen = wanted.fullscreen;
        window.setFullscreen(wanted.fullscreen);
    }
    if (wanted.vsync != m_askedVsync) {
        m_askedVsync = wanted.vsync;
        window.setVsync(wanted.vsync);
    }
}

void GraphicsSettings::switchShadows() {
    const bool shown = read().shadows;
    // The override must go explicitly: with 0 stored and shadows forced on, the key is written 0
    // again, which read could not tell from its first value.
    m_shadowsFromCommandLine.reset();
    writeKey(OptionKeys::shadows, shown ? 0 : 1);
}

void GraphicsSettings::switchFrameOverlay() { writeKey(OptionKeys::frameOverlay, read().frameOverlay ? 0 : 1); }

void GraphicsSettings::switchFullscreen() { writeKey(OptionKeys::windowMode, m_askedFullscreen ? 0 : 1); }

std::optional<std::chrono::steady_clock::duration> framePeriod(int frameCap, int displayRate) {
    if (frameCap < 0) return std::nullopt;
    // A cap of 60 gives a 16.7 ms period; a cap of 0 on a display reporting 0 counts as 30, which
    // also avoids dividing by zero.
    const int perSecond = frameCap > 0 ? frameCap : std::max(displayRate, 30);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / perSecond));
}

PixelSize sceneTargetSize(PixelSize frame, float percent) {
    const double scale = validRenderScale(percent) / 100.0;
    if (scale >= 1) return frame;
    // At 75 %, a side of 1366 pixels is 1024.5 and rounds to 1025.
    auto side = [scale](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); };
    return {side(frame.width), side(frame.height)};
}

}  // namespace zandor
