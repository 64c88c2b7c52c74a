#pragma once

namespace zandor {

class TypeRegistry;

// The player's settings: the options pages and what they apply.
void registerOptionsTypes(TypeRegistry& registry);

}  // namespace zandor
