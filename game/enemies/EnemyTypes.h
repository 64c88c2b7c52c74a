#pragma once

namespace zandor {

class TypeRegistry;

// Registers the enemies' components: the terrorist, its body-part relays and the dead body.
void registerEnemyTypes(TypeRegistry& registry);

}  // namespace zandor
