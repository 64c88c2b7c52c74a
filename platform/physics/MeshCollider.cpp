/*
 * Keeps a triangle mesh and lends it to the physics world by pointer, not by copy.
 */
#include "platform/physics/MeshCollider.h"

namespace zandor {

void MeshCollider::setMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // Tells the world of a change that list addresses and sizes alone might not show.
    ++m_revision;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.vertices = &vertices;
    s.triangles = &triangles;
    s.meshRevision = m_revision;
    return s;
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& type) {
    type.named("MeshCollider")
        .base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles);
}

}  // namespace zandor
