#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace zandor {

class HudLayout;
class Image;
class RectLayout;

// The HUD's edit mode, on an overlay that covers the HUD while the player edits it (built by
// HudLayout). A box stands over each control, hidden ones included; a finger or the mouse drags
// the box it goes down on, a second finger pinches the selected one larger or smaller, and the
// toolbar's - and + buttons do the same for a mouse. The overlay takes every touch, so nothing
// under it acts. Reset and Done are HudLayout's.
class HudEditor final : public Component, public PointerListener {
public:
    int selected() const { return m_selected; }
    void select(int index);
    void resizeSelected(float factor);

    // Builds the boxes, the toolbar and the hint under the overlay's object.
    void build(HudLayout& layout);

    bool handlesPointerEvent(PointerEventKind kind) const override;
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

    static void describe(TypeBuilder<HudEditor>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;
    void onFrame() override;

private:
    struct Finger {
        int id = 0;
        Vec2 position;
    };

    int boxAt(Vec2 screenPoint) const;
    void followControls();
    Finger* finger(int id);

    Ref<HudLayout> m_layout;
    std::vector<Ref<RectLayout>> m_boxes;   // one per control, in the layout's order
    std::vector<Ref<Image>> m_boxImages;
    int m_selected = -1;
    std::vector<Finger> m_fingers;          // at most two: the first drags, both pinch
    float m_pinchStartDistance = 0;
    float m_pinchStartSize = 1;
};

}  // namespace zandor
