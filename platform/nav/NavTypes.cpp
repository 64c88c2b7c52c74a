/*
 * Hands NavAgent and LevelNavigation to the caller's registry as component types and keeps no
 * state of its own.
 */
#include "platform/nav/NavTypes.h"

#include "platform/core/Reflection.h"
#include "platform/nav/LevelNavigation.h"
#include "platform/nav/NavAgent.h"

namespace zandor {

void registerNavTypes(TypeRegistry& registry) {
    registry.registerComponent<NavAgent>();
    registry.registerComponent<LevelNavigation>();
}

}  // namespace zandor
