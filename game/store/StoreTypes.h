#pragma once

namespace zandor {

class TypeRegistry;

// Store and economy: the weapon store and the rewarded-video reward.
void registerStoreTypes(TypeRegistry& registry);

}  // namespace zandor
