/*
 * Keeps the timings of recent frames in three rings that share one write index, and turns their
 * averages into two lines of text. The recording step overwrites the oldest slot once the rings
 * are full; drawing measures the finished text first, so that the dark box behind it fits at the
 * window's upper left.
 */
#include "app/desktop/FrameOverlay.h"

#include "app/desktop/Painter2D.h"
#include "app/desktop/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zandor {

void FrameOverlay::record(double frameSeconds, double simulationSeconds, double renderSeconds) {
    m_frame[static_cast<std::size_t>(m_next)] = frameSeconds;
    m_simulation[static_cast<std::size_t>(m_next)] = simulationSeconds;
    m_render[static_cast<std::size_t>(m_next)] = renderSeconds;
    m_next = (m_next + 1) % kFrames;
    m_count = std::min(m_count + 1, kFrames);
}

// Until the rings have filled, the valid samples are exactly the first m_count slots; afterwards
// the order in them does not matter to a sum.
double FrameOverlay::average(const std::array<double, kFrames>& samples) const {
    if (m_count == 0) return 0;
    double sum = 0;
    for (int i = 0; i < m_count; ++i) sum += samples[static_cast<std::size_t>(i)];
    return sum / m_count;
}

std::string FrameOverlay::text() const {
    double frame = averageFrame();
    char line[160];
    // An average frame of 0.020 s prints as 50 fps and 20.0 ms; with nothing recorded the rate is
    // 0, not a division by zero.
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms\nsimulation %.2f ms  rendering %.2f ms",
                  frame > 0 ? 1 / frame : 0.0, frame * 1000, averageSimulation() * 1000,
                  averageRender() * 1000);
    return line;
}

void FrameOverlay::draw(Painter2D& painter, TextRenderer& textRenderer, int screenHeight,
                        float uiScale) const {
    if (!visible) return;
    const int size = std::max(10, static_cast<int>(std::lround(16 * uiScale)));
    const std::string shown = text();
    auto [width, height] = textRenderer.measure(shown, "Latin", size);
    const float margin = 8 * uiScale, pad = 6 * uiScale;
    const float top = static_cast<float>(screenHeight) - margin;
    // With y up, the box's lower edge is its top less the text height and both pads.
    painter.fill(margin, top - height - 2 * pad, width + 2 * pad, height + 2 * pad, {0, 0, 0, 0.6f});
    textRenderer.draw(painter, shown, "Latin", size, margin + pad, top - pad - height, width + 1, height,
                      {0, 1, false}, {1, 1, 0.6f, 1});
}

}  // namespace zandor
