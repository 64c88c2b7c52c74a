#pragma once

namespace zandor {

class TypeRegistry;

// Menus and scene flow: the loading screens and the scene wiring helpers.
void registerMenuTypes(TypeRegistry& registry);

}  // namespace zandor
