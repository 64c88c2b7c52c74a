/*
 * Computes world poses on demand and caches them with a version number. A read climbs to the root
 * first, then compares each level's local pose and parent version with those its cache was built
 * from. A recomputed parent gets a new version, which makes its children recompute when they are
 * next read. The setters write only local values, so the next read notices the change by itself.
 */
#include "platform/core/Transform.h"

#include <bit>

#include "platform/core/SceneObject.h"

namespace zandor {
namespace {

// Starts at 1 because version 0 marks a pose that was never computed.
std::uint64_t g_nextPoseVersion = 1;
std::uint64_t g_poseRefreshes = 0;
std::uint64_t g_readOnlyPass = 0;   // the open pass, numbered from 1; 0 while none is open
std::uint64_t g_lastReadOnlyPass = 0;
int g_openReadOnlyPasses = 0;

// Bitwise, so that a NaN that stays put counts as unchanged.
bool same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool same(Vec3 a, Vec3 b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
bool same(Quat a, Quat b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z) && same(a.w, b.w); }

}  // namespace

Transform* Transform::parent() const {
    SceneObject* p = object().parent();
    return p ? &p->transform() : nullptr;
}

std::uint64_t Transform::poseRefreshes() { return g_poseRefreshes; }

Transform::ReadOnlyPass::ReadOnlyPass() {
    // Nested passes share the number of the outermost one. A new outermost pass takes a fresh
    // number, so stamps left by earlier passes no longer match.
    if (g_openReadOnlyPasses++ == 0) g_readOnlyPass = ++g_lastReadOnlyPass;
}

Transform::ReadOnlyPass::~ReadOnlyPass() {
    if (--g_openReadOnlyPasses == 0) g_readOnlyPass = 0;
}

const Transform::WorldPose& Transform::current() const {
    WorldPose& w = m_world;
    if (g_readOnlyPass != 0 && w.checkedInPass == g_readOnlyPass) return w;
    // Outside a pass this stores 0, which the test above never accepts, so the next read checks
    // again.
    w.checkedInPass = g_readOnlyPass;
    const Transform* p = parent();
    const WorldPose* up = p ? &p->current() : nullptr;
    if (w.version != 0 && w.parent == p && (!up || w.parentVersion == up->version) &&
        same(w.localPosition, localPosition) && same(w.localRotation, localRotation) && same(w.localScale, localScale))
        return w;
    ++g_poseRefreshes;
    if (up) {
        // Scale, then rotate, then move: under an unrotated parent at (10, 0, 0) with scale 2,
        // local (1, 0, 0) lands at (12, 0, 0).
        w.position = up->position + up->rotation * scale(up->scale, localPosition);
        w.rotation = up->rotation * localRotation;
        // Multiplied per axis without regard to the local rotation, so a rotated child of an
        // unevenly scaled parent gets only an approximate scale.
        w.scale = scale(up->scale, localScale);
    } else {
        w.position = localPosition;
        w.rotation = localRotation;
        w.scale = localScale;
    }
    w.version = g_nextPoseVersion++;
    w.localPosition = localPosition;
    w.localRotation = localRotation;
    w.localScale = localScale;
    w.parent = p;
    w.parentVersion = up ? up->version : 0;
    return w;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    Vec3 s = p->lossyScale();
    Vec3 local = p->rotation().conjugate() * (world - p->position());
    // Undoes the steps of current() in reverse. On an axis the parent scales to 0, no local value
    // can reach the target, so 0 is stored instead of dividing by zero.
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    // The conjugate is the inverse only for a rotation of unit length.
    localRotation = p ? p->rotation().conjugate() * world : world;
}

void Transform::describe(TypeBuilder<Transform>& type) {
    type.named("Transform")
        .field("localPosition", &Transform::localPosition)
        .field("localRotation", &Transform::localRotation)
        .field("localScale", &Transform::localScale)
        .property<Vec3>(
            "position", [](const Transform& t) { return t.position(); },
            [](Transform& t, Vec3 p) { t.setPosition(p); });
}

}  // namespace zandor
