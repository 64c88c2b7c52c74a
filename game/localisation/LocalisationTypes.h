#pragma once

namespace zandor {

class TypeRegistry;

// Localisation: the language manager and the components that translate or show by language.
void registerLocalisationTypes(TypeRegistry& registry);

}  // namespace zandor
