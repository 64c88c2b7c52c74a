#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/data/Texture.h"
#include "platform/ui/Graphic.h"

namespace zandor {

enum class ImageType { Simple, Sliced, Tiled, Filled };
// How a Filled image shows its fillAmount: a bar along an axis, or a pie of 90, 180 or 360 degrees.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
void describeEnum(TypeBuilder<ImageType>& type);
void describeEnum(TypeBuilder<FillMethod>& type);

// "folder/name" of a sprite as content addresses it; empty for none.
std::string spriteKey(const Sprite* sprite);
// Looks a sprite up by "folder/name" for `owner`. True with `out` set (null for an empty key), or
// false after one log line naming the owner when the sprite cannot be had.
bool findSprite(std::string_view key, const Component& owner, std::string_view field,
                std::shared_ptr<const Sprite>& out);

// A sprite drawn in the element's rect. The override sprite, when set, is shown instead of the
// sprite (a Selectable's sprite swap sets it).
class Image final : public Graphic {
public:
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;          // which edge or corner the fill starts from, 0..3
    bool fillClockwise = true;
    bool preserveAspect = false;

    const std::shared_ptr<const Sprite>& sprite() const { return m_sprite; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }
    const std::shared_ptr<const Sprite>& overrideSprite() const { return m_overrideSprite; }
    void setOverrideSprite(std::shared_ptr<const Sprite> sprite) { m_overrideSprite = std::move(sprite); }
    // What is drawn: the override sprite, else the sprite.
    const std::shared_ptr<const Sprite>& activeSprite() const { return m_overrideSprite ? m_overrideSprite : m_sprite; }

    // By "folder/name" (empty clears it). A sprite that cannot be found is logged and the image
    // keeps the sprite it had.
    bool setSpriteByKey(std::string_view key);
    bool setOverrideSpriteByKey(std::string_view key);

    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);   // clamped to 0..1; a value that is not a number is ignored

    static void describe(TypeBuilder<Image>& type);

private:
    std::shared_ptr<const Sprite> m_sprite;
    std::shared_ptr<const Sprite> m_overrideSprite;
    float m_fillAmount = 1;
};

}  // namespace zandor
