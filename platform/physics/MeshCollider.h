#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace zandor {

// A fixed triangle mesh: terrain, buildings, level geometry. It never becomes part of a rigid body
// (a RigidBody beside it is ignored, with one log line); it may still be moved with its object.
class MeshCollider final : public Collider {
public:
    std::vector<Vec3> vertices;   // object space, m, before the object's scale
    std::vector<int> triangles;   // three indices into `vertices` per triangle

    // Replaces the mesh; the physics world rebuilds it at the next fixed step. Scene files set the
    // two fields before the collider first takes part, so they need no call.
    void setMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);

    ColliderShape shape() const override;
    static void describe(TypeBuilder<MeshCollider>& type);

private:
    std::uint32_t m_revision = 0;
};

}  // namespace zandor
