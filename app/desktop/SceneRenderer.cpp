#include "app/desktop/SceneRenderer.h"

#include "app/desktop/TextureCache.h"
#include "platform/render/DrawList.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace zandor {

namespace {

// Light is worked out per vertex (our shapes are flat-faced or smooth, so it reads the same) and
// fog per fragment (a ground plane has only four vertices, hundreds of metres apart): software GL
// spends its time per fragment.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform float u_tiling;
uniform float u_tileSize;
uniform bool u_unlit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
out vec3 v_light;
out vec2 v_uv;
out vec3 v_world;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    vec3 n = normalize(u_normalMatrix * a_normal);
    v_light = u_unlit ? vec3(1.0) : u_ambient + u_lightColor * max(dot(n, -u_lightDirection), 0.0);
    if (u_tileSize > 0.0) {
        // Laid from the world along the face's main axis, so pieces of any size tile alike.
        vec3 a = abs(n);
        vec2 p = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
        v_uv = p / u_tileSize;
    } else {
        v_uv = a_uv * u_tiling;
    }
    gl_Position = u_viewProjection * world;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 v_light;
in vec2 v_uv;
in vec3 v_world;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_eye;
uniform bool u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform bool u_cutout;
uniform bool u_textured;
out vec4 o_color;
void main() {
    // Texture rows were uploaded top first; our v grows upwards. Most items have no texture, and
    // a fetch is dear on software GL.
    vec4 base = u_textured ? u_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) : u_color;
    // Opaque items are not blended: their see-through texels (a fence, a coin's corners) are cut.
    if (u_cutout && base.a < 0.5) discard;
    vec3 rgb = base.rgb * v_light;
    if (u_fog) {
        float f = clamp((distance(v_world, u_eye) - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
        rgb = mix(rgb, u_fogColor, f);
    }
    o_color = vec4(rgb, base.a);
}
)";

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::create(TextureCache& textures, std::string& error) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer(textures));
    if (!renderer->m_program.build(kVertexShader, kFragmentShader, error)) return nullptr;
    const GlProgram& p = renderer->m_program;
    renderer->m_u = {p.uniform("u_model"),        p.uniform("u_viewProjection"),
                     p.uniform("u_normalMatrix"), p.uniform("u_tiling"),
                     p.uniform("u_color"),        p.uniform("u_texture"),
                     p.uniform("u_unlit"),        p.uniform("u_lightDirection"),
                     p.uniform("u_lightColor"),   p.uniform("u_ambient"),
                     p.uniform("u_eye"),          p.uniform("u_fog"),
                     p.uniform("u_fogColor"),     p.uniform("u_fogRange"),
                     p.uniform("u_cutout"),       p.uniform("u_textured"),
                     p.uniform("u_tileSize")};
    renderer->uploadMeshes();
    return renderer;
}

SceneRenderer::~SceneRenderer() {
    for (Mesh& mesh : m_meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
}

void SceneRenderer::uploadMeshes() {
    for (int shape = 0; shape < kPrimitiveShapeCount; ++shape) {
        MeshData data = buildPrimitive(static_cast<PrimitiveShape>(shape));
        Mesh& mesh = m_meshes[static_cast<std::size_t>(shape)];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        mesh.indexCount = static_cast<int>(data.indices.size());
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawItem(const DrawItem& item) {
    Mat4 normal = item.model.normalMatrix();
    const float normal3[9] = {normal.at(0, 0), normal.at(1, 0), normal.at(2, 0),
                              normal.at(0, 1), normal.at(1, 1), normal.at(2, 1),
                              normal.at(0, 2), normal.at(1, 2), normal.at(2, 2)};
    glUniformMatrix4fv(m_u.model, 1, GL_FALSE, item.model.data());
    glUniformMatrix3fv(m_u.normalMatrix, 1, GL_FALSE, normal3);
    glUniform1f(m_u.tiling, item.tiling);
    glUniform1f(m_u.tileSize, item.tileSize);
    glUniform4f(m_u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1i(m_u.unlit, item.unlit ? 1 : 0);
    const unsigned texture = m_textures.bySpriteName(item.texture);
    glUniform1i(m_u.textured, texture != m_textures.white() ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const Mesh& mesh = m_meshes[static_cast<std::size_t>(item.mesh)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::draw(const DrawList& list, int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(list.sky.r, list.sky.g, list.sky.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!list.hasCamera) return;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors (Mat4::view): outside faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    m_program.use();
    Mat4 viewProjection = list.projection * list.view;
    glUniformMatrix4fv(m_u.viewProjection, 1, GL_FALSE, viewProjection.data());
    glUniform3f(m_u.lightDirection, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
    glUniform3f(m_u.lightColor, list.lightColor.r, list.lightColor.g, list.lightColor.b);
    glUniform3f(m_u.ambient, list.ambient.r, list.ambient.g, list.ambient.b);
    glUniform3f(m_u.eye, list.eye.x, list.eye.y, list.eye.z);
    glUniform1i(m_u.fog, list.fog ? 1 : 0);
    glUniform3f(m_u.fogColor, list.fogColor.r, list.fogColor.g, list.fogColor.b);
    glUniform2f(m_u.fogRange, list.fogStart, list.fogEnd);
    glUniform1i(m_u.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    glUniform1i(m_u.cutout, 1);
    for (const DrawItem& item : list.opaque) drawItem(item);
    glUniform1i(m_u.cutout, 0);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : list.transparent) drawItem(item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace zandor
