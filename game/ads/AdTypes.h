#pragma once

namespace zandor {

class TypeRegistry;

// The advertising bridge: the ad manager.
void registerAdTypes(TypeRegistry& registry);

}  // namespace zandor
