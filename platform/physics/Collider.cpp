/*
 * Ties colliders to the physics world as their objects come and go, and turns their shapes into
 * world-space triangles. Activation registers the collider with the PhysicsWorld service, which
 * fills in m_physics; deactivation goes back through that stored pointer, and destruction looks
 * the service up afresh. appendTriangles needs no registration: it scales shape() and center from
 * the live transform and appends to lists that may already hold other geometry.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeQueries.h"

namespace zandor {
namespace {

// A sphere of radius 1 as `rings` bands of `segments` quads, poles included.
void appendUnitSphere(std::vector<Vec3>& out, std::vector<int>& indices, int rings, int segments,
                      const auto& place) {
    constexpr float kPi = 3.14159265358979f;
    int base = static_cast<int>(out.size());
    // Both poles get a full row of coinciding vertices, so the index arithmetic below needs no
    // special case. With 6 rings and 8 segments this gives 7 * 8 = 56 vertices.
    for (int r = 0; r <= rings; ++r) {
        float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            out.push_back(place(Vec3{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                     std::sin(polar) * std::sin(azimuth)}));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            int a = base + r * segments + s;
            // The modulo closes the band: for s = 7 of 8 segments, b is the row's first vertex
            // again.
            int b = base + r * segments + (s + 1) % segments;
            int c = a + segments;
            int d = b + segments;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
}

}  // namespace

SceneObject& Collision::object() const { return collider->object(); }

RigidBody* Collider::attachedRigidBody() const {
    RigidBody* body = object().getComponent<RigidBody>();
    return body && body->isLive() ? body : nullptr;
}

void Collider::onActivate() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->attach(*this);
}

void Collider::onDeactivate() {
    if (m_physics) m_physics->detach(*this);
}

// PhysicsWorld::detach clears m_physics, so after a deactivation the world can be reached only
// through the service.
void Collider::onDestroy() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->colliderDestroyed(*this);
}

void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    ColliderShape own = shape();
    shapes::ScaledShape s = shapes::scaleShape(own, center, t.lossyScale());
    Vec3 position = t.position();
    Quat rotation = shapes::normalizedQuat(t.rotation());
    // An unusable shape or position appends nothing, and this return comes before the mesh
    // pointers are dereferenced.
    if (!s.valid || !isFinite(position)) return;
    auto place = [&](Vec3 local) { return position + rotation * (s.offset + local); };
    int base = static_cast<int>(vertices.size());
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 h = s.halfExtents;
            // The bits of i choose the signs of x, y and z, which kFaces relies on: corner 5
            // (binary 101) is (+h.x, -h.y, +h.z).
            for (int i = 0; i < 8; ++i)
                vertices.push_back(place({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
            // Outward faces, counter-clockwise seen from outside.
            static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                                  {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
            for (const auto& f : kFaces) indices.insert(indices.end(), {base + f[0], base + f[1], base + f[2]});
            break;
        }
        case ColliderShape::Kind::Sphere:
            appendUnitSphere(vertices, indices, 6, 8, [&](Vec3 u) { return place(u * s.radius); });
            break;
        case ColliderShape::Kind::Capsule:
            appendUnitSphere(vertices, indices, 6, 8, [&](Vec3 u) {
                // The two halves of the sphere move apart by halfSegment, and the band where the
                // sign changes stretches into the side wall. With radius 0.5 and halfSegment 0.4
                // the poles end up at y = 0.9 and -0.9.
                Vec3 local = u * s.radius + Vec3{0, u.y >= 0 ? s.halfSegment : -s.halfSegment, 0};
                return place(s.axisRotation * local);
            });
            break;
        case ColliderShape::Kind::Mesh:
            for (Vec3 v : *own.vertices) vertices.push_back(place(zandor::scale(v, s.meshScale)));
            for (int i : *own.triangles) indices.push_back(base + i);
            break;
    }
}

void Collider::describe(TypeBuilder<Collider>& type) {
    type.named("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("layer", &Collider::layer)
        .field("hearsOnlyTag", &Collider::hearsOnlyTag);
}

}  // namespace zandor
