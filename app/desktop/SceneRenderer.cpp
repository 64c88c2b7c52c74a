/*
 * Turns a DrawList into GL calls in four steps: a depth pass from the sun, the opaque items, the
 * sky, then the see-through items. create() has to succeed first, with a GL context current: it
 * builds the three programs, the shadow map and two meshes per shape, a full one for drawing and a
 * coarse one for casting. draw() then runs once a frame, and the passes share GL state as well as
 * members. drawShadowMap() leaves the shadow uniforms in the main program for drawItem()'s draws
 * to use, and drawSky() puts back the depth and culling state that the see-through items rely on.
 */
#include "app/desktop/SceneRenderer.h"

#include "app/desktop/TextureCache.h"
#include "platform/render/DrawList.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace zandor {

namespace {

// Light is worked out per vertex (our shapes are flat-faced or smooth, so it reads the same) and
// fog and shadow per fragment (a ground plane has only four vertices, hundreds of metres apart):
// software GL spends its time per fragment. The sun's share of the light comes apart from the
// ambient share so that a shadow takes away only the sun's.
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
uniform mat4 u_shadowMatrix;
uniform float u_normalOffset;
out vec3 v_ambient;
out vec3 v_sun;
out vec2 v_uv;
out vec3 v_world;
out vec3 v_shadow;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    vec3 n = normalize(u_normalMatrix * a_normal);
    v_ambient = u_unlit ? vec3(1.0) : u_ambient;
    v_sun = u_unlit ? vec3(0.0) : u_lightColor * max(dot(n, -u_lightDirection), 0.0);
    // Looked up a little off the surface, along its normal, so that a face does not shadow itself.
    v_shadow = (u_shadowMatrix * vec4(world.xyz + n * u_normalOffset, 1.0)).xyz * 0.5 + 0.5;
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

// The sun term alone is scaled by the shadow, so a fully shadowed pixel keeps its ambient light.
// With u_shadowFade at (40, 50), a pixel 45 m from the eye has a fade of 0.5: where the map says
// fully shadowed it still gets half the sun, and from 50 m on the map is not read. Unlit items
// arrive with v_sun at zero and skip the lookups too. The alpha cut at 0.5 acts only while
// u_cutout is set, which draw() does for the opaque items; a see-through item keeps an alpha of
// 0.3 and is blended with it.
const char* const kFragmentShader = R"(#version 330 core
in vec3 v_ambient;
in vec3 v_sun;
in vec2 v_uv;
in vec3 v_world;
in vec3 v_shadow;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform vec3 u_eye;
uniform bool u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
uniform bool u_cutout;
uniform bool u_textured;
uniform bool u_shadows;
uniform sampler2DShadow u_shadowMap;
uniform vec2 u_shadowFade;
out vec4 o_color;

// Four filtered lookups half a texel apart: each compares 2x2 texels, so the edge is a soft 3x3.
float sunlight(float eyeDistance) {
    if (!u_shadows || eyeDistance >= u_shadowFade.y) return 1.0;
    vec2 texel = 0.5 / vec2(textureSize(u_shadowMap, 0));
    float lit = texture(u_shadowMap, v_shadow + vec3(-texel.x, -texel.y, 0.0))
              + texture(u_shadowMap, v_shadow + vec3(texel.x, -texel.y, 0.0))
              + texture(u_shadowMap, v_shadow + vec3(-texel.x, texel.y, 0.0))
              + texture(u_shadowMap, v_shadow + vec3(texel.x, texel.y, 0.0));
    float fade = clamp((eyeDistance - u_shadowFade.x) / (u_shadowFade.y - u_shadowFade.x), 0.0, 1.0);
    return mix(lit * 0.25, 1.0, fade);
}

void main() {
    // Texture rows were uploaded top first; our v grows upwards. Most items have no texture, and
    // a fetch is dear on software GL.
    vec4 base = u_textured ? u_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y)) : u_color;
    // Opaque items are not blended: their see-through texels (a fence, a coin's corners) are cut.
    if (u_cutout && base.a < 0.5) discard;
    float eyeDistance = distance(v_world, u_eye);
    // Faces turned from the sun have no sun light to lose.
    float sun = dot(v_sun, vec3(1.0)) > 0.0 ? sunlight(eyeDistance) : 1.0;
    vec3 rgb = base.rgb * (v_ambient + v_sun * sun);
    if (u_fog) {
        float f = clamp((eyeDistance - u_fogRange.x) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
        rgb = mix(rgb, u_fogColor, f);
    }
    o_color = vec4(rgb, base.a);
}
)";

