#include "platform/nav/NavTypes.h"

#include "platform/core/Reflection.h"
#include "platform/nav/NavMeshAgent.h"

namespace zandor {

void registerNavTypes(TypeRegistry& registry) { registry.registerComponent<NavMeshAgent>("NavMeshAgent"); }

}  // namespace zandor
