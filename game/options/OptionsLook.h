#pragma once

#include <string_view>

#include "game/localisation/MarketText.h"
#include "game/options/OptionTable.h"
#include "platform/input/Vec2.h"
#include "platform/ui/Color.h"
#include "platform/ui/Text.h"

namespace zandor {

class Image;
class RectLayout;
class SceneObject;
class World;

// What the options screens share: the language they are written in and the few shapes they are
// built of, made in code under the screen's own object.

// The colours every options screen uses: a control's face, a filled part (a slider's bar, the
// page shown) and a value read out.
inline constexpr Color kOptionsControl{0.25f, 0.25f, 0.25f, 1};
inline constexpr Color kOptionsFill{0.15f, 0.45f, 0.2f, 1};
inline constexpr Color kOptionsValue{1, 0.8f, 0.2f, 1};

// The text in the screens' language; the English one where no Chinese is given.
std::string_view pick(const OptionText& text, bool chinese);

// Gives `object` a rect (its own, or a new one) with these anchors, position, size and pivot.
RectLayout& placeRect(SceneObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size,
                      Vec2 pivot = {0.5f, 0.5f});
Image& addBackdrop(SceneObject& object, Color color);
// A child "Label" filling `parent`, taking no touches.
Text& addLabel(World& world, SceneObject& parent, int fontSize, TextAlignment alignment, Color color = Color::white());

}  // namespace zandor