// Depth only, seen from the sun.
const char* const kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_lightMatrix;
void main() { gl_Position = u_lightMatrix * u_model * vec4(a_position, 1.0); }
)";

// Nothing to output: the shadow framebuffer has no colour attachment, and the rasterizer writes
// the depth by itself.
const char* const kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen at the far plane, drawn after the opaque items with the
// depth test, so only the pixels nothing covers are shaded. Its direction per pixel is the eye's
// forward plus the corner's share of right and up (scaled by the field of view).
const char* const kSkyVertexShader = R"(#version 330 core
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
out vec3 v_direction;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_direction = u_forward + corner.x * u_right + corner.y * u_up;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The horizon haze is full at d.y of 0 and below and gone at 0.14, about 8 degrees up. For a sky
// texture, up = 0.5 is 30 degrees of 90, so v = 1 - 1/3 = 0.67; the clamp keeps lookups off the
// first and last rows, where filtering could mix overhead with horizon. Level 0 is asked for
// outright because atan jumps by a whole turn behind the viewer, and automatic level selection
// would draw a seam there. u runs from -0.5 to 0.5, so the texture has to repeat sideways.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec3 v_direction;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_fogged;
uniform bool u_textured;
uniform sampler2D u_texture;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform vec2 u_sunCos;
out vec4 o_color;
const float kPi = 3.14159265;
void main() {
    vec3 d = normalize(v_direction);
    float up = max(d.y, 0.0);
    vec3 sky;
    if (u_textured) {
        // Wrapped round the dome: the file's top row overhead, its bottom row at the horizon.
        vec2 uv = vec2(atan(d.x, d.z) / (2.0 * kPi), clamp(1.0 - asin(up) / (0.5 * kPi), 0.01, 0.99));
        sky = textureLod(u_texture, uv, 0.0).rgb;
    } else {
        sky = mix(u_horizon, u_zenith, pow(up, 0.6));
    }
    float s = max(dot(d, u_sunDirection), 0.0);
    sky = mix(sky, vec3(1.0, 0.99, 0.95), smoothstep(u_sunCos.x, u_sunCos.y, s));
    sky += u_sunColor * (0.2 * pow(s, 24.0) + 0.35 * pow(s, 400.0));
    // The haze of the horizon is the fog's colour, which the far ground fades into.
    sky = mix(sky, u_fogged, 1.0 - smoothstep(0.0, 0.14, d.y));
    o_color = vec4(sky, 1.0);
}
)";

// How far behind the shadowed region (towards the sun) casters still count, metres: a crane or a
// roof high above the region shadows it.
constexpr float kCasterReach = 80;

// The first three entries of a row. For a view matrix these are the camera's axes in world space:
// row 0 right, row 1 up, row 2 backwards, which is why callers negate row 2 to get forward.
Vec3 rowOf(const Mat4& m, int row) { return {m.at(row, 0), m.at(row, 1), m.at(row, 2)}; }
// For a model matrix, columns 0 to 2 are the item's own axes in world space, their lengths being
// its scale, and column 3 is its position.
Vec3 columnOf(const Mat4& m, int column) { return {m.at(0, column), m.at(1, column), m.at(2, column)}; }

