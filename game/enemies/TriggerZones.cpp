#include "game/enemies/TriggerZones.h"

#include "game/enemies/TerroristAI.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace zandor {

void PlayerDetector::onStart() {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* ai = o->getComponent<TerroristAI>()) {
            _parent = ai;
            return;
        }
}

void PlayerDetector::onTriggerEnter(Collider& other) {
    if (other.isTrigger || other.object().tag() != "Player") return;
    TerroristAI* terrorist = _parent.get();
    if (terrorist && !terrorist->getAlert()) terrorist->setAlert();
}

void PlayerDetector::describe(TypeBuilder<PlayerDetector>& type) {
    type.named("PlayerDetector").field("_parent", &PlayerDetector::_parent);
}

void EdgeClimbTriggerActivate::onTriggerEnter(Collider& other) {
    if (other.isTrigger) return;
    if (BoxCollider* box = triggerToActivate.get()) {
        box->setEnabled(true);
    } else if (!m_reported) {
        m_reported = true;
        Log::write(object().path() + ": EdgeClimbTriggerActivate has no triggerToActivate; nothing is switched on");
    }
}

void EdgeClimbTriggerActivate::describe(TypeBuilder<EdgeClimbTriggerActivate>& type) {
    type.named("EdgeClimbTriggerActivate").field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace zandor
