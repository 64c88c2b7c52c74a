#pragma once

#include <optional>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace zandor::shapes {

// A collider's shape with its object's scale applied, in the frame of its object's rotation.
struct ScaledShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec3 halfExtents;        // box (m)
    float radius = 0;        // sphere, capsule (m)
    float halfSegment = 0;   // capsule: half the distance between the centres of its caps (m)
    Quat axisRotation;       // capsule: turns the y axis onto the capsule's axis
    Vec3 offset;             // the collider's centre, scaled
    Vec3 meshScale{1, 1, 1};
    bool valid = false;      // false for zero, negative or non-finite sizes and broken meshes

    friend bool operator==(const ScaledShape&, const ScaledShape&) = default;
};

ScaledShape scaleShape(const ColliderShape& shape, Vec3 center, Vec3 lossyScale);

// Exact ray and overlap tests on the primitive shapes, in the shape's own frame (the shape
// centred on the origin, axes aligned). The physics world uses them after the broad phase instead
// of Bullet's convex casts, whose answers on boxes are off by up to a percent and carry the
// collision margin. Distances in metres; `direction` must be of unit length.

struct RayResult {
    float distance = 0;   // along the ray, in [0, maxDistance]
    Vec3 normal;          // unit, facing the ray's origin
};

// A ray that starts inside a shape does not hit it: a muzzle inside its own body part looks out.
std::optional<RayResult> rayBox(Vec3 origin, Vec3 direction, float maxDistance, Vec3 halfExtents);
std::optional<RayResult> raySphere(Vec3 origin, Vec3 direction, float maxDistance, float radius);
// A capsule along the y axis: a segment from -halfSegment to +halfSegment, swept by `radius`.
std::optional<RayResult> rayCapsule(Vec3 origin, Vec3 direction, float maxDistance, float halfSegment,
                                    float radius);
// The triangle's two faces both count; the normal faces the ray's origin.
std::optional<RayResult> rayTriangle(Vec3 origin, Vec3 direction, float maxDistance, Vec3 a, Vec3 b, Vec3 c);

Vec3 closestPointOnBox(Vec3 point, Vec3 halfExtents);
Vec3 closestPointOnSegment(Vec3 point, Vec3 a, Vec3 b);
Vec3 closestPointOnTriangle(Vec3 point, Vec3 a, Vec3 b, Vec3 c);

// Touching counts as overlapping.
bool sphereOverlapsBox(Vec3 center, float radius, Vec3 halfExtents);
bool sphereOverlapsCapsule(Vec3 center, float radius, float halfSegment, float capsuleRadius);

// Rotates v by the inverse of q (q of unit length).
inline Vec3 inverseRotate(Quat q, Vec3 v) { return q.conjugate() * v; }

inline Quat normalizedQuat(Quat q) {
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len > 1e-6f) || !std::isfinite(len)) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

inline bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace zandor::shapes
