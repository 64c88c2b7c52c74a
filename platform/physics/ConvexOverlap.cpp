#include "platform/physics/ConvexOverlap.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zandor::physics_detail {

namespace {

// In double precision: the answer must not carry errors of its own near the tolerance.
struct V {
    double x = 0, y = 0, z = 0;
    V operator+(V o) const { return {x + o.x, y + o.y, z + o.z}; }
    V operator-(V o) const { return {x - o.x, y - o.y, z - o.z}; }
    V operator*(double s) const { return {x * s, y * s, z * s}; }
};
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V a) { return std::sqrt(dot(a, a)); }
V v(const btVector3& b) { return {b.x(), b.y(), b.z()}; }

// The inner shape Bullet sweeps by the margin: a box, a segment (along axis[1]) or a point.
struct Core {
    enum class Kind { Box, Segment, Point } kind;
    V center;
    V axis[3];        // the shape's own axes in the world
    double half[3];   // box: half extents; segment: half[1] is half its length
    double margin;

    V project(V p) const {
        switch (kind) {
            case Kind::Point: return center;
            case Kind::Segment: return center + axis[1] * std::clamp(dot(p - center, axis[1]), -half[1], half[1]);
            case Kind::Box: break;
        }
        V d = p - center, q = center;
        for (int i = 0; i < 3; ++i) q = q + axis[i] * std::clamp(dot(d, axis[i]), -half[i], half[i]);
        return q;
    }

    // How far inside the swept shape p lies (negative: outside by that much).
    double depth(V p) const {
        if (kind == Kind::Box) {
            V d = p - center;
            double inside = half[0] - std::abs(dot(d, axis[0]));
            for (int i = 1; i < 3; ++i) inside = std::min(inside, half[i] - std::abs(dot(d, axis[i])));
            if (inside >= 0) return margin + inside;
        }
        return margin - length(p - project(p));
    }

    // The extent of the inner shape along a unit direction, from its centre.
    double reach(V direction) const {
        switch (kind) {
            case Kind::Point: return 0;
            case Kind::Segment: return half[1] * std::abs(dot(axis[1], direction));
            case Kind::Box: break;
        }
        double r = 0;
        for (int i = 0; i < 3; ++i) r += half[i] * std::abs(dot(axis[i], direction));
        return r;
    }
};

std::optional<Core> coreOf(const btCollisionShape& shape, const btTransform& pose) {
    Core core{};
    core.center = v(pose.getOrigin());
    const btMatrix3x3& basis = pose.getBasis();
    for (int i = 0; i < 3; ++i) core.axis[i] = v(basis.getColumn(i));
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            const btVector3 half = box.getHalfExtentsWithoutMargin();
            core.kind = Core::Kind::Box;
            for (int i = 0; i < 3; ++i) core.half[i] = half[i];
            core.margin = box.getMargin();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            core.kind = Core::Kind::Point;
            core.margin = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            if (capsule.getUpAxis() != 1) return std::nullopt;
            core.kind = Core::Kind::Segment;
            core.half[1] = capsule.getHalfHeight();
            core.margin = capsule.getRadius();
            break;
        }
        default: return std::nullopt;
    }
    for (double h : core.half)
        if (!(h >= 0) || !std::isfinite(h)) return std::nullopt;
    if (!(core.margin >= 0) || !std::isfinite(core.margin)) return std::nullopt;
    return core;
}

// Separated along the unit direction by more than the tolerance.
bool apartAlong(const Core& a, const Core& b, V direction) {
    double gap = std::abs(dot(b.center - a.center, direction)) - a.reach(direction) - b.reach(direction) - a.margin - b.margin;
    return gap > kOverlapTolerance;
}

bool apartAlongCross(const Core& a, const Core& b, V first, V second) {
    V axis = cross(first, second);
    double len = length(axis);
    return len > 1e-6 && apartAlong(a, b, axis * (1 / len));
}

}  // namespace

Overlap classifyOverlap(const btCollisionShape& shapeA, const btTransform& poseA, const btCollisionShape& shapeB,
                        const btTransform& poseB) {
    std::optional<Core> coreA = coreOf(shapeA, poseA), coreB = coreOf(shapeB, poseB);
    if (!coreA || !coreB) return Overlap::Unsure;
    const Core& a = *coreA;
    const Core& b = *coreB;

    const auto holdBoth = [&](V point) {
        return a.depth(point) >= kOverlapTolerance && b.depth(point) >= kOverlapTolerance;
    };
    // Most often a small shape stands inside a large one (a crate in a detector zone).
    if (holdBoth(b.center) || holdBoth(a.center)) return Overlap::Overlapping;
    // Alternating projections between the inner shapes walk towards a point both hold, when they
    // meet, and towards their nearest points, when they do not.
    V p = a.center, q = b.project(p);
    for (int i = 0; i < 6; ++i) {
        p = a.project(q);
        q = b.project(p);
    }
    for (V witness : {p, q, (p + q) * 0.5})
        if (holdBoth(witness)) return Overlap::Overlapping;

    // Any direction that separates the swept shapes proves them apart: the one between the
    // nearest points found, then the axes of the separating-axis test for boxes.
    V between = q - p;
    if (double len = length(between); len > 1e-9 && apartAlong(a, b, between * (1 / len))) return Overlap::Apart;
    for (const Core* box : {&a, &b})
        if (box->kind == Core::Kind::Box)
            for (const V& axis : box->axis)
                if (apartAlong(a, b, axis)) return Overlap::Apart;
    if (a.kind != Core::Kind::Point && b.kind != Core::Kind::Point)
        for (int i = 0; i < 3; ++i) {
            if (a.kind == Core::Kind::Segment && i != 1) continue;
            for (int j = 0; j < 3; ++j) {
                if (b.kind == Core::Kind::Segment && j != 1) continue;
                if (apartAlongCross(a, b, a.axis[i], b.axis[j])) return Overlap::Apart;
            }
        }
    return Overlap::Unsure;
}

}  // namespace zandor::physics_detail
