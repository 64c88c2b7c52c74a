#pragma once

#include "app/desktop/GlProgram.h"
#include "platform/render/Rgba.h"

#include <string>
#include <vector>

namespace zandor {

// Quads in screen pixels (origin lower-left, y up, as the UI lays out), batched by texture and
// drawn over the 3D scene: the UI, text and the frame-time overlay. Colours are multiplied with
// the texture and blended by alpha.
class Painter2D {
public:
    struct Quad {
        float x0, y0, x1, y1;  // pixels
        float u0, v0, u1, v1;  // texture coordinates of the (x0, y0) and (x1, y1) corners
    };

    bool init(std::string& error);
    ~Painter2D();

    // Paints over a viewport of `width` x `height` pixels, in units of a space that size, or of
    // `spaceWidth` x `spaceHeight` stretched over it (a replay's UI, laid out on the recorded screen).
    void begin(int width, int height, float spaceWidth = 0, float spaceHeight = 0);
    void fill(float x, float y, float width, float height, Rgba color);
    void image(unsigned texture, const Quad& quad, Rgba color);
    // A pie-shaped part of a quad, for radial fills: what a hand turning about `centre` (fractions
    // of the quad, 0..1 from its lower-left corner) sweeps from `startTurns` (0 pointing up, a
    // quarter pointing right) over `turns` (0..1 of a full circle), clockwise or not.
    void radial(unsigned texture, const Quad& quad, Rgba color, float centreX, float centreY,
                float startTurns, float turns, bool clockwise);
    void triangle(unsigned texture, const float (&xyuv)[12], Rgba color);
    // Restricts what follows to a rectangle of pixels (nothing: the whole screen).
    void clip(float x, float y, float width, float height);
    void unclip();
    void end();

    unsigned whiteTexture() const { return m_white; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    void flush();
    void setTexture(unsigned texture);

    GlProgram m_program;
    unsigned m_vao = 0, m_vbo = 0, m_white = 0;
    int m_uProjection = -1, m_uTexture = -1, m_uTextured = -1;
    int m_width = 1, m_height = 1;
    float m_pixelsPerUnitX = 1, m_pixelsPerUnitY = 1;   // of the space painted in
    unsigned m_texture = 0;
    std::vector<Vertex> m_vertices;
};

}  // namespace zandor
