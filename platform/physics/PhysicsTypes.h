#pragma once

namespace zandor {

class TypeRegistry;

// Registers the physics components by the names scene files use.
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace zandor
