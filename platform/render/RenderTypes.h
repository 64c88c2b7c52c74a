#pragma once

namespace zandor {

class TypeRegistry;

// The render model's component types by content name: Camera, MeshRenderer, Light, Model, Effect.
void registerRenderTypes(TypeRegistry& registry);

}  // namespace zandor
