#pragma once

namespace zandor {

class TypeRegistry;

// The classic menu: the wizard of panels, its level grid, the coin shop, the gun and character
// choices, and the timed weapon respawner placed in levels.
void registerClassicTypes(TypeRegistry& registry);

}  // namespace zandor
