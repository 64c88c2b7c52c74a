#pragma once

#include "app/desktop/GlProgram.h"
#include "platform/render/PrimitiveMesh.h"

#include <array>
#include <memory>
#include <string>

namespace zandor {

struct DrawList;
struct DrawItem;
class TextureCache;

// Draws a frame's draw list with GL: the sky colour, the opaque items lit by the sun with
// ambient light, then the see-through ones blended far to near, all fogged by distance when the
// camera asks for it. One draw call per item: our scenes hold hundreds of items, not thousands.
class SceneRenderer {
public:
    // Nullptr with the reason in `error` when the shaders do not build.
    static std::unique_ptr<SceneRenderer> create(TextureCache& textures, std::string& error);
    ~SceneRenderer();

    // Draws into the current framebuffer, a viewport of that many pixels.
    void draw(const DrawList& list, int width, int height);

private:
    explicit SceneRenderer(TextureCache& textures) : m_textures(textures) {}
    void uploadMeshes();
    void drawItem(const DrawItem& item);

    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };

    TextureCache& m_textures;
    GlProgram m_program;
    std::array<Mesh, kPrimitiveShapeCount> m_meshes{};
    struct {
        int model, viewProjection, normalMatrix, tiling, color, texture, unlit, lightDirection, lightColor,
            ambient, eye, fog, fogColor, fogRange, cutout, textured, tileSize;
    } m_u{};
};

}  // namespace zandor
