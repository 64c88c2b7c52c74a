#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/kits/shooter/ShooterHooks.h"

namespace zandor {

class TerroristAI;

// A hittable body part of a terrorist, on one of its colliders. The shooter kit's shots and
// blasts hand their hits to it, and nearby gunfire alerts it; it passes both on to its
// terrorist. A part tagged "Head" turns any hit into a kill.
class Damage final : public Component, public HitRelay {
public:
    // Above the full health of 100, so that a head shot with any weapon kills.
    static constexpr float kHeadShotDamage = 120;

    Ref<TerroristAI> _parent;

    void ApplyDamage(float dmg, Vec3 dir);
    void setAlerted();

    void applyHit(float damage, Vec3 direction) override { ApplyDamage(damage, direction); }
    void alert() override { setAlerted(); }

    static void describe(TypeBuilder<Damage>& type);

protected:
    void onStart() override;
};

}  // namespace zandor