// The sun's orthographic view of a sphere round the part of the view frustum nearer than
// kShadowDistance: a sphere, so that turning does not change its size, with its centre snapped to
// whole texels, so that walking does not make shadow edges crawl. `texel` gets a texel's size.
Mat4 shadowMatrixFor(const DrawList& list, float& texel) {
    // A perspective projection holds 1 / tan(half the field of view) on its diagonal, so the
    // inverses are the half width and half height of the view at distance 1. `spread` is then the
    // squared distance of a view corner from the axis at distance 1.
    const float reach = SceneRenderer::kShadowDistance;
    const float tanX = 1 / list.projection.at(0, 0), tanY = 1 / list.projection.at(1, 1);
    const float spread = tanX * tanX + tanY * tanY;
    // The centre sits on the view axis at equal distance from the eye and the far corners: a² =
    // (reach - a)² + reach² * spread gives a = reach * (1 + spread) / 2. Wide views would push it
    // past the far end, where a centre at `reach` gives a smaller sphere, hence the min.
    const float along = std::min(reach * (1 + spread) / 2, reach);
    // The larger of the distances to the eye and to the far corners, rounded up to whole metres.
    // With tanX 0.8 and tanY 0.45, spread is 0.8425, along 46.06 and both distances 46.06, so the
    // radius is 47. With both tangents 1, along is capped at 50 and the corners, 70.7 away,
    // decide: 71.
    const float radius = std::ceil(std::max(along, std::sqrt((reach - along) * (reach - along) + reach * reach * spread)));
    const Vec3 forward = -rowOf(list.view, 2);
    const Vec3 centre = list.eye + forward * along;

    // The light's own axes depend on its direction alone, not on the camera; the snapping below
    // needs that, since a basis turning with the view would move the texel grid. lightDirection
    // has to be of unit length, or `up` and the depth row come out scaled.
    const Vec3 dir = list.lightDirection;
    // World up serves as the reference unless the sun is almost overhead; there the cross product
    // would shrink towards zero and `right` would be unstable, so Z takes over.
    const Vec3 reference = std::fabs(dir.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    const Vec3 right = normalized(cross(reference, dir));
    const Vec3 up = cross(dir, right);
    // The square is 2 * radius wide: a radius of 47 gives 94 / 2048, about 0.046 m a texel.
    texel = 2 * radius / static_cast<float>(SceneRenderer::kShadowMapSize);
    // Rounds the centre down to the texel grid in light space. With a texel of 0.05, a centre at
    // 1.23 becomes 24 * 0.05 = 1.20 and stays there until it reaches 1.25, so a still object keeps
    // falling on the same texels while the eye moves.
    const float x = std::floor(dot(right, centre) / texel) * texel;
    const float y = std::floor(dot(up, centre) / texel) * texel;
    // Depth runs along the light, so the near end is the one towards the sun, and only that end is
    // stretched by kCasterReach. It is not snapped, as it does not move the shadow's edges
    // sideways. For a radius of 47 the range is 94 + 80 = 174 m and `half` is 87.
    const float nearest = dot(dir, centre) - radius - kCasterReach, farthest = dot(dir, centre) + radius;
    const float middle = (nearest + farthest) / 2, half = (farthest - nearest) / 2;

    // Only the top three rows are filled in; the last one is what a default Mat4 holds and has to
    // be 0 0 0 1, as an orthographic view has no perspective divide.
    Mat4 m;
    // Each row gives (dot(axis, p) - middle) / half size, which takes the box to -1..1: `nearest`
    // becomes -1 and `farthest` 1. The vertex shader's * 0.5 + 0.5 then turns that into texture
    // coordinates and depth.
    const Vec3 rows[3] = {right / radius, up / radius, dir / half};
    const float offsets[3] = {-x / radius, -y / radius, -middle / half};
    for (int row = 0; row < 3; ++row) {
        m.at(row, 0) = rows[row].x, m.at(row, 1) = rows[row].y, m.at(row, 2) = rows[row].z;
        m.at(row, 3) = offsets[row];
    }
    return m;
}

// Whether an item can fall in the shadow map's square (its bounding sphere against the square).
bool insideShadowSquare(const Mat4& shadowMatrix, const DrawItem& item) {
    // The length of the three scales together is the farthest a corner of the shape's box can be
    // from its origin, however the item is turned. Rows 0 and 1 of the shadow matrix are both unit
    // vectors over the radius, so the length of row 0 converts metres to map units for x and y
    // alike: scales of 2, 2, 2 reach 3.46 m, or 0.074 with a radius of 47.
    const Vec3 scale{length(columnOf(item.model, 0)), length(columnOf(item.model, 1)),
                     length(columnOf(item.model, 2))};
    const Vec3 at = shadowMatrix.transformPoint(columnOf(item.model, 3));
    // Every shape lies within one unit of its origin along each of its axes.
    const float reach = length(scale) * length(rowOf(shadowMatrix, 0));
    // Errs towards keeping an item: a sphere that only touches the square counts. Depth is not
    // tested here; what lies outside the depth range is clipped by GL.
    return std::fabs(at.x) <= 1 + reach && std::fabs(at.y) <= 1 + reach;
}

}  // namespace

