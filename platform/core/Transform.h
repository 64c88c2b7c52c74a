#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

// Position, rotation and scale of a scene object relative to its parent. The world pose is
// computed on demand by walking up the parents: our scenes are shallow, so nothing is cached.
class Transform final : public Component {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Transform* parent() const;

    static void describe(TypeBuilder<Transform>& type);
};

}  // namespace zandor
