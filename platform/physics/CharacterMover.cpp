#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {
namespace {

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
constexpr int kSlideIterations = 4;
constexpr int kRecoveryIterations = 4;
// How far below the capsule's skin ground still counts as stood on (m).
constexpr float kGroundProbe = 0.03f;

}  // namespace

void CharacterMover::onCreate() {
    if (object().getComponent<CapsuleCollider>()) return;
    // A standing figure of 1.8 m with its origin at the feet.
    auto& added = object().addComponent<CapsuleCollider>();
    added.height = 1.8f;
    added.radius = 0.4f;
    added.center = {0, 0.9f, 0};
}

float CharacterMover::walkableCos() const {
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    return std::cos(std::clamp(slopeLimit, 0.0f, 89.0f) * kDegrees);
}

bool CharacterMover::capsule(Capsule& out) const {
    CapsuleCollider* c = object().getComponent<CapsuleCollider>();
    if (!c) return false;
    out.collider = c;
    Vec3 s = transform().lossyScale();
    float across = std::max(std::fabs(s.x), std::fabs(s.z));
    out.radius = c->radius * across;
    out.height = std::max(c->height * std::fabs(s.y), 2 * out.radius);
    out.offset = transform().rotation() * scale(c->center, s);
    return std::isfinite(out.radius) && out.radius > 0 && std::isfinite(out.height) && isFinite(out.offset);
}

// The round bottom of a capsule rests on the edge of a step, or of a ledge, at a tilted normal
// however flat the step is. Whether that is ground to stand on is decided by the surface just past
// the contact, away from the capsule's axis (the surface the edge belongs to).
bool CharacterMover::standsOn(PhysicsWorld& physics, const QueryFilter& filter, Vec3 point, Vec3 normal,
                              Vec3 axis) const {
    float walkable = walkableCos();
    if (normal.y >= walkable) return true;
    if (normal.y <= 0) return false;
    Vec3 outward = normalized(Vec3{point.x - axis.x, 0, point.z - axis.z});
    auto surface = physics.raycast(point + outward * 0.02f + Vec3{0, 0.05f, 0}, kDown, 0.1f, filter);
    return surface && surface->normal.y >= walkable;
}

Vec3 CharacterMover::slide(PhysicsWorld& physics, const QueryFilter& filter, const Capsule& cap, Vec3 center,
                           Vec3 motion, bool steepIsWall, int& flags) const {
    float walkable = walkableCos();
    float skin = std::max(skinWidth, 0.001f);
    Vec3 remaining = motion;
    Vec3 firstPlane;
    int planes = 0;
    for (int i = 0; i < kSlideIterations; ++i) {
        float len = length(remaining);
        if (len < 1e-5f) break;
        Vec3 dir = remaining / len;
        auto hit = physics.sweepCapsule(center, cap.radius, cap.height, dir, len + skin, filter);
        if (!hit) {
            center += remaining;
            break;
        }
        float travel = std::clamp(hit->distance - skin, 0.0f, len);
        center += dir * travel;
        Vec3 n = hit->normal;
        flags |= n.y >= walkable ? Below : n.y <= -walkable ? Above : Sides;
        // While walking, ground too steep to stand on blocks like a wall instead of lifting the
        // figure up it.
        if (steepIsWall && n.y < walkable) {
            Vec3 flat{n.x, 0, n.z};
            if (length(flat) > 1e-4f) n = normalized(flat);
        }
        Vec3 rest = remaining - dir * travel;
        rest -= n * dot(rest, n);
        if (planes == 1 && dot(rest, firstPlane) < 0) {
            // Two walls: run along the crease between them, or stop in a corner, rather than
            // bounce from one to the other.
            Vec3 crease = cross(firstPlane, n);
            float creaseLength = length(crease);
            rest = creaseLength > 1e-4f ? crease / creaseLength * dot(rest, crease / creaseLength) : Vec3{};
        } else if (planes >= 2) {
            rest = {};
        }
        if (planes == 0) firstPlane = n;
        ++planes;
        remaining = rest;
    }
    return center;
}

