#pragma once

#include <algorithm>
#include <cmath>

#include "platform/input/Vec2.h"

namespace zandor {

// An axis-aligned rectangle: its lower-left corner and its size. In screen pixels (origin at the
// lower-left corner of the screen, y up) or in canvas units, as the owner says.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool empty() const { return !(width > 0 && height > 0); }
    // The lower and left edges belong to the rect, the upper and right ones do not, so that two
    // elements that share an edge never both claim a point on it.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }

    // A rect from two corners in any order (a negative size or scale flips them).
    static UiRect fromCorners(Vec2 a, Vec2 b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Where an element's children are laid out: its rect in its own local units (before its scale) and
// the map from those units to screen pixels (screen = offset + scale * local), which carries the
// canvas scaling and the localScale of every element above.
struct UiFrame {
    UiRect rect;
    Vec2 scale{1, 1};
    Vec2 offset;

    Vec2 toScreen(Vec2 local) const { return offset + ::zandor::scale(scale, local); }
    UiRect screenRect() const { return UiRect::fromCorners(toScreen(rect.min()), toScreen(rect.max())); }
};

}  // namespace zandor
