#pragma once

namespace zandor {

class TypeRegistry;

// The input module's component types by content name. It has none of its own today: components
// read the Input service. The function exists so that every module registers the same way.
void registerInputTypes(TypeRegistry& registry);

}  // namespace zandor
