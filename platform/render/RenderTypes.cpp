/*
 * Registers the render component types with the registry the caller passes in; another component
 * type joins them through its own include and registerComponent line here.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Effect.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace zandor {

void registerRenderTypes(TypeRegistry& registry) {
    registry.registerComponent<Camera>();
    registry.registerComponent<MeshRenderer>();
    registry.registerComponent<Light>();
    registry.registerComponent<Model>();
    registry.registerComponent<Effect>();
}

}  // namespace zandor
