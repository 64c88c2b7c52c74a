#pragma once

namespace zandor {

class TypeRegistry;

// Registers the enemies' components: the terrorist, its body-part relays, the dead body, the
// boarding runner, the detector and edge zones, the effect timer and the slow motion.
void registerEnemyTypes(TypeRegistry& registry);

}  // namespace zandor
