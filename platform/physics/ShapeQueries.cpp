/*
 * Turns a collider's shape and its object's scale into plain dimensions, then answers ray,
 * closest-point and overlap questions about such shapes with closed formulas. The functions keep
 * no state and work in the shape's own frame, so callers bring rays and points into that frame
 * first and turn the results back. scaleShape reports unusable input through `valid`, while the
 * ray tests return an empty optional for a miss. The sphere overlap tests and the capsule's inside
 * check rest on the closest-point functions.
 */
#include "platform/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zandor::shapes {
namespace {

float component(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vec3 axisVector(int axis, float sign) {
    return axis == 0 ? Vec3{sign, 0, 0} : axis == 1 ? Vec3{0, sign, 0} : Vec3{0, 0, sign};
}

// Smallest t >= 0 with |origin + t*direction|^2 = radius^2 for a ray starting outside the sphere.
std::optional<float> raySphereDistance(Vec3 origin, Vec3 direction, float radius) {
    // With a unit direction the equation becomes t^2 + 2bt + c = 0, so there is no leading factor
    // to divide by. From (0, 0, -5) along +z at radius 1, b = -5 and c = 24, which gives t = 5 -
    // sqrt(1) = 4.
    float b = dot(origin, direction);
    float c = dot(origin, origin) - radius * radius;
    if (c <= 0) return std::nullopt;   // inside, or on the surface
    if (b > 0) return std::nullopt;    // pointing away
    float discriminant = b * b - c;
    if (discriminant < 0) return std::nullopt;
    // Here c > 0 and b <= 0, so both roots are positive and the smaller one is the entry point.
    return -b - std::sqrt(discriminant);
}

}  // namespace

// The other fields are filled in even when the input is bad, so check `valid` before using them.
ScaledShape scaleShape(const ColliderShape& shape, Vec3 center, Vec3 lossyScale) {
    ScaledShape s;
    s.kind = shape.kind;
    Vec3 absScale{std::fabs(lossyScale.x), std::fabs(lossyScale.y), std::fabs(lossyScale.z)};
    // The offset keeps the sign of the scale, so a mirrored object mirrors its collider's centre,
    // while box, sphere and capsule sizes use the absolute scale.
    s.offset = zandor::scale(center, lossyScale);
    bool scaleOk = zandor::isFinite(lossyScale) && absScale.x > 0 && absScale.y > 0 && absScale.z > 0;
    bool ok = scaleOk && zandor::isFinite(center);
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            s.halfExtents = zandor::scale(shape.size, absScale) * 0.5f;
            ok = ok && zandor::isFinite(shape.size) && shape.size.x > 0 && shape.size.y > 0 && shape.size.z > 0;
            break;
        case ColliderShape::Kind::Sphere:
            s.radius = shape.radius * std::max({absScale.x, absScale.y, absScale.z});
            ok = ok && std::isfinite(shape.radius) && shape.radius > 0;
            break;
        case ColliderShape::Kind::Capsule: {
            // An axis outside 0 to 2 is pulled to the nearest end, so 7 is treated as z.
            int axis = std::clamp(shape.axis, 0, 2);
            float along = component(absScale, axis);
            float across = axis == 0 ? std::max(absScale.y, absScale.z)
                           : axis == 1 ? std::max(absScale.x, absScale.z)
                                       : std::max(absScale.x, absScale.y);
            s.radius = shape.radius * across;
            // The height includes both caps. At scale 1, height 2 and radius 0.5 give 2 * 0.5 -
            // 0.5 = 0.5; a height no greater than the diameter gives 0, which leaves a sphere.
            s.halfSegment = std::max(0.0f, shape.height * along * 0.5f - s.radius);
            constexpr float kQuarterTurn = 1.57079632679f;
            // Minus a quarter turn about z takes +y to +x, and a quarter turn about x takes +y to
            // +z. Axis 1 is already y and needs no turn.
            if (axis == 0) s.axisRotation = Quat::axisAngle({0, 0, 1}, -kQuarterTurn);
            if (axis == 2) s.axisRotation = Quat::axisAngle({1, 0, 0}, kQuarterTurn);
            ok = ok && std::isfinite(shape.radius) && shape.radius > 0 && std::isfinite(shape.height);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            s.meshScale = lossyScale;
            const auto* vertices = shape.vertices;
            const auto* triangles = shape.triangles;
            // The null checks must come first, as the later terms and the loops below dereference
            // both pointers.
            ok = ok && vertices && triangles && !triangles->empty() && triangles->size() % 3 == 0;
            if (ok) {
                for (Vec3 v : *vertices) ok = ok && zandor::isFinite(v);
                // Each index must name an existing vertex, so code that follows the indices of a
                // valid mesh stays within the array. Both loops run through the whole mesh on
                // every call.
                for (int i : *triangles) ok = ok && i >= 0 && static_cast<std::size_t>(i) < vertices->size();
            }
            break;
        }
    }
    s.valid = ok;
    return s;
}

