#include "app/desktop/AnimatorBridge.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Model.h"

namespace zandor {

namespace {

Animator* animatorFor(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (auto* animator = o->getComponent<Animator>(); animator && animator->isLive())
            return animator;
    return nullptr;
}

std::uint64_t keyOf(const Model& model) {
    HandleId id = model.handleId();
    return (static_cast<std::uint64_t>(id.generation) << 32) | id.index;
}

}  // namespace

void AnimatorBridge::update(World& world) {
    std::unordered_map<std::uint64_t, Seen> seen;
    for (Model* model : world.findAll<Model>()) {
        Animator* animator = animatorFor(model->object());
        if (!animator) continue;
        if (animator->hasParameter("State_ID")) model->stateId = animator->getFloat("State_ID");
        AnimatorStateInfo state = animator->currentStateInfo();
        Seen before = m_seen.count(keyOf(*model)) ? m_seen[keyOf(*model)] : Seen{};
        // Entered now: a new state, or the same one started over (a second hit in a row).
        bool entered = state.name != before.state || state.normalizedTime < before.normalizedTime;
        if (entered && state.name.starts_with("Hitted_")) model->playHit();
        if (entered && state.name == "Dead") model->playDeath();
        if (before.state == "Dead" && state.name != "Dead" && model->dead()) model->revive();
        seen[keyOf(*model)] = {state.name, state.normalizedTime};
    }
    m_seen = std::move(seen);
}

}  // namespace zandor
