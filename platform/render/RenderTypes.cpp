#include "platform/render/RenderTypes.h"

#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/Effect.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace zandor {

void registerRenderTypes(TypeRegistry& registry) {
    registry.registerComponent<Camera>("Camera");
    registry.registerComponent<MeshRenderer>("MeshRenderer");
    registry.registerComponent<Light>("Light");
    registry.registerComponent<Model>("Model");
    registry.registerComponent<Effect>("Effect");
}

}  // namespace zandor
