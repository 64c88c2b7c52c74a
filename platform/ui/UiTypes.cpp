/*
 * Makes nine UI component classes known to the given type registry, with one registerComponent
 * call for each class. A new UI component needs its own include and its own call here before this
 * function registers it as well.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerBindings.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace zandor {

void registerUiTypes(TypeRegistry& registry) {
    registry.registerComponent<Canvas>();
    registry.registerComponent<RectLayout>();
    registry.registerComponent<CanvasGroup>();
    registry.registerComponent<Text>();
    registry.registerComponent<Image>();
    registry.registerComponent<RawImage>();
    registry.registerComponent<Button>();
    registry.registerComponent<Slider>();
    registry.registerComponent<PointerBindings>();
}

}  // namespace zandor
