#pragma once

namespace zandor {

class TypeRegistry;

// Registers the player's components: the touch input, the look drag and the weapon loadout.
void registerPlayerTypes(TypeRegistry& registry);

}  // namespace zandor
