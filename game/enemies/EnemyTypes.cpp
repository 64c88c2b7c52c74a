#include "game/enemies/EnemyTypes.h"

#include "game/enemies/Damage.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristDead.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerEnemyTypes(TypeRegistry& registry) {
    registry.registerComponent<TerroristAI>();
    registry.registerComponent<Damage>();
    registry.registerComponent<TerroristDead>();
}

}  // namespace zandor