// Plain new, since the constructor is private and make_unique could not reach it. On failure the
// unique_ptr runs the destructor on a half-built renderer; that works because names not yet made
// are 0, which GL's delete calls ignore. `textures` is held by reference and has to outlive the
// renderer.
std::unique_ptr<SceneRenderer> SceneRenderer::create(TextureCache& textures, std::string& error) {
    std::unique_ptr<SceneRenderer> renderer(new SceneRenderer(textures));
    if (!renderer->buildPrograms(error) || !renderer->createShadowMap(error)) return nullptr;
    renderer->uploadMeshes();
    return renderer;
}

// Stops at the first program that fails, leaving its reason in `error`. The uniform locations are
// looked up once here, so the draw calls need no lookup by name.
bool SceneRenderer::buildPrograms(std::string& error) {
    if (!m_program.build(kVertexShader, kFragmentShader, error) ||
        !m_depthProgram.build(kDepthVertexShader, kDepthFragmentShader, error) ||
        !m_skyProgram.build(kSkyVertexShader, kSkyFragmentShader, error))
        return false;
    const GlProgram& p = m_program;
    // Filled by position: the order has to match the fields of m_u in the header exactly. They are
    // all ints, so a swapped pair would compile and send values to the wrong uniforms. The same
    // goes for m_depthU and m_skyU.
    m_u = {p.uniform("u_model"),        p.uniform("u_viewProjection"), p.uniform("u_normalMatrix"),
           p.uniform("u_tiling"),       p.uniform("u_color"),          p.uniform("u_texture"),
           p.uniform("u_unlit"),        p.uniform("u_lightDirection"), p.uniform("u_lightColor"),
           p.uniform("u_ambient"),      p.uniform("u_eye"),            p.uniform("u_fog"),
           p.uniform("u_fogColor"),     p.uniform("u_fogRange"),       p.uniform("u_cutout"),
           p.uniform("u_textured"),     p.uniform("u_tileSize"),       p.uniform("u_shadows"),
           p.uniform("u_shadowMatrix"), p.uniform("u_shadowMap"),      p.uniform("u_normalOffset"),
           p.uniform("u_shadowFade")};
    m_depthU = {m_depthProgram.uniform("u_model"), m_depthProgram.uniform("u_lightMatrix")};
    const GlProgram& sky = m_skyProgram;
    m_skyU = {sky.uniform("u_right"),        sky.uniform("u_up"),       sky.uniform("u_forward"),
              sky.uniform("u_horizon"),      sky.uniform("u_zenith"),   sky.uniform("u_fogged"),
              sky.uniform("u_textured"),     sky.uniform("u_texture"),  sky.uniform("u_sunDirection"),
              sky.uniform("u_sunColor"),     sky.uniform("u_sunCos")};
    return true;
}

