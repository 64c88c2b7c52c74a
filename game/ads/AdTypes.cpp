#include "game/ads/AdTypes.h"

#include "game/ads/ADManager.h"

namespace zandor {

void registerAdTypes(TypeRegistry& registry) { registry.registerComponent<ADManager>(); }

}  // namespace zandor
