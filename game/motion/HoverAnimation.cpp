/*
 * Scales a UI element between defaultScale and maxScale with routines that take one step a frame.
 * A handled enter or exit first stops whatever this component has running, so a grow and a shrink
 * do not pull at the scale together. A click chains a grow and a shrink through clickEffect, and
 * is taken only while both running flags are clear.
 */
#include "game/motion/HoverAnimation.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

constexpr float kShrinkPerSpeed = 0.02f;   // scale units a frame per unit of animationSpeed

Vec3 clampEach(Vec3 v, float low, float high) {
    return {std::clamp(v.x, low, high), std::clamp(v.y, low, high), std::clamp(v.z, low, high)};
}

}  // namespace

bool HoverAnimation::handlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Enter || kind == PointerEventKind::Exit || kind == PointerEventKind::Click;
}

void HoverAnimation::onPointerEnter(const PointerEvent&) {
    if (!animateOnHover) return;
    stopAllRoutines();
    startRoutine(IncreaseSize());
}

void HoverAnimation::onPointerExit(const PointerEvent&) {
    if (!animateOnHover) return;
    stopAllRoutines();
    startRoutine(DecreaseSize());
}

void HoverAnimation::onPointerClick(const PointerEvent&) {
    if (animateOnClick && !isRunningI && !isRunningD) startRoutine(clickEffect());
}

Routine HoverAnimation::IncreaseSize() {
    const Time& time = world().time();
    // Read once and kept for the whole grow: a 0.02 s frame at animationSpeed 2 gives 0.04, so
    // going from 1 to 1.2 takes about five frames.
    float step = time.deltaTime() * animationSpeed;
    Transform& t = transform();
    while (t.localScale.x < maxScale) {
        // Started while the time scale is 0 (a paused screen) the step would be 0 and the grow
        // never end: it takes the real duration of the frame instead.
        if (step <= 0) step = time.unscaledDeltaTime() * animationSpeed;
        // The loop tests x alone, while the clamp holds all three axes in range. std::clamp
        // requires defaultScale to be no greater than maxScale.
        t.localScale = clampEach(t.localScale + Vec3{step, step, step}, defaultScale, maxScale);
        isRunningI = true;
        co_await nextFrame();
    }
    isRunningI = false;
}

Routine HoverAnimation::DecreaseSize() {
    const float step = animationSpeed * kShrinkPerSpeed;
    Transform& t = transform();
    while (t.localScale.x > defaultScale) {
        t.localScale = clampEach(t.localScale - Vec3{step, step, step}, defaultScale, maxScale);
        isRunningD = true;
        co_await nextFrame();
    }
    // Also reached when the loop had nothing to shrink, so such a run still clears the flag.
    isRunningD = false;
}

Routine HoverAnimation::clickEffect() {
    // The wait below reads isRunningI straight after this start, so it counts on the grow having
    // reached its first co_await; with the flag still clear the shrink would start at once.
    startRoutine(IncreaseSize());
    while (isRunningI) co_await nextFrame();
    startRoutine(DecreaseSize());
}

void HoverAnimation::describe(TypeBuilder<HoverAnimation>& type) {
    type.named("HoverAnimation")
        .field("maxScale", &HoverAnimation::maxScale)
        .field("defaultScale", &HoverAnimation::defaultScale)
        .field("animationSpeed", &HoverAnimation::animationSpeed)
        .field("animateOnClick", &HoverAnimation::animateOnClick)
        .field("animateOnHover", &HoverAnimation::animateOnHover)
        .field("isRunningI", &HoverAnimation::isRunningI)
        .field("isRunningD", &HoverAnimation::isRunningD);
}

}  // namespace zandor
