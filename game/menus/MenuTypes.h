#pragma once

namespace zandor {

class TypeRegistry;

// Menus and scene flow: sound and settings, the main menu, the loading screens.
void registerMenuTypes(TypeRegistry& registry);

}  // namespace zandor
