#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace zandor {

class Image;
class IndicatorManager;
class Text;

// The HUD's colours in the palette the player chose ("opt.hudPalette"): 0 the scene's own, 1 one
// that stays distinct under the common colour-vision deficiencies, from Okabe and Ito's set:
// enemies (their markers and the kill counter's icon) vermilion against sky-blue weapon markers,
// the pair that red-green and blue-yellow deficiencies keep apart, and a yellow health bar that
// reads on its dark backing for everyone. The kill counter's number stays white.
//
// The choice is read each frame and applied when it differs from the last one applied, so a
// choice made over the paused game shows at once and every level starts in it; only the colour
// is set, never the alpha, which the HUD's own settings may own.
class HudPalette final : public Component {
public:
    Ref<Image> healthBar;
    Ref<Image> killIcon;
    Ref<Text> killCounter;
    Ref<IndicatorManager> indicators;

    static constexpr int kStandard = 0;
    static constexpr int kColourBlindSafe = 1;
    static constexpr int kPalettes = 2;

    // The palette on the HUD now; -1 before the first frame.
    int applied() const { return m_applied; }

    static void describe(TypeBuilder<HudPalette>& type);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    struct Colours {
        Color health, killIcon, killCounter, enemy, pickup;
    };
    void apply(const Colours& colours);

    Colours m_standard;   // the scene's own, read on creation
    int m_applied = -1;
};

}  // namespace zandor
