/*
 * Computes where UI elements land, from anchors, pivot, offset and size, and guards those values.
 * Setters pass accept() before they store and then call changed(), so stored values stay finite
 * and the layout hears of each change. place() does the arithmetic for one element in its parent's
 * frame. screenRect() chains it from the topmost enabled canvas down to this object, reading the
 * hierarchy afresh on each call.
 */
#include "platform/ui/RectLayout.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

bool RectLayout::accept(Vec2 value, const char* what) const {
    if (isFinite(value)) return true;
    Log::write(describeTracked(*this) + ": " + what + " (" + std::to_string(value.x) + ", " +
               std::to_string(value.y) + ") is not finite; it stays as it was");
    return false;
}

void RectLayout::changed() { notifyUiLayoutChanged(world()); }

void RectLayout::setAnchorMin(Vec2 anchor) {
    if (!accept(anchor, "anchorMin")) return;
    m_anchorMin = anchor;
    changed();
}

void RectLayout::setAnchorMax(Vec2 anchor) {
    if (!accept(anchor, "anchorMax")) return;
    m_anchorMax = anchor;
    changed();
}

void RectLayout::setAnchors(Vec2 min, Vec2 max) {
    // Both are checked before either is stored, so the pair changes together or not at all. If min
    // is refused, max is not looked at.
    if (!accept(min, "anchorMin") || !accept(max, "anchorMax")) return;
    m_anchorMin = min;
    m_anchorMax = max;
    changed();
}

void RectLayout::setPivot(Vec2 pivot) {
    if (!accept(pivot, "pivot")) return;
    m_pivot = pivot;
    changed();
}

void RectLayout::setAnchoredPosition(Vec2 position) {
    if (!accept(position, "anchoredPosition")) return;
    m_anchoredPosition = position;
    changed();
}

void RectLayout::setSizeDelta(Vec2 size) {
    if (!accept(size, "sizeDelta")) return;
    m_sizeDelta = size;
    changed();
}

// The pivot is left alone: with no offset and no size delta it cancels out of the corner computed
// in place().
void RectLayout::stretchToParent() {
    m_anchorMin = {0, 0};
    m_anchorMax = {1, 1};
    m_anchoredPosition = {};
    m_sizeDelta = {};
    changed();
}

// With the default fields in a 200 x 100 parent at the origin, the pivot lands at (100, 50), the
// size is 100 x 100 and the lower-left corner is (50, 0).
UiFrame RectLayout::place(const UiFrame& parent, Vec3 localScale) const {
    Vec2 parentMin = parent.rect.min();
    Vec2 parentSize = parent.rect.size();
    Vec2 lowAnchor = parentMin + scale(m_anchorMin, parentSize);
    Vec2 highAnchor = parentMin + scale(m_anchorMax, parentSize);
    Vec2 span = highAnchor - lowAnchor;
    // Anchors 0 and 1 across a width of 200 with a size delta of -20 give 180.
    Vec2 size = span + m_sizeDelta;
    // The reference point lies at the pivot's fraction of the anchor span; with equal anchors that
    // is the anchor itself.
    Vec2 pivotAt = lowAnchor + scale(span, m_pivot) + m_anchoredPosition;
    Vec2 corner = pivotAt - scale(size, m_pivot);

    // The object's scale maps the element's units into its parent's about the pivot:
    // parent = pivotAt + (local - pivotAt) * k, folded into the parent's map to the screen.
    Vec2 k{localScale.x, localScale.y};
    UiFrame frame;
    frame.rect = {corner.x, corner.y, size.x, size.y};
    frame.scale = scale(parent.scale, k);
    // On one axis with k 0.5 and the pivot at 100, the offset gains 50 parent units: 100 stays at
    // 100 and 150 moves to 125. The rect itself stays unscaled.
    frame.offset = parent.offset + scale(parent.scale, scale(pivotAt, Vec2{1 - k.x, 1 - k.y}));
    return frame;
}

namespace {

// The frame that `object`'s element fills, placed from `canvas` (one of its ancestors) down. The
// recursion follows the parents, so asking for a rect every frame allocates nothing.
UiFrame placedFrame(const SceneObject& object, const Canvas& canvas) {
    // Ends the recursion, so the canvas must be on the object or above it; otherwise the climb
    // would run past the root.
    if (&object == &canvas.object()) return canvas.rootFrame(canvas.screenSize());
    UiFrame parent = placedFrame(*object.parent(), canvas);
    const RectLayout* layout = object.getComponent<RectLayout>();
    // An object without a RectLayout hands its parent's frame on unchanged, and its localScale is
    // not applied.
    return layout ? layout->place(parent, object.transform().localScale) : parent;
}

}  // namespace

std::optional<UiRect> RectLayout::screenRect() const {
    // The topmost enabled canvas above places everything below it.
    const Canvas* canvas = nullptr;
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && c->enabled()) canvas = c;
    if (!canvas) return std::nullopt;
    // The canvas's own object fills the screen whatever its RectLayout says, and it may have no
    // parent to place it in.
    if (&canvas->object() == &object()) return canvas->rootFrame(canvas->screenSize()).screenRect();
    return place(placedFrame(*object().parent(), *canvas), object().transform().localScale).screenRect();
}

void RectLayout::onActivate() { changed(); }
void RectLayout::onDeactivate() { changed(); }

namespace {

template <Vec2 (RectLayout::*Get)() const, void (RectLayout::*Set)(Vec2)>
void vec2Property(TypeBuilder<RectLayout>& type, const char* name) {
    // Exposed as Vec3 and converted both ways; writes go through the setter, so they are checked
    // and invalidate the layout.
    type.property<Vec3>(
        name, [](const RectLayout& r) { return toVec3((r.*Get)()); },
        [](RectLayout& r, Vec3 v) { (r.*Set)(toVec2(v)); });
}

}  // namespace

void RectLayout::describe(TypeBuilder<RectLayout>& type) {
    type.named("RectLayout");
    vec2Property<&RectLayout::anchorMin, &RectLayout::setAnchorMin>(type, "anchorMin");
    vec2Property<&RectLayout::anchorMax, &RectLayout::setAnchorMax>(type, "anchorMax");
    vec2Property<&RectLayout::pivot, &RectLayout::setPivot>(type, "pivot");
    vec2Property<&RectLayout::anchoredPosition, &RectLayout::setAnchoredPosition>(type, "anchoredPosition");
    vec2Property<&RectLayout::sizeDelta, &RectLayout::setSizeDelta>(type, "sizeDelta");
}

}  // namespace zandor
