/*
 * Adds the store screen and the rewarded-video components to the caller's registry, with one
 * explicit call per class.
 */
#include "game/store/StoreTypes.h"

#include "game/store/RewardedVideoCalling.h"
#include "game/store/StoreUIManager.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerStoreTypes(TypeRegistry& registry) {
    registry.registerComponent<StoreUIManager>();
    registry.registerComponent<RewardedVideoCalling>();
    registry.registerComponent<VideoTasks>();
}

}  // namespace zandor
