/*
 * Passes one type registry by reference through the subsystems' registration functions in turn,
 * progression first and options last, so a single call gathers all their types in the same
 * registry.
 */
#include "game/GameTypes.h"

#include "game/ads/AdTypes.h"
#include "game/classic/ClassicTypes.h"
#include "game/cutscene/CutSceneTypes.h"
#include "game/enemies/EnemyTypes.h"
#include "game/localisation/LocalisationTypes.h"
#include "game/menus/MenuTypes.h"
#include "game/motion/MotionTypes.h"
#include "game/options/OptionsTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/progression/ProgressionTypes.h"
#include "game/store/StoreTypes.h"

namespace zandor {

// Nothing is discovered automatically: a new subsystem needs its header included above and its
// call added here, or this function leaves its types out.
void registerGameTypes(TypeRegistry& registry) {
    registerProgressionTypes(registry);
    registerPlayerTypes(registry);
    registerEnemyTypes(registry);
    registerAdTypes(registry);
    registerMenuTypes(registry);
    registerStoreTypes(registry);
    registerLocalisationTypes(registry);
    registerCutSceneTypes(registry);
    registerMotionTypes(registry);
    registerClassicTypes(registry);
    registerOptionsTypes(registry);
}

}  // namespace zandor
