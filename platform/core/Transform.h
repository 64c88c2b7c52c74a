#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

// Position, rotation and scale of a scene object relative to its parent.
//
// The world pose is cached. Each read checks, up the chain of parents, whether a local pose or a
// parent changed since the pose was computed (a comparison per level, no maths) and computes it
// again only then. poseVersion() tells those who keep derived state (the physics world) whether
// anything they built from the pose is stale.
class Transform final : public Component {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const { return current().position; }
    void setPosition(Vec3 world);
    Quat rotation() const { return current().rotation; }
    void setRotation(Quat world);
    Vec3 lossyScale() const { return current().scale; }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Transform* parent() const;

    // Changes whenever the world pose may have changed: the local pose of this transform or of an
    // ancestor, or a parent. Never 0, and never the same for two different poses of any two
    // transforms, so a copy of it tells whether what was derived from the pose still holds.
    std::uint64_t poseVersion() const { return current().version; }

    // How many times any transform's world pose has been computed since the process started.
    static std::uint64_t poseRefreshes();

    // Opened around a pass that reads many poses and moves nothing (no local pose or parent
    // changes while it is open): a pose checked once in the pass is taken as it is for the rest
    // of it, so objects that share parents have each parent checked once, not once per child.
    class ReadOnlyPass {
    public:
        ReadOnlyPass();
        ~ReadOnlyPass();
        ReadOnlyPass(const ReadOnlyPass&) = delete;
        ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;
    };

    static void describe(TypeBuilder<Transform>& type);

private:
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        std::uint64_t version = 0;   // 0: not computed yet
        // What it was computed from.
        Vec3 localPosition;
        Quat localRotation;
        Vec3 localScale{1, 1, 1};
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
        std::uint64_t checkedInPass = 0;   // the read-only pass that last found it current
    };

    const WorldPose& current() const;

    mutable WorldPose m_world;
};

}  // namespace zandor
