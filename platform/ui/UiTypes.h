#pragma once

namespace zandor {

class TypeRegistry;

// Registers the UI component types under their content names: Canvas, RectLayout, CanvasGroup,
// Text, Image, RawImage, Button, Slider, PointerBindings.
void registerUiTypes(TypeRegistry& registry);

}  // namespace zandor
