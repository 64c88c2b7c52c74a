#include "game/GameTypes.h"

#include "game/player/PlayerTypes.h"
#include "game/progression/ProgressionTypes.h"

namespace zandor {

void registerGameTypes(TypeRegistry& registry) {
    registerProgressionTypes(registry);
    registerPlayerTypes(registry);
}

}  // namespace zandor
