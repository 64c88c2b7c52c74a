#include "game/enemies/TriggerZones.h"

#include "game/enemies/TerroristAI.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {

namespace {

// The zone never needs to hear about its own terrorist's body parts, which stand inside it all the
// time; told so, the physics does not measure those overlaps every step.
void ignoreOwnParts(PhysicsWorld& physics, Collider& zone, const SceneObject& o) {
    // The walk starts at the terrorist, so it can meet the zone itself, which must not be paired
    // with itself.
    for (Component* c : o.components())
        if (auto* part = dynamic_cast<Collider*>(c); part && part != &zone) physics.ignoreCollision(zone, *part);
    for (const auto& child : o.children()) ignoreOwnParts(physics, zone, *child);
}

}  // namespace

void PlayerDetector::onStart() {
    for (SceneObject* o = &object(); o && !_parent; o = o->parent())
        if (auto* ai = o->getComponent<TerroristAI>()) _parent = ai;
    auto* physics = world().service<PhysicsWorld>();
    if (!physics || !_parent) return;
    for (Component* c : object().components())
        if (auto* zone = dynamic_cast<Collider*>(c); zone && zone->isTrigger) {
            ignoreOwnParts(*physics, *zone, _parent->object());
            // Only the player sets the zone off, so it need not look at anything else it passes.
            zone->hearsOnlyTag = "Player";
        }
}

void PlayerDetector::onTriggerEnter(Collider& other) {
    // The tag is read from the collider's own object, so a player's child collider counts only if
    // its object is tagged too.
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
        // Set once per component, so repeated entries do not flood the log.
        m_reported = true;
        Log::write(object().path() + ": EdgeClimbTriggerActivate has no triggerToActivate; nothing is switched on");
    }
}

void EdgeClimbTriggerActivate::describe(TypeBuilder<EdgeClimbTriggerActivate>& type) {
    type.named("EdgeClimbTriggerActivate").field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

}  // namespace zandor
