#pragma once

#include "app/desktop/GlProgram.h"
#include "platform/render/Matrix.h"
#include "platform/render/PrimitiveMesh.h"

#include <array>
#include <memory>
#include <string>

namespace zandor {

struct DrawList;
struct DrawItem;
class TextureCache;

// Draws a frame's draw list with GL: the shadow map of the sun, the opaque items lit by the sun
// with ambient light, the sky behind them, then the see-through ones blended far to near, all
// fogged by distance when the camera asks for it. One draw call per item: our scenes hold hundreds
// of items, not thousands.
class SceneRenderer {
public:
    // The shadow map's side in texels, and how far from the eye shadows are drawn (metres).
    static constexpr int kShadowMapSize = 2048;
    static constexpr float kShadowDistance = 50;

    // Nullptr with the reason in `error` when the shaders or the shadow map do not build.
    static std::unique_ptr<SceneRenderer> create(TextureCache& textures, std::string& error);
    ~SceneRenderer();

    // Draws into the current framebuffer, a viewport of that many pixels.
    void draw(const DrawList& list, int width, int height);

    // Sun shadows, for lights that cast them; on unless switched off.
    void setShadows(bool on) { m_shadowsOn = on; }
    bool shadows() const { return m_shadowsOn; }

private:
    explicit SceneRenderer(TextureCache& textures) : m_textures(textures) {}
    bool buildPrograms(std::string& error);
    void uploadMeshes();
    struct Mesh;
    static void uploadMesh(const MeshData& data, Mesh& mesh);
    bool createShadowMap(std::string& error);
    void drawShadowMap(const DrawList& list, int width, int height);
    void drawSky(const DrawList& list);
    void drawItem(const DrawItem& item);

    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };

    TextureCache& m_textures;
    GlProgram m_program, m_depthProgram, m_skyProgram;
    std::array<Mesh, kPrimitiveShapeCount> m_meshes{};
    std::array<Mesh, kPrimitiveShapeCount> m_casterMeshes{};  // coarse: only their outline counts
    unsigned m_emptyVao = 0;  // the sky's triangle is made in its vertex shader
    unsigned m_shadowTexture = 0, m_shadowFramebuffer = 0;
    unsigned m_targetFramebuffer = 0;  // the one draw() was asked to draw into
    bool m_shadowsOn = true;
    Mat4 m_shadowMatrix;  // world to the shadow map's clip space
    struct {
        int model, viewProjection, normalMatrix, tiling, color, texture, unlit, lightDirection, lightColor,
            ambient, eye, fog, fogColor, fogRange, cutout, textured, tileSize, shadows, shadowMatrix,
            shadowMap, normalOffset, shadowFade;
    } m_u{};
    struct {
        int model, lightMatrix;
    } m_depthU{};
    struct {
        int right, up, forward, horizon, zenith, fogged, textured, texture, sunDirection, sunColor, sunCos;
    } m_skyU{};
};

}  // namespace zandor
