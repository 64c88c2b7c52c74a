#pragma once

namespace zandor {

class TypeRegistry;

// Progression and level play: the catalogue, the game manager, the level play controller.
void registerProgressionTypes(TypeRegistry& registry);

}  // namespace zandor
