#pragma once

namespace zandor {

class TypeRegistry;

// Registers the indicator kit's components: IndicatorManager.
void registerIndicatorKitTypes(TypeRegistry& registry);

}  // namespace zandor
