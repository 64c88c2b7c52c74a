#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiRect.h"

namespace zandor {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
void describeEnum(TypeBuilder<CanvasScaleMode>& type);

// The root of a UI. Its object covers the whole screen; everything below it is laid out in canvas
// units, which the canvas scales to the screen. With ScaleWithScreenSize one unit is one pixel at
// the reference resolution, and on other screens the scale follows the width, the height, or a
// blend of the two (matchWidthOrHeight 0 = width, 1 = height; blended in log space, so that a
// screen twice as wide and half as high keeps scale 1 at 0.5). Canvases draw in sortOrder, then in
// hierarchy order; later ones are on top. A canvas below another canvas is laid out as an ordinary
// element of the outer one; its own scaling and order are not used.
//
// The settings are read at each layout: the UI lays itself out again every frame, and at once after
// UiEvents::invalidateLayout().
class Canvas final : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};   // pixels; sides below 1 count as 1
    float matchWidthOrHeight = 0.5f;         // 0..1
    float constantScale = 1;                 // ConstantPixelSize: pixels per unit, > 0
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of that size (pixels).
    float scaleFactor(Vec2 screen) const;
    // The canvas's own rect in canvas units, mapped onto the whole screen.
    UiFrame rootFrame(Vec2 screen) const;
    // The screen size of the world's UiEvents service, or the reference resolution without one.
    Vec2 screenSize() const;

    static void describe(TypeBuilder<Canvas>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;
};

}  // namespace zandor
