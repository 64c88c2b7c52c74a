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

// What was seen of each model is kept and updated in place, so that a steady frame allocates
// nothing; models not seen this frame are forgotten.
void AnimatorBridge::update(World& world) {
    ++m_frame;
    world.forEach<Model>([&](Model& model) {
        Animator* animator = animatorFor(model.object());
        if (!animator) return;
        if (animator->hasParameter("State_ID")) model.stateId = animator->getFloat("State_ID");
        AnimatorStateInfo state = animator->currentStateInfo();
        auto [it, isNew] = m_seen.try_emplace(keyOf(model));
        Seen& before = it->second;
        // Entered now: a new state, or the same one started over (a second hit in a row).
        bool entered = state.name != before.state || state.normalizedTime < before.normalizedTime;
        if (entered && state.name.starts_with("Hitted_")) model.playHit();
        if (entered && state.name == "Dead") model.playDeath();
        if (before.state == "Dead" && state.name != "Dead" && model.dead()) model.revive();
        before.state = state.name;
        before.normalizedTime = state.normalizedTime;
        before.frame = m_frame;
    });
    std::erase_if(m_seen, [&](const auto& entry) { return entry.second.frame != m_frame; });
}

}  // namespace zandor
