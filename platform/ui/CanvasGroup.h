#pragma once

#include <atomic>
#include <cstdint>

#include "platform/core/Component.h"

namespace zandor {

// Fades, locks or lets pointer events through a whole part of the UI: its object and everything
// below it. Alphas multiply down the hierarchy; interactable and blocksRayCasts hold only where
// every group above allows them, up to and including a group that ignores its parents.
// A disabled group has no effect.
class CanvasGroup final : public Component {
public:
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);   // clamped to 0..1; a value that is not a number is ignored
    bool interactable() const { return m_interactable; }
    void setInteractable(bool interactable);
    // Whether pointer events hit the elements below; when false they pass to what lies behind.
    bool blocksRayCasts() const { return m_blocksRayCasts; }
    void setBlocksRayCasts(bool blocks);
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void setIgnoreParentGroups(bool ignore);

    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksRayCasts = true;
    };
    // This group on top of what the groups above it do.
    Effect combine(const Effect& above) const;
    // What the enabled groups on the object and above it do to it.
    static Effect effectOn(const SceneObject& object);
    // The nearest enabled group, on the object or above it, that forbids interaction (or null).
    static const CanvasGroup* lockingGroup(const SceneObject& object);
    // Moves on whenever any group changes (a field, enabled, activation, in any world), so that
    // what was read from the groups above an object can be kept until then. Moving a group to
    // another parent is not seen here: readers also check the chain of parents they read through.
    static std::uint64_t version() { return s_version.load(std::memory_order_relaxed); }

    static void describe(TypeBuilder<CanvasGroup>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    void changed();

    static inline std::atomic<std::uint64_t> s_version{0};

    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRayCasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace zandor
