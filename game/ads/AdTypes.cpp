/*
 * Registers the eight component types of the ad subsystem. A new ad component needs its own line
 * here besides its include; YszcScripte has no include of its own because it is declared in
 * MoreScript.h.
 */
#include "game/ads/AdTypes.h"

#include "game/ads/ADGGType.h"
#include "game/ads/ADManager.h"
#include "game/ads/InertEnable.h"
#include "game/ads/MoreScript.h"
#include "game/ads/Native_Selfad.h"
#include "game/ads/ZunaScript.h"

namespace zandor {

void registerAdTypes(TypeRegistry& registry) {
    registry.registerComponent<ADManager>();
    registry.registerComponent<ADGGType>();
    registry.registerComponent<InertEnable>();
    registry.registerComponent<MoreScript>();
    registry.registerComponent<YszcScripte>();
    registry.registerComponent<ZunaScript>();
    registry.registerComponent<Native_Selfad>();
    registry.registerComponent<ImageDownloadHelper>();
}

}  // namespace zandor
