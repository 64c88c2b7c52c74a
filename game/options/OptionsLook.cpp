/*
 * Chooses a text's language and builds the rects, coloured images and labels that options screens
 * are made of.
 */
#include "game/options/OptionsLook.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"

namespace zandor {

std::string_view pick(const OptionText& text, bool chinese) {
    return chinese && !text.chinese.empty() ? text.chinese : text.english;
}

RectLayout& placeRect(SceneObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size, Vec2 pivot) {
    RectLayout* layout = object.getComponent<RectLayout>();
    if (!layout) layout = &object.addComponent<RectLayout>();
    layout->setAnchors(anchorMin, anchorMax);
    layout->setPivot(pivot);
    layout->setAnchoredPosition(position);
    layout->setSizeDelta(size);
    return *layout;
}

// Adds an Image without looking for one, so a caller whose object may already have one checks
// first.
Image& addBackdrop(SceneObject& object, Color color) {
    Image& image = object.addComponent<Image>();
    image.color = color;
    return image;
}

Text& addLabel(World& world, SceneObject& parent, int fontSize, TextAlignment alignment, Color color) {
    SceneObject& object = world.createObject("Label", &parent);
    // Corner anchors with no size of its own make the label follow its parent.
    placeRect(object, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Text& text = object.addComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.color = color;
    // The label covers its parent, and a click there must reach the parent's button.
    text.setTakesPointer(false);
    return text;
}

}  // namespace zandor
