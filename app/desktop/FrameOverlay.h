#pragma once

#include <array>
#include <string>

namespace zandor {

class Painter2D;
class TextRenderer;

// The frame-time overlay (F3): frames per second and the frame's time split into simulation
// (the world's step) and rendering (building the draw list, GL calls, up to the swap), averaged
// over the last kFrames frames so that the numbers can be read.
class FrameOverlay {
public:
    static constexpr int kFrames = 60;

    // Seconds: the whole frame from one start to the next, and its two parts.
    void record(double frameSeconds, double simulationSeconds, double renderSeconds);

    double averageFrame() const { return average(m_frame); }
    double averageSimulation() const { return average(m_simulation); }
    double averageRender() const { return average(m_render); }
    std::string text() const;

    bool visible = false;
    void draw(Painter2D& painter, TextRenderer& text, int screenHeight, float uiScale) const;

private:
    double average(const std::array<double, kFrames>& samples) const;

    std::array<double, kFrames> m_frame{}, m_simulation{}, m_render{};
    int m_next = 0;
    int m_count = 0;
};

}  // namespace zandor
