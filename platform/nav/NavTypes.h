#pragma once

namespace zandor {

class TypeRegistry;

// Registers the navigation components by the names scene files use.
void registerNavTypes(TypeRegistry& registry);

}  // namespace zandor
