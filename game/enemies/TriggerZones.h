#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactListener.h"

namespace zandor {

class BoxCollider;
class TerroristAI;

// A trigger volume of a terrorist (below it, on its own object or a child): the player walking
// into it alerts that terrorist, once, since an alert is never taken back. Other trigger volumes
// (the player's own vehicle volume reaches far beyond the player) are not someone walking in.
class PlayerDetector final : public Component, public ContactListener {
public:
    Ref<TerroristAI> _parent;   // the nearest terrorist from this object up, found on start

    static void describe(TypeBuilder<PlayerDetector>& type);

protected:
    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

// A trigger volume that switches on another box trigger when anything solid enters it, for good:
// climbing onto a roof arms the detector zones of the guards beyond it. Trigger volumes do not
// count, for the same reason as above; so these volumes sit clear of static geometry and patrol
// routes, which would arm them at once.
class EdgeClimbTriggerActivate final : public Component, public ContactListener {
public:
    Ref<BoxCollider> triggerToActivate;

    static void describe(TypeBuilder<EdgeClimbTriggerActivate>& type);

protected:
    void onTriggerEnter(Collider& other) override;

private:
    bool m_reported = false;
};

}  // namespace zandor
