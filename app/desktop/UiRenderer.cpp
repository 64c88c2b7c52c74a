#include "app/desktop/UiRenderer.h"

#include "app/desktop/Painter2D.h"
#include "app/desktop/TextRenderer.h"
#include "app/desktop/TextureCache.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

#include <algorithm>
#include <cmath>

namespace zandor {

namespace {

Rgba shade(const Graphic& graphic, float alpha) {
    Color c = graphic.color * graphic.tint();
    return {c.r, c.g, c.b, c.a * alpha};
}

// Texture coordinates of a sprite's rect; t = 0 is the texture's top row.
Painter2D::Quad spriteQuad(const UiRect& r, const Sprite* sprite) {
    Painter2D::Quad q{r.x, r.y, r.x + r.width, r.y + r.height, 0, 1, 1, 0};
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        const float w = static_cast<float>(sprite->texture->width),
                    h = static_cast<float>(sprite->texture->height);
        const PixelRect& p = sprite->rect;
        if (p.width > 0 && p.height > 0) {
            q.u0 = static_cast<float>(p.x) / w;
            q.u1 = static_cast<float>(p.x + p.width) / w;
            q.v1 = static_cast<float>(p.y) / h;
            q.v0 = static_cast<float>(p.y + p.height) / h;
        }
    }
    return q;
}

// The largest rect of the sprite's shape centred in the element's rect.
UiRect fitAspect(const UiRect& r, const Sprite& sprite) {
    float sw = static_cast<float>(sprite.rect.width > 0 ? sprite.rect.width : sprite.texture->width);
    float sh = static_cast<float>(sprite.rect.height > 0 ? sprite.rect.height : sprite.texture->height);
    if (sw <= 0 || sh <= 0 || r.empty()) return r;
    float scale = std::min(r.width / sw, r.height / sh);
    float w = sw * scale, h = sh * scale;
    return {r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
}

// Pixels per canvas unit of a text: the canvas's scale times the localScale of the element and
// of everything between it and the canvas (a button that grows under the finger grows its label).
float textScale(const UiElement& element, Vec2 screen) {
    if (!element.canvas) return 1;
    float scale = element.canvas->scaleFactor(screen);
    const SceneObject* canvasObject = &element.canvas->object();
    for (const SceneObject* o = element.object; o && o != canvasObject; o = o->parent())
        scale *= std::fabs(o->transform().localScale.y);
    return scale;
}

TextPlacement placementOf(TextAlignment alignment) {
    const int a = static_cast<int>(alignment);
    const float horizontal[] = {0, 0.5f, 1};
    const float vertical[] = {1, 0.5f, 0};  // upper, middle, lower rows of the enumeration
    return {horizontal[a % 3], vertical[a / 3], true};
}

}  // namespace

void UiRenderer::draw(UiEvents& ui) {
    const Vec2 screen = ui.screenSize();
    for (const UiElement& element : ui.drawList()) {
        if (!element.graphic || element.alpha <= 0 || element.rect.empty()) continue;
        if (auto* image = dynamic_cast<const Image*>(element.graphic))
            drawImage(element, *image);
        else if (auto* raw = dynamic_cast<const RawImage*>(element.graphic))
            drawRawImage(element, *raw);
        else if (auto* text = dynamic_cast<const Text*>(element.graphic))
            drawText(element, *text, textScale(element, screen));
    }
}

void UiRenderer::drawImage(const UiElement& element, const Image& image) {
    const Sprite* sprite = image.activeSprite().get();
    const unsigned texture = sprite ? m_textures.byTexture(sprite->texture) : m_textures.white();
    const Rgba color = shade(image, element.alpha);
    UiRect rect = element.rect;
    if (sprite && sprite->texture && image.preserveAspect) rect = fitAspect(rect, *sprite);
    Painter2D::Quad q = spriteQuad(rect, sprite);
    if (image.type != ImageType::Filled) {
        m_painter.image(texture, q, color);  // sliced and tiled sprites carry no borders here: drawn whole
        return;
    }
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    const int origin = std::clamp(image.fillOrigin, 0, 3);
    const bool cw = image.fillClockwise;
    switch (image.fillMethod) {
        case FillMethod::Horizontal: {
            // Origin 0 fills from the left edge, 1 from the right.
            float cut = q.x0 + (q.x1 - q.x0) * amount, ucut = q.u0 + (q.u1 - q.u0) * amount;
            if (origin % 2 == 0) {
                q.x1 = cut, q.u1 = ucut;
            } else {
                q.x0 = q.x1 - (q.x1 - q.x0) * amount, q.u0 = q.u1 - (q.u1 - q.u0) * amount;
            }
            m_painter.image(texture, q, color);
            return;
        }
        case FillMethod::Vertical: {
            // Origin 0 fills from the bottom edge, 1 from the top.
            if (origin % 2 == 0) {
                q.y1 = q.y0 + (q.y1 - q.y0) * amount, q.v1 = q.v0 + (q.v1 - q.v0) * amount;
            } else {
                q.y0 = q.y1 - (q.y1 - q.y0) * amount, q.v0 = q.v1 - (q.v1 - q.v0) * amount;
            }
            m_painter.image(texture, q, color);
            return;
        }
        case FillMethod::Radial90: {
            // Origins are the corners from the lower-left, clockwise; the hand turns about it.
            const float cx[] = {0, 0, 1, 1}, cy[] = {0, 1, 1, 0};
            float start = 0.25f * static_cast<float>(origin) + (cw ? 0 : 0.25f);
            m_painter.radial(texture, q, color, cx[origin], cy[origin], start, amount / 4, cw);
            return;
        }
        case FillMethod::Radial180: {
            // Origins are the edges bottom, left, top, right; the hand turns about its middle.
            const float cx[] = {0.5f, 0, 0.5f, 1}, cy[] = {0, 0.5f, 1, 0.5f};
            float start = 0.75f + 0.25f * static_cast<float>(origin) + (cw ? 0 : 0.5f);
            m_painter.radial(texture, q, color, cx[origin], cy[origin], start, amount / 2, cw);
            return;
        }
        case FillMethod::Radial360: {
            // Origins bottom, right, top, left: where the hand starts.
            const float start[] = {0.5f, 0.25f, 0, 0.75f};
            m_painter.radial(texture, q, color, 0.5f, 0.5f, start[origin], amount, cw);
            return;
        }
    }
}

void UiRenderer::drawRawImage(const UiElement& element, const RawImage& raw) {
    const unsigned texture = raw.texture ? m_textures.byTexture(raw.texture) : m_textures.white();
    const UiRect& r = element.rect;
    const UiRect& uv = raw.uvRect;  // fractions from the texture's lower-left corner
    m_painter.image(
        texture,
        {r.x, r.y, r.x + r.width, r.y + r.height, uv.x, 1 - uv.y, uv.x + uv.width, 1 - (uv.y + uv.height)},
        shade(raw, element.alpha));
}

void UiRenderer::drawText(const UiElement& element, const Text& text, float canvasScale) {
    if (text.text.empty()) return;
    const int pixels = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(std::max(text.fontSize, 1)) * canvasScale)));
    const UiRect& r = element.rect;
    m_text.draw(m_painter, text.text, text.font, pixels, r.x, r.y, r.width, r.height,
                placementOf(text.alignment), shade(text, element.alpha));
}

}  // namespace zandor
