#include "game/options/OptionsTypes.h"

#include "game/options/OptionsPanel.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerOptionsTypes(TypeRegistry& registry) {
    registry.registerComponent<OptionsPanel>();
}

}  // namespace zandor
