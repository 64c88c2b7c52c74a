#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ContactListener.h"

namespace zandor {

class Animator;
class NavAgent;
class SceneObject;
class Transform;

// A scripted runner: its figure runs on the navigation mesh toward `target` and, on reaching a
// zone tagged "stopeAgent", stops its run, opens the door tagged "doorOpen" and hands over to the
// seated figure and the helicopter camera behind a fade, after which the helicopter lifts off.
// It sits on the object that carries the agent and the trigger volume; the figures are children
// or other objects, so hiding `player1` does not end the sequence it runs.
class NPCPlayerMove final : public Component, public ContactListener {
public:
    static constexpr float kFadeSeconds = 2;   // the screen stays dark this long before the swap

    Ref<Transform> target;
    Ref<NavAgent> agent;   // its own object's, found on start
    Ref<SceneObject> player1;
    Ref<SceneObject> player2;
    Ref<SceneObject> helicopter;
    Ref<SceneObject> helicopterCamera;
    Ref<SceneObject> fadeImage;
    Ref<SceneObject> startCamera;

    static void describe(TypeBuilder<NPCPlayerMove>& type);

protected:
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;

private:
    Routine faidImageDelay();
    // The animator of a referenced figure, or none with one line per missing piece and component.
    Animator* animatorOf(const Ref<SceneObject>& figure, const char* field);
    void setActive(const Ref<SceneObject>& figure, const char* field, bool active);
    void reportOnce(std::uint32_t what, const std::string& line);

    Vec3 m_sentDestination;
    bool m_sent = false;
    std::uint32_t m_reported = 0;   // which missing pieces were logged, as bits
};

}  // namespace zandor
