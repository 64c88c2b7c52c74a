/*
 * Hands the language manager and the five components that translate or toggle scene objects to the
 * type registry, so that one call makes the whole localisation set known to it.
 */
#include "game/localisation/LocalisationTypes.h"

#include "game/localisation/LanguageManager.h"
#include "game/localisation/TranslatingComponents.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerLocalisationTypes(TypeRegistry& registry) {
    registry.registerComponent<LanguageManager>();
    registry.registerComponent<TranslateObject>();
    registry.registerComponent<TranslateObject_enable>();
    registry.registerComponent<ItemTransalte>();
    registry.registerComponent<Chinese_show>();
    registry.registerComponent<guoneishow>();
}

}  // namespace zandor
