/*
 * Makes the kit's component types known to the given registry; a component added to the kit needs
 * its own line here.
 */
#include "platform/kits/touch/TouchKitTypes.h"

#include "platform/core/Reflection.h"
#include "platform/kits/touch/TouchControls.h"
#include "platform/kits/touch/TouchPad.h"
#include "platform/kits/touch/VirtualJoystick.h"

namespace zandor {

void registerTouchKitTypes(TypeRegistry& registry) {
    registry.registerComponent<VirtualJoystick>();
    registry.registerComponent<TouchPad>();
    registry.registerComponent<TouchControls>();
}

}  // namespace zandor
