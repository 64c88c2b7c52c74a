/*
 * Draws flat 2D quads and triangles with OpenGL, gathering vertices in memory and sending them in
 * batches. init must succeed once with a context current; after that, drawing goes between begin,
 * which sets the GL state and projection, and end, which sends what is left. fill and image queue
 * quads, and radial is cut into triangles. A batch holds one texture and one clip, so changing
 * either sends the queued vertices first, which also keeps the drawing order.
 */
#include "app/desktop/Painter2D.h"

#include "platform/render/Matrix.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zandor {

namespace {

// The attribute locations 0, 1 and 2 are the ones init describes for position, texture coordinates
// and colour.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_textured;   // plain fills skip the fetch: a full-screen panel is a million of them
out vec4 o_color;
void main() { o_color = u_textured ? v_color * texture(u_texture, v_uv) : v_color; }
)";

constexpr float kPi = 3.14159265358979f;

}  // namespace

bool Painter2D::init(std::string& error) {
    // A failed build returns before any buffer, vertex array or white texture is made.
    if (!m_program.build(kVertexShader, kFragmentShader, error)) return false;
    m_uProjection = m_program.uniform("u_projection");
    m_uTexture = m_program.uniform("u_texture");
    m_uTextured = m_program.uniform("u_textured");
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    // The buffer must be bound before the attribute pointers are set: the vertex array records it
    // with them, so begin only has to bind the array.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // One white pixel stands for no texture, which lets plain fills go through the same queue as
    // images.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

Painter2D::~Painter2D() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_white) glDeleteTextures(1, &m_white);
}

