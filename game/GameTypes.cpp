#include "game/GameTypes.h"

#include "game/progression/ProgressionTypes.h"

namespace zandor {

void registerGameTypes(TypeRegistry& registry) { registerProgressionTypes(registry); }

}  // namespace zandor
