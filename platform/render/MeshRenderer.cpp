/*
 * Registers the renderer's fields by name; the component does no work of its own per frame, as the
 * draw list reads its fields directly.
 */
#include "platform/render/MeshRenderer.h"

namespace zandor {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& type) {
    type.named("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("texture", &MeshRenderer::texture)
        .field("tiling", &MeshRenderer::tiling)
        .field("tileSize", &MeshRenderer::tileSize)
        .field("transparent", &MeshRenderer::transparent);
}

}  // namespace zandor