std::optional<RayResult> rayBox(Vec3 origin, Vec3 direction, float maxDistance, Vec3 halfExtents) {
    // Slabs: the entry distance is the largest of the three near planes.
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        float o = component(origin, axis);
        float d = component(direction, axis);
        float h = component(halfExtents, axis);
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // the slab, otherwise the other axes decide. Dividing by such a small d could give
        // infinity or NaN.
        if (std::fabs(d) < 1e-12f) {
            if (o < -h || o > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - o) / d;
        float t2 = (h - o) / d;
        float sign = -1;   // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        // The strict comparison gives a ray that hits an edge or corner exactly the normal of the
        // earlier axis, x before y before z.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    // From (-3, 0, 0) along +x with half extents of 1, x gives entry 2 and exit 4, so the hit is
    // at 2 with normal (-1, 0, 0). A negative entry means the ray starts inside or the box lies
    // behind it.
    if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return std::nullopt;   // inside, or beyond
    return RayResult{tEnter, axisVector(enterAxis, enterSign)};
}

std::optional<RayResult> raySphere(Vec3 origin, Vec3 direction, float maxDistance, float radius) {
    std::optional<float> t = raySphereDistance(origin, direction, radius);
    if (!t || *t > maxDistance) return std::nullopt;
    return RayResult{*t, normalized(origin + direction * *t)};
}

std::optional<RayResult> rayCapsule(Vec3 origin, Vec3 direction, float maxDistance, float halfSegment,
                                    float radius) {
    Vec3 a{0, -halfSegment, 0};
    Vec3 b{0, halfSegment, 0};
    // This must come before the cap tests: a start in the middle of a long capsule can lie outside
    // both cap spheres, and a ray along the axis would then hit one of them from within.
    if (length(origin - closestPointOnSegment(origin, a, b)) <= radius) return std::nullopt;   // inside

    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal;
    // The side: an infinite cylinder about y, kept where the hit lies between the caps.
    float dx = direction.x, dz = direction.z;
    float ox = origin.x, oz = origin.z;
    float qa = dx * dx + dz * dz;
    // A ray almost parallel to y can only enter through a cap, and qa would be too small to divide
    // by.
    if (qa > 1e-12f) {
        float qb = ox * dx + oz * dz;
        float qc = ox * ox + oz * oz - radius * radius;
        float discriminant = qb * qb - qa * qc;
        if (discriminant >= 0) {
            float t = (-qb - std::sqrt(discriminant)) / qa;
            float y = origin.y + direction.y * t;
            if (t >= 0 && y >= -halfSegment && y <= halfSegment) {
                best = t;
                bestNormal = normalized(Vec3{ox + dx * t, 0, oz + dz * t});
            }
        }
    }
    // Whole spheres are tested, not half ones. Their inner halves do no harm, because a ray from
    // outside reaches the side first and the smaller distance wins.
    for (Vec3 cap : {a, b}) {
        std::optional<float> t = raySphereDistance(origin - cap, direction, radius);
        if (t && *t < best) {
            best = *t;
            bestNormal = normalized(origin + direction * *t - cap);
        }
    }
    if (best > maxDistance) return std::nullopt;
    return RayResult{best, bestNormal};
}

std::optional<RayResult> rayTriangle(Vec3 origin, Vec3 direction, float maxDistance, Vec3 a, Vec3 b, Vec3 c) {
    // Moller-Trumbore, both faces.
    Vec3 e1 = b - a;
    Vec3 e2 = c - a;
    Vec3 p = cross(direction, e2);
    float det = dot(e1, p);
    // The ray runs parallel to the triangle's plane, or the triangle has almost no area.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    float inv = 1.0f / det;
    Vec3 s = origin - a;
    // u and v are the weights of b and c at the hit point, a + u * e1 + v * e2. The point lies in
    // the triangle when neither is negative and their sum is at most 1; edges count as hits.
    float u = dot(s, p) * inv;
    if (u < 0 || u > 1) return std::nullopt;
    Vec3 q = cross(s, e1);
    float v = dot(direction, q) * inv;
    if (v < 0 || u + v > 1) return std::nullopt;
    float t = dot(e2, q) * inv;
    if (t < 0 || t > maxDistance) return std::nullopt;
    Vec3 n = normalized(cross(e1, e2));
    if (dot(n, direction) > 0) n = -n;
    return RayResult{t, n};
}

// A point inside the box comes back unchanged. The half extents must not be negative, as
// std::clamp needs its lower bound not to exceed the upper one.
Vec3 closestPointOnBox(Vec3 point, Vec3 h) {
    return {std::clamp(point.x, -h.x, h.x), std::clamp(point.y, -h.y, h.y), std::clamp(point.z, -h.z, h.z)};
}

Vec3 closestPointOnSegment(Vec3 point, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = dot(ab, ab);
    // Both ends practically coincide, as in a capsule with halfSegment 0; dividing by len2 would
    // fail.
    if (len2 < 1e-12f) return a;
    float t = std::clamp(dot(point - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vec3 closestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Voronoi regions of the triangle (Ericson, Real-Time Collision Detection, 5.1.5).
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = dot(ab, ap), d2 = dot(ac, ap);
    // The order matters: corners are ruled out before edges, and edges before the face, so each
    // later step can rely on the earlier ones having failed.
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction of the way from a
    // to b. With a = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and p = (1, -1, 0), d1 = 4 and d3 =
    // -12 give 4 / 16, the point (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection falls inside the face; va, vb and vc are the corner weights before they are
    // divided by their sum.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool sphereOverlapsBox(Vec3 center, float radius, Vec3 halfExtents) {
    // A centre inside the box is its own closest point, so d is zero and the test succeeds.
    Vec3 d = center - closestPointOnBox(center, halfExtents);
    return dot(d, d) <= radius * radius;
}

bool sphereOverlapsCapsule(Vec3 center, float radius, float halfSegment, float capsuleRadius) {
    Vec3 d = center - closestPointOnSegment(center, {0, -halfSegment, 0}, {0, halfSegment, 0});
    float reach = radius + capsuleRadius;
    return dot(d, d) <= reach * reach;
}

}  // namespace zandor::shapes
