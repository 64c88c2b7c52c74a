/*
 * Switches a group of HUD colours between the scene's own and a fixed alternative. onCreate copies
 * the scene's colours into m_standard before anything here changes them; onFrame then compares the
 * stored option with m_applied and calls apply only on a difference. Both palettes go through
 * apply, which skips a part whose reference is empty.
 */
#include "game/options/HudPalette.h"

#include "game/options/OptionKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

constexpr Color kVermilion = rgb(213, 94, 0);
constexpr Color kSkyBlue = rgb(86, 180, 233);
constexpr Color kYellow = rgb(240, 228, 66);

void setColour(Color& target, Color colour) {
    // The target's own alpha goes into the comparison too, so a differing alpha alone causes no
    // write.
    const Color keptAlpha{colour.r, colour.g, colour.b, target.a};
    if (target != keptAlpha) target = keptAlpha;
}

}  // namespace

void HudPalette::onCreate() {
    if (const Image* image = healthBar.get()) m_standard.health = image->color;
    if (const Image* image = killIcon.get()) m_standard.killIcon = image->color;
    if (const Text* text = killCounter.get()) m_standard.killCounter = text->color;
    if (const IndicatorManager* markers = indicators.get()) {
        m_standard.enemy = markers->enemyColor;
        m_standard.pickup = markers->pickupColor;
    }
    if (!healthBar.get() || !killIcon.get() || !killCounter.get() || !indicators.get())
        Log::write(object().path() + ": HudPalette lacks a part of the HUD; that part keeps its colours");
}

void HudPalette::onFrame() {
    int wanted = readKey(OptionKeys::hudPalette);
    // Without this fallback a stored -1 would equal the initial m_applied and the first frame
    // would return without applying anything.
    if (wanted < 0 || wanted >= kPalettes) wanted = kStandard;   // a store edited by hand
    if (wanted == m_applied) return;
    m_applied = wanted;
    if (wanted == kStandard) {
        apply(m_standard);
    } else {
        // Positional, in the order Colours declares its members, so reordering them there changes
        // this palette. The kill counter gets the scene's colour in both palettes.
        apply({kYellow, kVermilion, m_standard.killCounter, kVermilion, kSkyBlue});
    }
}

void HudPalette::apply(const Colours& colours) {
    if (Image* image = healthBar.get()) setColour(image->color, colours.health);
    if (Image* image = killIcon.get()) setColour(image->color, colours.killIcon);
    if (Text* text = killCounter.get()) setColour(text->color, colours.killCounter);
    if (IndicatorManager* markers = indicators.get()) {
        setColour(markers->enemyColor, colours.enemy);
        setColour(markers->pickupColor, colours.pickup);
    }
}

void HudPalette::describe(TypeBuilder<HudPalette>& type) {
    type.named("HudPalette")
        .field("healthBar", &HudPalette::healthBar)
        .field("killIcon", &HudPalette::killIcon)
        .field("killCounter", &HudPalette::killCounter)
        .field("indicators", &HudPalette::indicators)
        .method("applied", &HudPalette::applied);
}

}  // namespace zandor
