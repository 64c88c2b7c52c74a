#pragma once

namespace zandor {

class Image;
class Painter2D;
class RawImage;
class Text;
class TextRenderer;
class TextureCache;
class UiEvents;
struct UiElement;

// Draws the UI of platform/ui as the event system lays it out, back to front: images (plain,
// filled by amount along an axis or as a pie, with the sprite a button's transition swaps in),
// raw images, texts in their fonts scaled with their canvas, each in its colour times the tint of
// its button's transition and faded by the canvas groups above it.
class UiRenderer {
public:
    UiRenderer(Painter2D& painter, TextRenderer& text, TextureCache& textures)
        : m_painter(painter), m_text(text), m_textures(textures) {}

    void draw(UiEvents& ui);

private:
    void drawImage(const UiElement& element, const Image& image);
    void drawRawImage(const UiElement& element, const RawImage& raw);
    void drawText(const UiElement& element, const Text& text, float canvasScale);

    Painter2D& m_painter;
    TextRenderer& m_text;
    TextureCache& m_textures;
};

}  // namespace zandor
