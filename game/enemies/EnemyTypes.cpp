/*
 * Enters each enemy component type into the given registry, one call per type; it creates no enemy
 * and reads no scene, and a new component of this group needs its own line here.
 */
#include "game/enemies/EnemyTypes.h"

#include "game/enemies/Damage.h"
#include "game/enemies/NPCPlayerMove.h"
#include "game/enemies/TerroristAI.h"
#include "game/enemies/TerroristDead.h"
#include "game/enemies/Timers.h"
#include "game/enemies/TriggerZones.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerEnemyTypes(TypeRegistry& registry) {
    registry.registerComponent<TerroristAI>();
    registry.registerComponent<Damage>();
    registry.registerComponent<TerroristDead>();
    registry.registerComponent<NPCPlayerMove>();
    registry.registerComponent<PlayerDetector>();
    registry.registerComponent<EdgeClimbTriggerActivate>();
    registry.registerComponent<destroyedTimer>();
    registry.registerComponent<TimeManager>();
}

}  // namespace zandor
