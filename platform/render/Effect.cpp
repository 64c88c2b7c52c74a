/*
 * Ages an effect by game time and derives its opacity and size from that age. onFrame advances the
 * age and, once the lifetime is reached, may queue the object for destruction; alpha and
 * currentSize only read it.
 */
#include "platform/render/Effect.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace zandor {

void describeEnum(TypeBuilder<EffectKind>& type) {
    type.named("EffectKind")
        .enumerator("MuzzleFlash", EffectKind::MuzzleFlash)
        .enumerator("Tracer", EffectKind::Tracer)
        .enumerator("Puff", EffectKind::Puff);
}

float Effect::alpha() const {
    if (!(lifetime > 0) || finished()) return 0;
    float t = std::clamp(m_age / lifetime, 0.0f, 1.0f);
    // A flash is at full strength for most of its short life; smoke thins out evenly.
    float fade = kind == EffectKind::MuzzleFlash ? 1 - t * t * t : 1 - t;
    // Halfway through, a flash keeps 1 - 0.125 = 0.875 of its alpha, the other kinds 0.5.
    return color.a * fade;
}

float Effect::currentSize() const {
    if (kind != EffectKind::Puff || !(lifetime > 0)) return size;
    return size * (1 + std::clamp(m_age / lifetime, 0.0f, 1.0f));
}

void Effect::onFrame() {
    if (!finished()) m_age += world().time().deltaTime();
    // Tested after the age has advanced, so an effect ends in the frame that reaches its lifetime.
    // The queue check avoids asking for destruction twice.
    if (finished() && destroyWhenDone && !object().isDestroyQueued()) world().destroy(object());
}

void Effect::describe(TypeBuilder<Effect>& type) {
    type.named("Effect")
        .field("kind", &Effect::kind)
        .field("color", &Effect::color)
        .field("size", &Effect::size)
        .field("length", &Effect::length)
        .field("speed", &Effect::speed)
        .field("lifetime", &Effect::lifetime)
        .field("destroyWhenDone", &Effect::destroyWhenDone)
        .property<float>("age", [](const Effect& e) { return e.age(); })
        .method("restart", &Effect::restart);
}

}  // namespace zandor
