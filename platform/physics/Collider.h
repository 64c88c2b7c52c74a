#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class PhysicsWorld;
class RigidBody;
struct ColliderEntry;

// What a collider's shape is, in its object's unscaled local frame. The physics world applies the
// object's scale and pose.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size;            // box: full edge lengths (m)
    float radius = 0;     // sphere, capsule (m)
    float height = 0;     // capsule: end to end, caps included (m)
    int axis = 1;         // capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;   // mesh
    const std::vector<int>* triangles = nullptr;   // mesh: three indices per triangle
    std::uint32_t meshRevision = 0;
};

// A solid shape or a trigger volume on a scene object; it follows its object's transform. A
// collider on an object with a RigidBody is part of that body; otherwise it is fixed where its
// object is, and moving the object moves it. Shapes take the object's scale.
//
// Changes reach the physics world as follows: enabling, disabling, activating and deactivating
// at once (a ray cast right after disabling misses); fields and transforms at the next fixed step.
class Collider : public Component {
public:
    // Trigger volumes block nothing; they report what enters and leaves them.
    bool isTrigger = false;
    Vec3 center;     // local offset of the shape from the object's origin (m, unscaled)
    int layer = 0;   // [0, 31]; ray casts and overlaps choose layers by mask
    // A trigger volume with a tag here reports only the colliders whose object carries that tag
    // (to all its listeners), and the others cost it no overlap test: a guard's zone that only the
    // player can set off need not measure itself against every crate and wall it passes.
    std::string hearsOnlyTag;

    virtual ColliderShape shape() const = 0;

    // The world-space surface of the shape as triangles, appended to the two lists (indices refer
    // to `vertices`). Spheres and capsules come out as coarse polyhedra. Navigation bakes from it.
    void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    // The body this collider is part of: a live RigidBody on its own object, or nullptr.
    RigidBody* attachedRigidBody() const;

    static void describe(TypeBuilder<Collider>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_physics = nullptr;   // set while the collider takes part in a physics world
    ColliderEntry* m_entry = nullptr;    // its state there
    std::uint64_t m_sequence = 0;        // order of first registration; events and overlaps follow it
    bool m_reportedBad = false;          // a degenerate shape or pose was logged
};

}  // namespace zandor
