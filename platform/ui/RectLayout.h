#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace zandor {

// Where a UI element sits inside its parent's rect, in canvas units.
//
// The anchors are fractions of the parent's rect (0..1 from its lower-left corner). Where both
// anchors of an axis are equal, the element keeps its own size there (sizeDelta); where they
// differ, the element stretches over that span of the parent and sizeDelta is added to it. The
// pivot, a fraction of the element's own rect, is the point placed at anchoredPosition (measured
// from the anchors' reference point) and the point the object's localScale scales about.
// Transform.localPosition and rotation play no part in UI layout.
//
// Every change here invalidates the layout of the world's UiEvents service.
class RectLayout final : public Component {
public:
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 anchoredPosition() const { return m_anchoredPosition; }
    Vec2 sizeDelta() const { return m_sizeDelta; }

    // Values that are not finite are logged and ignored.
    void setAnchorMin(Vec2 anchor);
    void setAnchorMax(Vec2 anchor);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 pivot);
    void setAnchoredPosition(Vec2 position);
    void setSizeDelta(Vec2 size);
    // Anchors at the parent's corners, no offsets: the element covers its parent.
    void stretchToParent();

    // The rect in screen pixels as laid out now; empty when the object is not below a canvas.
    std::optional<UiRect> screenRect() const;

    // Places the element in its parent's frame and returns the frame its children are laid out in.
    UiFrame place(const UiFrame& parent, Vec3 localScale) const;

    static void describe(TypeBuilder<RectLayout>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    bool accept(Vec2 value, const char* what) const;
    void changed();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_anchoredPosition;
    Vec2 m_sizeDelta{100, 100};
};

}  // namespace zandor
