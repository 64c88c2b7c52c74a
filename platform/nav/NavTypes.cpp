#include "platform/nav/NavTypes.h"

#include "platform/core/Reflection.h"
#include "platform/nav/NavAgent.h"

namespace zandor {

void registerNavTypes(TypeRegistry& registry) { registry.registerComponent<NavAgent>(); }

}  // namespace zandor
