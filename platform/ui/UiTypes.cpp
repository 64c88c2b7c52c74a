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
    registry.registerComponent<Canvas>("Canvas");
    registry.registerComponent<RectLayout>("RectLayout");
    registry.registerComponent<CanvasGroup>("CanvasGroup");
    registry.registerComponent<Text>("Text");
    registry.registerComponent<Image>("Image");
    registry.registerComponent<RawImage>("RawImage");
    registry.registerComponent<Button>("Button");
    registry.registerComponent<Slider>("Slider");
    registry.registerComponent<PointerBindings>("PointerBindings");
}

}  // namespace zandor
