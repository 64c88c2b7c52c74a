#pragma once

#include "platform/core/Component.h"
#include "platform/render/Rgba.h"

namespace zandor {

enum class EffectKind { MuzzleFlash, Tracer, Puff };
void describeEnum(TypeBuilder<EffectKind>& type);

// A short-lived see-through effect, drawn unlit after everything opaque, fading out over its
// lifetime (seconds of game time, from its last activation or restart()):
//   MuzzleFlash  a bright burst of `size` metres at the object, gone quickly
//   Tracer       a streak `length` metres long along the object's forward, flying at `speed`
//   Puff         dust or blood: a ball growing from `size` to twice that as it fades
// At the end it destroys its object (destroyWhenDone, for effects made per shot), or stays
// invisible until its object is activated again (a muzzle flash that the weapon shows and hides).
class Effect final : public Component {
public:
    EffectKind kind = EffectKind::Puff;
    Rgba color{1, 0.85f, 0.5f, 0.9f};
    float size = 0.3f;       // metres
    float length = 3;        // metres (tracers)
    float speed = 0;         // metres per second along forward (tracers)
    float lifetime = 0.25f;  // seconds, > 0
    bool destroyWhenDone = true;

    float age() const { return m_age; }
    bool finished() const { return m_age >= lifetime; }
    // What is drawn now: the colour's alpha faded by age, and the size grown by age.
    float alpha() const;
    float currentSize() const;
    // How far the tracer's streak has flown from the object (metres).
    float travelled() const { return speed * m_age; }

    void restart() { m_age = 0; }

    static void describe(TypeBuilder<Effect>& type);

protected:
    void onActivate() override { m_age = 0; }
    void onFrame() override;

private:
    float m_age = 0;
};

}  // namespace zandor
