#pragma once

namespace zandor {

class TypeRegistry;

// Registers the touch-controls kit's components: VirtualJoystick, TouchPad, TouchControls.
void registerTouchKitTypes(TypeRegistry& registry);

}  // namespace zandor
