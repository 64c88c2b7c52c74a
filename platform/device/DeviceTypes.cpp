/*
 * Adds nothing to the registry, so calling it changes nothing.
 */
#include "platform/device/DeviceTypes.h"

#include "platform/core/Reflection.h"

namespace zandor {

void registerDeviceTypes(TypeRegistry& /*registry*/) {}

}  // namespace zandor
