/*
 * Turns content keys into sprites and back, and exposes an image's settings to reflection. Both
 * by-key setters go through findSprite(), which writes its output only on success, so they can
 * pass the member itself and keep the old sprite on failure. Reflected sprite and fillAmount
 * writes take the same checked setters as code does.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/data/Resources.h"

namespace zandor {

std::string spriteKey(const Sprite* sprite) {
    if (!sprite) return {};
    // Folder "hud" and name "ok" give "hud/ok"; without a folder the key is just "ok", with no
    // leading slash.
    return sprite->folder.empty() ? sprite->name : sprite->folder + "/" + sprite->name;
}

bool findSprite(std::string_view key, const Component& owner, std::string_view field,
                std::shared_ptr<const Sprite>& out) {
    // An empty key asks for no sprite: it counts as success and is not logged.
    if (key.empty()) {
        out = nullptr;
        return true;
    }
    // Kept in a local until it is known to be there, since `out` may be a live member.
    auto found = Resources::global().sprite(key);
    if (!found) {
        Log::write(describeTracked(owner) + ": " + std::string(field) + " '" + std::string(key) +
                   "' cannot be loaded; it stays as it was");
        return false;
    }
    out = std::move(found);
    return true;
}

bool Image::setSpriteByKey(std::string_view key) { return findSprite(key, *this, "sprite", m_sprite); }

bool Image::setOverrideSpriteByKey(std::string_view key) {
    return findSprite(key, *this, "overrideSprite", m_overrideSprite);
}

void Image::setFillAmount(float amount) {
    // Has to come before the clamp, which lets NaN through; infinities do get clamped, to 0 or 1.
    if (std::isnan(amount)) return;
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void describeEnum(TypeBuilder<ImageType>& type) {
    type.named("ImageType")
        .enumerator("Simple", ImageType::Simple)
        .enumerator("Sliced", ImageType::Sliced)
        .enumerator("Tiled", ImageType::Tiled)
        .enumerator("Filled", ImageType::Filled);
}

void describeEnum(TypeBuilder<FillMethod>& type) {
    type.named("FillMethod")
        .enumerator("Horizontal", FillMethod::Horizontal)
        .enumerator("Vertical", FillMethod::Vertical)
        .enumerator("Radial90", FillMethod::Radial90)
        .enumerator("Radial180", FillMethod::Radial180)
        .enumerator("Radial360", FillMethod::Radial360);
}

// The sprite setters' bool is dropped here, so a bad key written by reflection shows only in the
// log.
void Image::describe(TypeBuilder<Image>& type) {
    type.named("Image")
        .base<Graphic>()
        .property<std::string>("sprite", [](const Image& i) { return spriteKey(i.sprite().get()); },
                               [](Image& i, std::string key) { i.setSpriteByKey(key); })
        .property<std::string>("overrideSprite", [](const Image& i) { return spriteKey(i.overrideSprite().get()); },
                               [](Image& i, std::string key) { i.setOverrideSpriteByKey(key); })
        .property<float>("fillAmount", [](const Image& i) { return i.fillAmount(); },
                         [](Image& i, float a) { i.setFillAmount(a); })
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}

}  // namespace zandor
