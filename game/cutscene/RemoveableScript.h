#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ContactListener.h"

namespace zandor {

class RigidBody;
class SceneObject;

// The falling figure, next to its rigid body: drag 1 in the fall, 0.3 while the boost button is
// held, and the landing on the object tagged "Terrain", which ends the cutscene: the first level
// opens child 4 of "Canvas" (how to play), every other level loads "Loading 1". The spelling is
// the one content and bindings use.
class RemoveableScript final : public Component, public ContactListener {
public:
    bool boost = false;   // the boost button is held

    void OnPointerDown();
    void OnPointerUp();

    bool landed() const { return m_landed; }

    static void describe(TypeBuilder<RemoveableScript>& type);

protected:
    void onCreate() override;
    void onFrame() override;
    void onCollisionEnter(const Collision& collision) override;

private:
    void setDrag(float drag);
    void settleRig();
    SceneObject* rig() const;

    // The free-fall rig tagged "Flyer" this figure belongs to, above it or below it: the canopy
    // figure hangs below the rig until the parachute opens, the jumping figure carries it.
    Ref<SceneObject> m_rig;
    bool m_landed = false;
};

}  // namespace zandor
