#include "platform/kits/shooter/Explosive.h"

#include <algorithm>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace zandor {

namespace {

// Where a collider's shape sits in the world: its object's position moved by its centre.
Vec3 colliderCenter(const Collider& collider) {
    const Transform& t = collider.transform();
    return t.position() + t.rotation() * scale(collider.center, t.lossyScale());
}

// Static level geometry: a collider that is no part of a body and nothing that can be hit.
bool isStaticGeometry(const Collider& collider) {
    return !collider.attachedRigidBody() && !findHook<HitRelay>(collider.object()) &&
           !collider.object().getComponent<FirstPersonPlayer>();
}

}  // namespace

void Explosive::onActivate() {
    // A pooled grenade starts afresh every time it is taken.
    m_flying = false;
    m_armed = false;
    m_detonated = false;
    m_velocity = {};
}

void Explosive::launch(Vec3 velocity, SceneObject* thrower) {
    m_velocity = velocity;
    m_flying = true;
    m_armed = true;
    m_detonated = false;
    m_fuseEndsAt = world().time().time() + fuse;
    m_thrower = thrower;
}

void Explosive::onFrame() {
    if (m_detonated) return;
    float dt = world().time().deltaTime();
    if (m_flying && dt > 0) {
        PhysicsWorld* physics = world().service<PhysicsWorld>();
        Vec3 from = transform().position();
        Vec3 step = m_velocity * dt;
        QueryFilter filter;
        filter.ignoreBelow = m_thrower.get();
        float travel = length(step);
        std::optional<RayHit> hit;
        if (physics && travel > 0) hit = physics->raycast(from, step, travel, filter);
        if (hit) {
            // It comes to rest where it struck, a hand's breadth off the surface.
            transform().setPosition(hit->point + hit->normal * 0.08f);
            m_flying = false;
        } else {
            transform().setPosition(from + step);
            m_velocity += (physics ? physics->gravity() : Vec3{0, -9.81f, 0}) * dt;
        }
    }
    if (m_armed && world().time().time() >= m_fuseEndsAt) detonate();
}

void Explosive::applyHit(float hitDamage, Vec3) {
    // A grenade in the air is too small to hit on purpose; a prop or a mine goes off.
    if (hitDamage > 0 && !m_flying) detonate();
}

void Explosive::onTriggerEnter(Collider& other) {
    if (mine && (findHook<HitRelay>(other.object()) || other.object().getComponent<FirstPersonPlayer>())) detonate();
}

float Explosive::damageAt(float distance) const {
    if (!(radius > 0)) return 0;
    return damage * std::clamp(1 - distance / radius, 0.0f, 1.0f);
}

void Explosive::detonate() {
    if (m_detonated) return;
    m_detonated = true;
    m_armed = false;
    m_flying = false;
    startRoutine(blast());
}

Routine Explosive::blast() {
    Vec3 center = transform().position();
    if (auto* pool = world().find<ObjectPool>()) pool->spawnEffect(EffectStyle::Explosion, center);
    if (Mixer* mixer = world().service<Mixer>()) {
        PlayRequest request;
        request.clip = ClipLibrary::global().clip("sounds/" + sound);
        request.oneShot = true;
        if (request.clip) mixer->play(request);
    }
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (physics && !mine) {
        // Everyone in the sphere hears the blast before anyone is hurt by it.
        alertRelaysAround(*physics, center, radius, m_found);
        co_await waitSeconds(damageDelay);
    }
    if ((physics = world().service<PhysicsWorld>())) hurtWhatTheBlastReaches(*physics, center);
    finish();
}

void Explosive::hurtWhatTheBlastReaches(PhysicsWorld& physics, Vec3 center) {
    // Gathered first and checked again one by one: a hit may destroy the next target.
    physics.overlapSphere(center, radius, m_found);
    std::vector<Ref<Collider>>& inRange = m_inRange;
    inRange.assign(m_found.begin(), m_found.end());
    std::vector<Ref<FirstPersonPlayer>> playersHurt;
    for (const Ref<Collider>& ref : inRange) {
        Collider* collider = ref.get();
        if (!collider || collider->object().isDestroyQueued()) continue;
        HitRelay* relay = findHook<HitRelay>(collider->object());
        auto* player = collider->object().getComponent<FirstPersonPlayer>();
        if (!relay && !player) continue;
        Vec3 target = colliderCenter(*collider);
        if (!blastReaches(physics, center, *collider, target)) continue;
        float hurt = damageAt(distance(center, target));
        Vec3 direction = normalized(target - center);
        if (relay) relay->applyHit(hurt, direction);
        if (player && std::find(playersHurt.begin(), playersHurt.end(), Ref<FirstPersonPlayer>(player)) == playersHurt.end()) {
            playersHurt.emplace_back(player);
            player->applyDamage(hurt, &object(), false);
        }
    }
}

bool Explosive::blastReaches(PhysicsWorld& physics, Vec3 center, const Collider& target, Vec3 targetPoint) {
    Vec3 toTarget = targetPoint - center;
    float span = length(toTarget);
    if (span < 1e-4f) return true;
    QueryFilter filter;
    filter.ignoreBelow = &object();
    physics.raycastAll(center, toTarget, span, m_rayHits, filter);
    for (const RayHit& hit : m_rayHits) {
        const Collider* met = hit.collider.get();
        if (!met || met == &target) return true;
        if (isStaticGeometry(*met)) return false;
    }
    return true;   // the target holds the blast centre, or the ray ended inside it
}

void Explosive::finish() {
    if (m_pooled) {
        if (auto* pool = world().find<ObjectPool>()) {
            pool->giveBack(*this);
            return;
        }
    }
    world().destroy(object());
}

void Explosive::describe(TypeBuilder<Explosive>& type) {
    type.named("Explosive")
        .field("radius", &Explosive::radius)
        .field("damage", &Explosive::damage)
        .field("damageDelay", &Explosive::damageDelay)
        .field("fuse", &Explosive::fuse)
        .field("mine", &Explosive::mine)
        .field("sound", &Explosive::sound)
        .property<bool>("detonated", [](const Explosive& e) { return e.hasDetonated(); })
        .method("detonate", &Explosive::detonate);
}

}  // namespace zandor
