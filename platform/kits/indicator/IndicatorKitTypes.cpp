/*
 * Hands IndicatorManager to the registry as a template argument, which is why the component's own
 * header is included here.
 */
#include "platform/kits/indicator/IndicatorKitTypes.h"

#include "platform/core/Reflection.h"
#include "platform/kits/indicator/IndicatorManager.h"

namespace zandor {

void registerIndicatorKitTypes(TypeRegistry& registry) { registry.registerComponent<IndicatorManager>(); }

}  // namespace zandor
