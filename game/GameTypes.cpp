#include "game/GameTypes.h"

#include "platform/core/Reflection.h"

namespace zandor {

void registerGameTypes(TypeRegistry&) {}

}  // namespace zandor
