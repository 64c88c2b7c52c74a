/*
 * Makes an object's look follow its animator: on each late frame a component finds the entry for
 * the current state in its list and applies it to the Image or Model beside the animator. With no
 * animator, no such component or no entry, the look stays as it was.
 */
#include "game/cutscene/AnimatorLooks.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Model.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {

// The first match wins when a state is listed twice. The pointer refers into the vector, so it
// must not outlive a change to it.
template <class Entry>
const Entry* entryFor(const std::vector<Entry>& entries, const AnimatorStateInfo& state) {
    for (const Entry& e : entries)
        if (state.isName(e.state)) return &e;
    return nullptr;
}

}  // namespace

void AlphaInState::describe(TypeBuilder<AlphaInState>& type) {
    type.named("AlphaInState").field("state", &AlphaInState::state).field("from", &AlphaInState::from).field("to", &AlphaInState::to);
}

void StateAlpha::onLateFrame() {
    auto* animator = object().getComponent<Animator>();
    auto* image = object().getComponent<Image>();
    if (!animator || !image) return;
    AnimatorStateInfo state = animator->currentStateInfo();
    const AlphaInState* look = entryFor(states, state);
    if (!look) return;
    // Time past one length of the state counts as 1, so the fade rests at `to`: from 1 to 0 gives
    // alpha 0.75 at 0.25, and 0 at 3.5.
    float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    image->color.a = look->from + (look->to - look->from) * t;
}

void StateAlpha::describe(TypeBuilder<StateAlpha>& type) { type.named("StateAlpha").field("states", &StateAlpha::states); }

void ModelInState::describe(TypeBuilder<ModelInState>& type) {
    type.named("ModelInState").field("state", &ModelInState::state).field("model", &ModelInState::model);
}

void StateModel::onLateFrame() {
    auto* animator = object().getComponent<Animator>();
    auto* model = object().getComponent<Model>();
    if (!animator || !model) return;
    const ModelInState* look = entryFor(states, animator->currentStateInfo());
    if (!look) return;
    model->setEnabled(!look->model.empty());
    // Hiding keeps the old model name, so coming back to the same pose needs no new assignment.
    if (!look->model.empty() && model->model != look->model) model->model = look->model;
}

void StateModel::describe(TypeBuilder<StateModel>& type) { type.named("StateModel").field("states", &StateModel::states); }

}  // namespace zandor
