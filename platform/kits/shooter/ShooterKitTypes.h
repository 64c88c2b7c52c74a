#pragma once

namespace zandor {

class TypeRegistry;

// Registers the shooter kit's components by the names scene files use.
void registerShooterKitTypes(TypeRegistry& registry);

}  // namespace zandor