CharacterMover::Moved CharacterMover::moveCapsule(PhysicsWorld& physics, const QueryFilter& filter,
                                                  const Capsule& cap, Vec3 center, Vec3 motion,
                                                  bool allowStep) const {
    Moved result;
    const Vec3 start = center;
    float skin = std::max(skinWidth, 0.001f);
    Vec3 horizontal{motion.x, 0, motion.z};
    float rising = std::max(motion.y, 0.0f);
    float falling = std::max(-motion.y, 0.0f);
    bool walking = length(horizontal) > 1e-6f;
    float step = allowStep && m_grounded && walking && motion.y <= 0 ? std::max(stepOffset, 0.0f) : 0;

    // Up: the step to climb and the jump.
    float rise = step + rising;
    float risen = 0;
    if (rise > 0) {
        auto hit = physics.sweepCapsule(center, cap.radius, cap.height, kUp, rise + skin, filter);
        risen = hit ? std::clamp(hit->distance - skin, 0.0f, rise) : rise;
        if (hit && rising > 0 && risen < rise - 1e-4f) result.flags |= Above;
        center.y += risen;
    }

    // Across.
    center = slide(physics, filter, cap, center, horizontal, true, result.flags);

    // Down: give the step back, fall, and follow the ground down a slope or a stair while walking.
    float stepBack = std::min(risen, step);
    float drop = stepBack + falling;
    float snap = m_grounded && motion.y <= 0 ? std::max(stepOffset, 0.0f) : 0;
    float reach = drop + snap;
    if (reach > 0) {
        auto hit = physics.sweepCapsule(center, cap.radius, cap.height, kDown, reach + skin, filter);
        if (hit) {
            float travel = std::clamp(hit->distance - skin, 0.0f, reach);
            Vec3 landed{center.x, center.y - travel, center.z};
            // What a step lands on may be no higher than the step offset above the capsule's
            // bottom before the step: otherwise a figure perched on an edge climbs on from there.
            bool tooHigh = stepBack > 0 && hit->point.y > start.y - cap.height / 2 + step + 0.01f;
            if (!tooHigh && standsOn(physics, filter, hit->point, hit->normal, landed)) {
                center = landed;
                result.flags |= Below;
            } else if (stepBack > 0 && landed.y > start.y + 1e-3f) {
                result.ontoSteep = true;   // the step put it on ground it may not climb
                return result;
            } else if (travel <= drop) {
                center = landed;
                result.flags |= Sides;
                center = slide(physics, filter, cap, center, {0, -(drop - travel), 0}, false, result.flags);
            } else {
                center.y -= drop;   // steep ground only within snapping reach: just fall
            }
        } else {
            center.y -= drop;
        }
    }
    result.center = center;
    return result;
}

int CharacterMover::move(Vec3 motion) {
    Capsule cap;
    Vec3 start = transform().position();
    auto* physics = world().service<PhysicsWorld>();
    if (!isFinite(motion) || !isFinite(start) || !capsule(cap) || !(skinWidth >= 0)) {
        if (!m_reportedBad) {
            m_reportedBad = true;
            Log::write(object().path() + ": the mover was asked a non-finite move or has a degenerate capsule; it stays put");
        }
        return None;
    }
    if (!physics) {
        transform().setPosition(start + motion);
        return None;
    }
    QueryFilter filter;
    filter.layerMask = static_cast<std::uint32_t>(collisionLayers);
    filter.ignore = cap.collider;
    filter.ignoreBelow = &object();
    Vec3 center = start + cap.offset;
    for (int i = 0; i < kRecoveryIterations; ++i) {
        Vec3 push = physics->capsulePenetration(center, cap.radius, cap.height, filter);
        if (length(push) < 1e-4f) break;
        center += push + normalized(push) * 1e-3f;
    }

    Moved moved = moveCapsule(*physics, filter, cap, center, motion, true);
    if (moved.ontoSteep) moved = moveCapsule(*physics, filter, cap, center, motion, false);
    center = moved.center;

    float skin = std::max(skinWidth, 0.001f);
    auto ground = physics->sweepCapsule(center, cap.radius, cap.height, kDown, skin + kGroundProbe, filter);
    m_grounded = ground && motion.y <= 0 && standsOn(*physics, filter, ground->point, ground->normal, center);
    m_groundNormal = ground ? ground->normal : kUp;
    if (m_grounded) moved.flags |= Below;

    transform().setPosition(center - cap.offset);
    m_flags = moved.flags;
    return moved.flags;
}

bool CharacterMover::jump(float speed) {
    if (!m_grounded || m_verticalSpeed > 0 || !(speed > 0) || !std::isfinite(speed)) return false;
    m_verticalSpeed = speed;
    m_grounded = false;
    return true;
}

void CharacterMover::onFixedStep() {
    float dt = world().time().fixedDeltaTime();
    if (!(dt > 0)) return;
    auto* physics = world().service<PhysicsWorld>();
    float gravity = physics ? physics->gravity().y : -9.81f;
    if (useGravity) {
        if (m_grounded && m_verticalSpeed <= 0)
            m_verticalSpeed = 0;
        else
            m_verticalSpeed += gravity * dt;
    }
    Vec3 walk = isFinite(walkVelocity) ? Vec3{walkVelocity.x, 0, walkVelocity.z} : Vec3{};
    Vec3 before = transform().position();
    int flags = move(walk * dt + Vec3{0, m_verticalSpeed * dt, 0});
    if ((flags & Above) && m_verticalSpeed > 0) m_verticalSpeed = 0;
    if (m_grounded && m_verticalSpeed < 0) m_verticalSpeed = 0;
    m_velocity = (transform().position() - before) / dt;
}

void CharacterMover::describe(TypeBuilder<CharacterMover>& type) {
    type.named("CharacterMover")
        .field("slopeLimit", &CharacterMover::slopeLimit)
        .field("stepOffset", &CharacterMover::stepOffset)
        .field("skinWidth", &CharacterMover::skinWidth)
        .field("useGravity", &CharacterMover::useGravity)
        .field("walkVelocity", &CharacterMover::walkVelocity)
        .field("collisionLayers", &CharacterMover::collisionLayers)
        .property<bool>("isGrounded", [](const CharacterMover& m) { return m.isGrounded(); })
        .property<Vec3>("velocity", [](const CharacterMover& m) { return m.velocity(); })
        .property<float>("verticalSpeed", [](const CharacterMover& m) { return m.verticalSpeed(); })
        .method("move", &CharacterMover::move)
        .method("jump", &CharacterMover::jump);
}

}  // namespace zandor