void Painter2D::begin(int width, int height, float spaceWidth, float spaceHeight) {
    // At least one pixel a side, so a window shrunk to nothing gives no division by zero.
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    const float spaceW = spaceWidth > 0 ? spaceWidth : static_cast<float>(m_width);
    const float spaceH = spaceHeight > 0 ? spaceHeight : static_cast<float>(m_height);
    // Callers draw in space units, while clip needs pixels: a 1920-pixel target over a space 960
    // wide has 2 pixels per unit.
    m_pixelsPerUnitX = static_cast<float>(m_width) / spaceW;
    m_pixelsPerUnitY = static_cast<float>(m_height) / spaceH;
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplying is not needed: alpha of what is drawn over the scene, kept 1 in the target.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    m_program.use();
    Mat4 projection = Mat4::orthographic(0, spaceW, 0, spaceH);
    glUniformMatrix4fv(m_uProjection, 1, GL_FALSE, projection.data());
    glUniform1i(m_uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    m_texture = m_white;
    m_vertices.clear();
}

void Painter2D::setTexture(unsigned texture) {
    if (texture == 0) texture = m_white;
    if (texture != m_texture) {
        // The queued vertices belong to the old texture, so they are drawn before it is replaced.
        flush();
        m_texture = texture;
    }
}

void Painter2D::fill(float x, float y, float width, float height, Rgba color) {
    image(m_white, {x, y, x + width, y + height, 0, 0, 1, 1}, color);
}

void Painter2D::image(unsigned texture, const Quad& q, Rgba color) {
    // An invisible quad returns before setTexture, so it does not break the batch either.
    if (color.a <= 0) return;
    setTexture(texture);
    const Vertex a{q.x0, q.y0, q.u0, q.v0, color.r, color.g, color.b, color.a};
    const Vertex b{q.x1, q.y0, q.u1, q.v0, color.r, color.g, color.b, color.a};
    const Vertex c{q.x1, q.y1, q.u1, q.v1, color.r, color.g, color.b, color.a};
    const Vertex d{q.x0, q.y1, q.u0, q.v1, color.r, color.g, color.b, color.a};
    // Two triangles share the diagonal from a to c.
    m_vertices.insert(m_vertices.end(), {a, b, c, a, c, d});
}

// The array holds three corners of four numbers each: x, y, u, v.
void Painter2D::triangle(unsigned texture, const float (&p)[12], Rgba color) {
    if (color.a <= 0) return;
    setTexture(texture);
    for (int i = 0; i < 3; ++i)
        m_vertices.push_back(
            {p[i * 4], p[i * 4 + 1], p[i * 4 + 2], p[i * 4 + 3], color.r, color.g, color.b, color.a});
}

// Fills the part of the quad that a clock hand sweeps about a centre given as fractions of the
// quad. Angles are in turns: 0 points along positive y and 0.25 along positive x, so a clockwise
// sweep of 0.25 from 0 covers the quarter between them.
void Painter2D::radial(unsigned texture, const Quad& q, Rgba color, float centreX, float centreY,
                       float startTurns, float turns, bool clockwise) {
    turns = std::clamp(turns, 0.0f, 1.0f);
    if (turns <= 0 || color.a <= 0) return;
    const float width = q.x1 - q.x0, height = q.y1 - q.y0;
    const float cx = q.x0 + width * centreX, cy = q.y0 + height * centreY;
    auto uv = [&](float x, float y, float* out) {
        // A quad without width or height takes its first texture coordinate instead of dividing by
        // zero.
        out[0] = q.u0 + (q.u1 - q.u0) * (width != 0 ? (x - q.x0) / width : 0);
        out[1] = q.v0 + (q.v1 - q.v0) * (height != 0 ? (y - q.y0) / height : 0);
    };
    // Where the hand at `turn` meets the quad's border, as x, y, u, v.
    auto border = [&](float turn, float* out) {
        float dx = std::sin(2 * kPi * turn), dy = std::cos(2 * kPi * turn);
        // The nearest border line along the hand wins. In a 100 by 100 quad with its centre in the
        // middle, turn 0.125 has both parts about 0.707, so t is 70.7 and the hand ends on the
        // corner. Parts close to zero are skipped, as their line is never met.
        float t = 1e30f;
        if (dx > 1e-6f) t = std::min(t, (q.x1 - cx) / dx);
        if (dx < -1e-6f) t = std::min(t, (q.x0 - cx) / dx);
        if (dy > 1e-6f) t = std::min(t, (q.y1 - cy) / dy);
        if (dy < -1e-6f) t = std::min(t, (q.y0 - cy) / dy);
        if (t > 1e29f) t = 0;
        out[0] = cx + dx * t;
        out[1] = cy + dy * t;
        uv(out[0], out[1], out + 2);
    };
    // Fan triangles from the centre, cut where the hand passes a corner, so none is cut off.
    const float from = startTurns, to = startTurns + (clockwise ? turns : -turns);
    const float lo = std::min(from, to), hi = std::max(from, to);
    std::vector<float> cuts{from, to};
    const float corners[4][2] = {{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}};
    for (const auto& corner : corners) {
        float dx = corner[0] - cx, dy = corner[1] - cy;
        // A corner lying on the centre has no angle.
        if (dx == 0 && dy == 0) continue;
        float turn = std::atan2(dx, dy) / (2 * kPi);
        // atan2 gives turns from -0.5 to 0.5, while the sweep may lie elsewhere, so whole turns
        // are added. For a full sweep from 0 in a square, the corners at -0.375 and -0.125 count
        // as 0.625 and 0.875; with 0.125, 0.375 and both ends that makes five triangles.
        for (float k = std::floor(lo) - 1; k <= std::ceil(hi) + 1; ++k)
            if (turn + k > lo && turn + k < hi) cuts.push_back(turn + k);
    }
    std::sort(cuts.begin(), cuts.end());
    float centre[4] = {cx, cy, 0, 0};
    uv(cx, cy, centre + 2);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        float p[12] = {centre[0], centre[1], centre[2], centre[3]};
        border(cuts[i], p + 4);
        border(cuts[i + 1], p + 8);
        triangle(texture, p, color);
    }
}

void Painter2D::clip(float x, float y, float width, float height) {
    // What is already queued was drawn under the previous clip and must be sent before the scissor
    // changes.
    flush();
    glEnable(GL_SCISSOR_TEST);
    x *= m_pixelsPerUnitX, width *= m_pixelsPerUnitX, y *= m_pixelsPerUnitY, height *= m_pixelsPerUnitY;
    // The scissor takes whole pixels, and a negative size would be a GL error, so it becomes 0 and
    // clips everything away.
    glScissor(static_cast<GLint>(std::floor(x)), static_cast<GLint>(std::floor(y)),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(width))),
              static_cast<GLsizei>(std::max(0.0f, std::ceil(height))));
}

void Painter2D::unclip() {
    flush();
    glDisable(GL_SCISSOR_TEST);
}

void Painter2D::flush() {
    if (m_vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The white texture marks a plain fill, for which the shader uses the vertex colour alone.
    glUniform1i(m_uTextured, m_texture != m_white ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    m_vertices.clear();
}

// Sends the last batch before blending and the scissor go off; depth test and culling stay off, as
// begin set them.
void Painter2D::end() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace zandor
