#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"

namespace zandor {

class HudEditor;
class Image;
class OptionsPanel;

// A control the player moved or resized, as the layout key keeps it: its object's name, how far it
// was moved (canvas units, measured as the right-handed HUD lays out) and its size (1 = shipped).
struct HudEdit {
    std::string name;
    Vec2 offset;
    float size = 1;
    friend bool operator==(const HudEdit&, const HudEdit&) = default;
};

// The limits of an edit as it is stored and read back.
inline constexpr float kHudEditMaxOffset = 4000;   // canvas units either way
inline constexpr float kHudEditMinSize = 0.5f;
inline constexpr float kHudEditMaxSize = 2.0f;

// The key of the layout edited on a screen of this shape: "opt.hud.layout." and the width over the
// height in hundredths ("opt.hud.layout.178" on 16:9), so screens of one shape share a layout.
std::string hudLayoutKey(Vec2 screen);

// The stored form: "name:dx,dy,size%" per control, ';' between controls ("FireBtn:-40,25,120"),
// whole canvas units and whole percent. Empty for none.
std::string formatHudLayout(const std::vector<HudEdit>& edits);
// Reads the stored form back; none, with `problem` saying why, for anything that is not exactly
// that form or is out of range (offsets within kHudEditMaxOffset, sizes 50..200 %, at most 64
// controls, names of letters, digits and '_').
std::optional<std::vector<HudEdit>> parseHudLayout(std::string_view text, std::string& problem);

// The touch HUD as the player set it up, on the HUD's root. It reads the HUD keys each frame and
// places the HUD again only when one of them (or the screen) changed:
// - the scale grows or shrinks each of `controls` about its own centre and moves it away from its
//   corner of the screen with it (see spread());
// - the left-handed layout mirrors `controls` and `mirrored` left for right (anchors, pivots,
//   positions and the alignment of their own texts);
// - the opacity multiplies the shipped alpha of each of `faded`, and of nothing else: the look pad
//   is left out on purpose, since the vehicle exit sets its colour (PlayerControlsController);
// - the edits of this screen shape move and resize single controls, on top of the scale.
// With every key missing nothing is touched, so a fresh install's HUD is the shipped one.
//
// Editing (beginEditing, from the options pages) stops the game's time, hides the options and
// `hiddenWhileEditing` (the pause panel) and shows the editor over the HUD; the editor catches
// every touch, so no control acts while it is open. Done stores the layout and brings the options
// back; Reset puts the controls back where they shipped (scale, opacity and the mirror stay).
class HudLayout final : public Component {
public:
    std::vector<Ref<RectLayout>> controls;   // scaled, mirrored, moved and resized in the editor
    std::vector<Ref<RectLayout>> mirrored;   // only mirrored: the look pad, the counters
    std::vector<Ref<Image>> faded;           // take the button opacity
    std::vector<Ref<SceneObject>> hiddenWhileEditing;
    // The look pad: a control the size setting moves is kept off its centre, which the desktop's
    // mouse look needs uncovered. A control the player moved stays where he put it.
    Ref<RectLayout> keepClear;

    // Reads the keys and places the HUD if anything changed since it was last placed.
    void applySettings();

    void beginEditing(OptionsPanel* returnTo);
    void FinishEditing();   // Done: stores the layout, closes the editor
    void ResetLayout();     // every control back to its shipped place and size
    bool editing() const { return m_editing; }

    // The edit mode's operations, on the index of a control the layout took from `controls` (a
    // control without a rect, or with a name a stored layout cannot hold, is left out).
    int controlCount() const { return static_cast<int>(m_controls.size()); }
    // The control's rect; nullptr when its object is gone.
    const RectLayout* controlRect(int index) const;
    // `delta` in canvas units as the player sees the HUD (mirrored or not); the control stays on
    // the screen.
    void moveControl(int index, Vec2 delta);
    void setControlSize(int index, float size);   // kept within kHudEditMinSize..kHudEditMaxSize
    float controlSize(int index) const;
    // The edits as they stand (changed controls only, rounded as they are stored).
    std::vector<HudEdit> edits() const;

    // Pixels per canvas unit of the HUD's canvas (1 without one).
    float pixelsPerUnit() const;

    // How far a control's offset from its corner grows with the scale `s` (1 at 100 %) on a HUD
    // `hudWidth` canvas units wide: 0.35 of the growth upwards and, on a HUD at least 1280 wide,
    // 0.7 across, less on narrower ones and none at 960 (4:3). Upwards, the column over the fire
    // button would otherwise run into the counters at the top; across, the spread keeps the
    // buttons apart where the screen has room, and on a narrow one would push the aim button
    // into the pick-up button in the middle.
    static Vec2 spread(float s, float hudWidth);

    static void describe(TypeBuilder<HudLayout>& type);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    // Where an element shipped: its rect, its object's scale and its own text's alignment.
    struct Shipped {
        Ref<RectLayout> layout;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec3 scale{1, 1, 1};
        Ref<Text> text;
        TextAlignment alignment = TextAlignment::UpperLeft;
    };
    struct Control {
        Shipped shipped;
        Vec2 offset;     // canvas units, right-handed
        float size = 1;
    };
    struct Faded {
        Ref<Image> image;
        float alpha = 1;
    };

    static Shipped remember(RectLayout& layout);
    void place();
    void placeOne(const Shipped& element, Vec2 position, float scale);
    Vec2 keptOnScreen(const Control& control, Vec2 position, float scale) const;
    Vec2 keptOffCentre(const Control& control, Vec2 position, float scale) const;
    Vec2 hudSize() const;
    void fade();
    void loadEdits();
    bool shippedLook() const;

    std::vector<Control> m_controls;
    std::vector<Shipped> m_mirrored;
    std::optional<Shipped> m_keptClear;
    std::vector<Faded> m_faded;

    // What the HUD was last placed for; nothing until it is first placed.
    float m_scale = 1;
    bool m_leftHanded = false;
    float m_opacity = 1;
    Vec2 m_screen;
    std::string m_layoutKey;
    bool m_placed = false;    // the rects were touched at least once
    bool m_alphasTouched = false;   // the alphas were touched at least once

    bool m_editing = false;
    Ref<HudEditor> m_editor;
    Ref<OptionsPanel> m_returnTo;
    std::vector<bool> m_hiddenWereActive;
    float m_timeScaleBefore = 1;
};

}  // namespace zandor