// Makes a depth texture and a framebuffer that renders into it, and reports whether the driver
// accepts the pair. Framebuffer 0 is bound again on success and failure alike.
bool SceneRenderer::createShadowMap(std::string& error) {
    glGenTextures(1, &m_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // Null data only reserves the storage; drawShadowMap() clears it before each use.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Filtered comparisons: each lookup gives the lit share of the 2x2 texels around it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Makes a lookup through sampler2DShadow return the comparison's result instead of the depth:
    // 1 where the reference is no farther than the stored depth, so lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Outside the map is lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // The border holds the farthest depth, 1, so every comparison there passes.
    const float far[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &m_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
    // With no colour attachment, there is no colour buffer to draw to or read from. This setting
    // belongs to the bound framebuffer, so the window's own is not affected.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The core profile refuses to draw without a vertex array bound, even when the vertex shader
    // reads no attributes, as for the sky.
    glGenVertexArrays(1, &m_emptyVao);
    if (!complete) error = "the shadow map's framebuffer is not complete";
    return complete;
}

// Needs the GL context that made these objects to be current still.
SceneRenderer::~SceneRenderer() {
    for (auto* meshes : {&m_meshes, &m_casterMeshes})
        for (Mesh& mesh : *meshes) {
            glDeleteVertexArrays(1, &mesh.vao);
            glDeleteBuffers(1, &mesh.vbo);
            glDeleteBuffers(1, &mesh.ibo);
        }
    glDeleteVertexArrays(1, &m_emptyVao);
    glDeleteFramebuffers(1, &m_shadowFramebuffer);
    glDeleteTextures(1, &m_shadowTexture);
}

// Shapes are stored at the index of their enum value, which drawItem() and drawShadowMap() use to
// find them, so the values have to run from 0 to kPrimitiveShapeCount - 1 without gaps.
void SceneRenderer::uploadMeshes() {
    for (int shape = 0; shape < kPrimitiveShapeCount; ++shape) {
        const auto kind = static_cast<PrimitiveShape>(shape);
        uploadMesh(buildPrimitive(kind), m_meshes[static_cast<std::size_t>(shape)]);
        uploadMesh(buildPrimitive(kind, MeshDetail::Coarse), m_casterMeshes[static_cast<std::size_t>(shape)]);
    }
    // Unbound so that a later element buffer binding cannot end up in the last mesh's vertex
    // array.
    glBindVertexArray(0);
}

// The vertex array records the element buffer and, for each attribute, the array buffer bound when
// its pointer is set. That is why it is bound first and why drawing later needs only the vao.
// Attributes 0, 1 and 2 have to match the layout locations in the shaders; the depth shader reads
// only 0.
void SceneRenderer::uploadMesh(const MeshData& data, Mesh& mesh) {
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Kept because glDrawElements needs the count; the indices are 32 bits wide, matching the
    // GL_UNSIGNED_INT of the draw calls.
    mesh.indexCount = static_cast<int>(data.indices.size());
}

// Expects m_program in use and texture unit 0 active, with the frame's uniforms set; draw() sees
// to that. It sets each per-item uniform every time, so nothing carries over from the item before.
void SceneRenderer::drawItem(const DrawItem& item) {
    Mat4 normal = item.model.normalMatrix();
    // The upper 3x3 part, listed column by column as GL expects when not asked to transpose.
    // Normals need this matrix of their own because an uneven scale would tilt them off their
    // surface; the shader normalizes the result.
    const float normal3[9] = {normal.at(0, 0), normal.at(1, 0), normal.at(2, 0),
                              normal.at(0, 1), normal.at(1, 1), normal.at(2, 1),
                              normal.at(0, 2), normal.at(1, 2), normal.at(2, 2)};
    glUniformMatrix4fv(m_u.model, 1, GL_FALSE, item.model.data());
    glUniformMatrix3fv(m_u.normalMatrix, 1, GL_FALSE, normal3);
    glUniform1f(m_u.tiling, item.tiling);
    glUniform1f(m_u.tileSize, item.tileSize);
    glUniform4f(m_u.color, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1i(m_u.unlit, item.unlit ? 1 : 0);
    // The cache's white texture stands for no texture: the shader then skips the fetch and uses
    // the colour alone.
    const unsigned texture = m_textures.bySpriteName(item.texture);
    glUniform1i(m_u.textured, texture != m_textures.white() ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const Mesh& mesh = m_meshes[static_cast<std::size_t>(item.mesh)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Has to run before draw() sets up the main pass, since it changes the framebuffer, the viewport,
// the program and culling. The framebuffer and viewport are put back here; draw() sets the rest.
void SceneRenderer::drawShadowMap(const DrawList& list, int width, int height) {
    float texel = 0;
    m_shadowMatrix = shadowMatrixFor(list, texel);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // The depth mask governs glClear as well: with it off, the last frame's depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides: thin walls and single-sided planes cast too. The slope term keeps faces the sun
    // grazes from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 4.0f);
    m_depthProgram.use();
    glUniformMatrix4fv(m_depthU.lightMatrix, 1, GL_FALSE, m_shadowMatrix.data());
    for (const DrawItem& item : list.opaque) {
        // Unlit items cast no shadow, and see-through ones do not either, as only the opaque list
        // is walked.
        if (item.unlit || !insideShadowSquare(m_shadowMatrix, item)) continue;
        glUniformMatrix4fv(m_depthU.model, 1, GL_FALSE, item.model.data());
        const Mesh& mesh = m_casterMeshes[static_cast<std::size_t>(item.mesh)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the framebuffer draw() found bound, which need not be the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, m_targetFramebuffer);
    glViewport(0, 0, width, height);

    // Uniforms stay with their program, so these still hold when draw() selects it again. The fade
    // runs from 40 to 50 m, and the offset grows with the texel size: 0.046 m texels give about
    // 0.07 m.
    m_program.use();
    glUniformMatrix4fv(m_u.shadowMatrix, 1, GL_FALSE, m_shadowMatrix.data());
    glUniform1f(m_u.normalOffset, 1.5f * texel);
    glUniform2f(m_u.shadowFade, kShadowDistance * 0.8f, kShadowDistance);
}

void SceneRenderer::drawSky(const DrawList& list) {
    // The triangle's depth is exactly 1, the cleared value, so GL_LESS would reject it everywhere.
    // Culling goes off because the triangle runs anticlockwise on screen, which draw() has set as
    // the back side.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    m_skyProgram.use();
    // With right and up scaled to the half size of the view at distance 1, the corner values of -1
    // and 1 at the screen's edges give the directions of the edge pixels.
    const float tanX = 1 / list.projection.at(0, 0), tanY = 1 / list.projection.at(1, 1);
    const Vec3 right = rowOf(list.view, 0) * tanX, up = rowOf(list.view, 1) * tanY, forward = -rowOf(list.view, 2);
    glUniform3f(m_skyU.right, right.x, right.y, right.z);
    glUniform3f(m_skyU.up, up.x, up.y, up.z);
    glUniform3f(m_skyU.forward, forward.x, forward.y, forward.z);
    glUniform3f(m_skyU.horizon, list.sky.r, list.sky.g, list.sky.b);
    glUniform3f(m_skyU.zenith, list.zenith.r, list.zenith.g, list.zenith.b);
    // The same choice as the clear colour in draw(), so the haze and the fogged ground meet in one
    // colour.
    const Rgba fogged = list.fog ? list.fogColor : list.sky;
    glUniform3f(m_skyU.fogged, fogged.r, fogged.g, fogged.b);
    const unsigned texture = list.skyTexture.empty() ? m_textures.white() : m_textures.bySpriteName(list.skyTexture);
    glUniform1i(m_skyU.textured, texture != m_textures.white() ? 1 : 0);
    glUniform1i(m_skyU.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const Vec3 sun = -list.lightDirection;
    glUniform3f(m_skyU.sunDirection, sun.x, sun.y, sun.z);
    // A size of zero or less switches off the glow as well as the disc.
    const float glow = list.sunSize > 0 ? 1.0f : 0.0f;
    glUniform3f(m_skyU.sunColor, list.lightColor.r * glow, list.lightColor.g * glow, list.lightColor.b * glow);
    // The size is in degrees and acts as the disc's radius: with 5, the disc is full within 4
    // degrees of the sun's centre and fades out at 5, as cosines 0.9976 and 0.9962.
    const float radians = list.sunSize * 3.14159265f / 180;
    // No disc: a cosine no direction reaches.
    glUniform2f(m_skyU.sunCos, list.sunSize > 0 ? std::cos(radians) : 2.0f,
                list.sunSize > 0 ? std::cos(radians * 0.8f) : 3.0f);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // The see-through items and the next frame build on this state.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// The frame's order matters: the shadow map is read by the opaque items, the sky fills what they
// leave open, and see-through items blend over both. Neither list is sorted here, so the
// see-through items have to come in the order they should be blended.
void SceneRenderer::draw(const DrawList& list, int width, int height) {
    // Asked for every frame, because drawShadowMap() binds its own framebuffer and has to find its
    // way back.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    m_targetFramebuffer = static_cast<unsigned>(target);
    glViewport(0, 0, width, height);
    const Rgba clear = list.fog ? list.fogColor : list.sky;
    glClearColor(clear.r, clear.g, clear.b, 1);
    // glClear leaves the depth buffer alone while the depth mask is off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera there is nothing to project with, so the frame is just the background
    // colour.
    if (!list.hasCamera) return;

    // Both the renderer's switch and the scene's light have to ask for shadows. When off,
    // u_shadows keeps the shader from reading a map that was not drawn this frame.
    const bool shadows = m_shadowsOn && list.shadows;
    if (shadows) drawShadowMap(list, width, height);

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
    glUniform1i(m_u.shadows, shadows ? 1 : 0);
    // The two samplers need different units even with shadows off: GL refuses to draw when a
    // sampler2D and a sampler2DShadow point at the same one, and both start at 0.
    glUniform1i(m_u.texture, 0);
    glUniform1i(m_u.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // drawItem() binds to whichever unit is active, so unit 0 has to be selected again or it would
    // replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    glUniform1i(m_u.cutout, 1);
    for (const DrawItem& item : list.opaque) drawItem(item);
    glUniform1i(m_u.cutout, 0);

    drawSky(list);

    // drawSky() left its own program in use; the uniforms set above are still in this one.
    m_program.use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through items are still tested against the opaque depths but write none, so one does not
    // hide another drawn after it.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : list.transparent) drawItem(item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace zandor
