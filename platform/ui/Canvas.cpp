/*
 * Works out how many pixels one canvas unit covers and sizes the root frame in those units.
 * Activation and deactivation are passed on to the world's UiEvents service, if it has one.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

namespace {

// Finiteness is tested first because clamp would let NaN through.
float usable(float value, float low, float high, float fallback) {
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

float Canvas::scaleFactor(Vec2 screen) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return usable(constantScale, 1e-3f, 1e3f, 1);
    Vec2 reference{usable(referenceResolution.x, 1, 1e6f, 1920), usable(referenceResolution.y, 1, 1e6f, 1080)};
    float match = usable(matchWidthOrHeight, 0, 1, 0.5f);
    // Blending logarithms weighs doubling and halving equally: 3840 x 1080 against 1920 x 1080
    // with a match of 0.5 gives 2^0.5, about 1.41. The minimum of 1 pixel keeps log2 finite for an
    // empty screen.
    float byWidth = std::log2(std::max(screen.x, 1.0f) / reference.x);
    float byHeight = std::log2(std::max(screen.y, 1.0f) / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

UiFrame Canvas::rootFrame(Vec2 screen) const {
    float s = scaleFactor(screen);
    UiFrame frame;
    // Dividing by the scale gives canvas units: 1920 pixels at scale 2 are 960 units wide.
    frame.rect = {0, 0, screen.x / s, screen.y / s};
    frame.scale = {s, s};
    return frame;
}

Vec2 Canvas::screenSize() const {
    if (const UiEvents* ui = world().service<UiEvents>()) return ui->screenSize();
    // Without the service, the reference resolution stands in for the screen.
    return referenceResolution;
}

void Canvas::onActivate() {
    if (UiEvents* ui = world().service<UiEvents>()) ui->canvasActivated(*this);
}

void Canvas::onDeactivate() {
    if (UiEvents* ui = world().service<UiEvents>()) ui->canvasDeactivated(*this);
}

void describeEnum(TypeBuilder<CanvasScaleMode>& type) {
    type.named("CanvasScaleMode")
        .enumerator("ConstantPixelSize", CanvasScaleMode::ConstantPixelSize)
        .enumerator("ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize);
}

void Canvas::describe(TypeBuilder<Canvas>& type) {
    type.named("Canvas")
        .field("scaleMode", &Canvas::scaleMode)
        .property<Vec3>("referenceResolution", [](const Canvas& c) { return toVec3(c.referenceResolution); },
                        [](Canvas& c, Vec3 v) { c.referenceResolution = toVec2(v); })
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("constantScale", &Canvas::constantScale)
        .field("sortOrder", &Canvas::sortOrder);
}

}  // namespace zandor
