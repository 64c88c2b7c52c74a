/*
 * Works out how far canvas groups fade, lock or open up an object, and announces group changes.
 * Each setter, activation and deactivation ends in changed(), which moves the shared version on
 * and then reports to the UI layout. The static queries read the live hierarchy through
 * enabledGroup() and store nothing, so callers that cache a result compare version().
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UiEvents.h"

namespace zandor {

namespace {

// With several groups on one object, the first enabled one in component order is used and the
// others are ignored.
const CanvasGroup* enabledGroup(const SceneObject& object) {
    // The class is final: its reflected type tells it apart, cheaper than a cast.
    static const TypeDesc& groupType = typeOf<CanvasGroup>();
    for (Component* c : object.components())
        if (&c->reflectedType() == &groupType && c->enabled()) return static_cast<const CanvasGroup*>(c);
    return nullptr;
}

}  // namespace

void CanvasGroup::changed() {
    // Raised before the notification, so that work it sets off already sees the new version.
    // Relaxed order is enough for a bare counter that publishes no other data.
    s_version.fetch_add(1, std::memory_order_relaxed);
    notifyUiLayoutChanged(world());
}

void CanvasGroup::setAlpha(float alpha) {
    // std::clamp would hand a NaN straight through, and it would then spread to the alphas
    // multiplied below.
    if (std::isnan(alpha)) return;
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    changed();
}

void CanvasGroup::setInteractable(bool interactable) {
    m_interactable = interactable;
    changed();
}

void CanvasGroup::setBlocksRayCasts(bool blocks) {
    m_blocksRayCasts = blocks;
    changed();
}

void CanvasGroup::setIgnoreParentGroups(bool ignore) {
    m_ignoreParentGroups = ignore;
    changed();
}

CanvasGroup::Effect CanvasGroup::combine(const Effect& above) const {
    Effect start = m_ignoreParentGroups ? Effect{} : above;
    // Alpha 0.5 under an above of 0.5 gives 0.25, or 0.5 when the parents are ignored.
    return {start.alpha * m_alpha, start.interactable && m_interactable, start.blocksRayCasts && m_blocksRayCasts};
}

CanvasGroup::Effect CanvasGroup::effectOn(const SceneObject& object) {
    // Applied from the top down, the same order as the layout walk.
    const CanvasGroup* group = enabledGroup(object);
    // Nothing higher up can count here, so the climb ends early.
    if (group && group->ignoreParentGroups()) return group->combine({});
    const Effect above = object.parent() ? effectOn(*object.parent()) : Effect{};
    return group ? group->combine(above) : above;
}

const CanvasGroup* CanvasGroup::lockingGroup(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* group = enabledGroup(*o)) {
            // Tested before the break below: a group that ignores its parents still applies its
            // own lock. The result is therefore null exactly when effectOn() reports interactable.
            if (!group->interactable()) return group;
            if (group->ignoreParentGroups()) break;
        }
    return nullptr;
}

void CanvasGroup::onActivate() { changed(); }
void CanvasGroup::onDeactivate() { changed(); }

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& type) {
    type.named("CanvasGroup")
        .property<float>("alpha", [](const CanvasGroup& g) { return g.alpha(); },
                         [](CanvasGroup& g, float a) { g.setAlpha(a); })
        .property<bool>("interactable", [](const CanvasGroup& g) { return g.interactable(); },
                        [](CanvasGroup& g, bool i) { g.setInteractable(i); })
        .property<bool>("blocksRayCasts", [](const CanvasGroup& g) { return g.blocksRayCasts(); },
                        [](CanvasGroup& g, bool b) { g.setBlocksRayCasts(b); })
        .property<bool>("ignoreParentGroups", [](const CanvasGroup& g) { return g.ignoreParentGroups(); },
                        [](CanvasGroup& g, bool i) { g.setIgnoreParentGroups(i); });
}

}  // namespace zandor
