#include "platform/kits/shooter/ObjectPool.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/BulletHole.h"
#include "platform/kits/shooter/Explosive.h"
#include "platform/kits/shooter/Hanging.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Effect.h"
#include "platform/render/MeshRenderer.h"

namespace zandor {

namespace {

struct Look {
    const char* name;
    EffectKind kind;
    Rgba color;
    float size, length, speed, lifetime;
};

// The flash bursts at the muzzle of the weapon in view, little more than half a metre from the eye:
// a burst of real size there fills a corner of the screen.
constexpr Look kLooks[kEffectStyleCount] = {
    {"Muzzle flash", EffectKind::MuzzleFlash, {1, 0.85f, 0.4f, 0.95f}, 0.09f, 0, 0, 0.05f},
    {"Tracer", EffectKind::Tracer, {1, 0.95f, 0.7f, 0.8f}, 0.02f, 3, 300, 0.12f},
    {"Impact", EffectKind::Puff, {0.6f, 0.58f, 0.55f, 0.8f}, 0.12f, 0, 0, 0.4f},
    {"Explosion", EffectKind::Puff, {1, 0.55f, 0.2f, 0.9f}, 2.0f, 0, 0, 0.8f},
};

constexpr float kHoleSize = 0.07f;     // m across
constexpr float kHoleLift = 0.003f;    // m off the surface, so it is not lost in it
constexpr Vec3 kArrowSize{0.03f, 0.03f, 0.75f};

float nonZero(float scale) { return std::fabs(scale) > 1e-6f ? scale : 1; }

}  // namespace

void ObjectPool::onCreate() {
    for (int style = 0; style < kEffectStyleCount; ++style) makeEffects(static_cast<EffectStyle>(style));
    makeGrenades();
    for (int i = 0; i < std::max(bulletHoles, 1); ++i) m_holes.emplace_back(&makeBulletHole());
    for (int i = 0; i < std::max(arrows, 1); ++i) m_arrows.emplace_back(&makeArrow());
}

// A holder, inactive until first used, with the mark as its child: the holder is what hangs on
// things, so it is the holder that goes back to the pool.
BulletHole& ObjectPool::makeBulletHole() {
    SceneObject& holder = world().createObject("Bullet hole", &object());
    holder.setActive(false);
    SceneObject& mark = world().createObject("Mark", &holder);
    mark.transform().localPosition = {0, 0, kHoleLift};
    mark.transform().localScale = {kHoleSize, kHoleSize, 0.002f};
    auto& look = mark.addComponent<MeshRenderer>();
    look.color = {0.06f, 0.05f, 0.05f, 0.9f};
    return mark.addComponent<BulletHole>();
}

ArrowProjectile& ObjectPool::makeArrow() {
    SceneObject& o = world().createObject("Arrow", &object());
    o.setActive(false);
    auto& shaft = o.addComponent<MeshRenderer>();
    shaft.color = {0.42f, 0.3f, 0.16f, 1};
    o.transform().localScale = kArrowSize;
    auto& body = o.addComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    o.addComponent<BoxCollider>().isTrigger = true;
    return o.addComponent<ArrowProjectile>();
}

BulletHole& ObjectPool::placeBulletHole(Vec3 point, Vec3 normal, SceneObject* on) {
    if (m_holes.empty()) m_holes.emplace_back(&makeBulletHole());
    Ref<BulletHole>& slot = m_holes[m_nextHole];
    m_nextHole = (m_nextHole + 1) % m_holes.size();
    if (!slot || !slot->object().parent()) slot = &makeBulletHole();
    SceneObject& holder = *slot->object().parent();
    if (holder.parent() != on) holder.setParent(on);
    // The holder is at world size, whatever the scale of what it hangs on.
    Transform& t = holder.transform();
    t.setPosition(point);
    t.setRotation(Quat::lookAlong(length(normal) > 1e-6f ? normalized(normal) : Vec3{0, 0, -1}));
    const Vec3 above = on ? on->transform().lossyScale() : Vec3{1, 1, 1};
    t.localScale = {1 / nonZero(above.x), 1 / nonZero(above.y), 1 / nonZero(above.z)};
    if (!holder.active()) holder.setActive(true);
    return *slot;
}

ArrowProjectile& ObjectPool::takeArrow(Vec3 position) {
    if (m_arrows.empty()) m_arrows.emplace_back(&makeArrow());
    Ref<ArrowProjectile>& slot = m_arrows[m_nextArrow];
    m_nextArrow = (m_nextArrow + 1) % m_arrows.size();
    if (!slot) slot = &makeArrow();
    ArrowProjectile& arrow = *slot;
    SceneObject& o = arrow.object();
    // Back under the pool at its own size, kinematic, a trigger, and no longer something lying about.
    if (o.parent() != &object()) {
        o.setParent(&object());
    }
    o.transform().localScale = kArrowSize;
    o.transform().setPosition(position);
    if (auto* body = o.getComponent<RigidBody>()) {
        body->isKinematic = true;
        body->setVelocity({});
    }
    if (auto* box = o.getComponent<BoxCollider>()) box->isTrigger = true;
    o.setTag("");
    arrow.falling = false;
    if (!o.active()) o.setActive(true);
    return arrow;
}

void ObjectPool::makeEffects(EffectStyle style) {
    const Look& look = kLooks[static_cast<int>(style)];
    Ring& ring = m_rings[static_cast<int>(style)];
    ring.effects.reserve(static_cast<std::size_t>(std::max(effectsPerStyle, 1)));
    for (int i = 0; i < std::max(effectsPerStyle, 1); ++i) {
        // Made see-through, so it shows nothing until its first use, and never deactivated:
        // steady play changes no activation and rebuilds nothing.
        SceneObject& o = world().createObject(look.name, &object());
        auto& effect = o.addComponent<Effect>();
        effect.kind = look.kind;
        effect.color = {look.color.r, look.color.g, look.color.b, 0};
        effect.size = look.size;
        effect.length = look.length;
        effect.speed = look.speed;
        effect.lifetime = look.lifetime;
        effect.destroyWhenDone = false;
        ring.effects.push_back(&effect);
    }
}

void ObjectPool::makeGrenades() {
    for (int i = 0; i < std::max(grenades, 0); ++i) {
        SceneObject& o = world().createObject("Grenade", &object());
        o.setActive(false);
        o.transform().localScale = {0.12f, 0.12f, 0.12f};
        auto& body = o.addComponent<MeshRenderer>();
        body.mesh = PrimitiveShape::Sphere;
        body.color = {0.2f, 0.25f, 0.15f, 1};
        auto& grenade = o.addComponent<Explosive>();
        grenade.m_pooled = true;
        m_grenades.push_back(&grenade);
    }
}

Effect& ObjectPool::spawnEffect(EffectStyle style, Vec3 position, Quat rotation) {
    Ring& ring = m_rings[static_cast<int>(style)];
    if (ring.effects.empty()) makeEffects(style);
    // A ring entry is only ever lost with the pool's own objects; make it again then.
    if (!ring.effects[ring.next]) {
        ring.effects.clear();
        ring.next = 0;
        makeEffects(style);
    }
    Effect& effect = *ring.effects[ring.next];
    ring.next = (ring.next + 1) % ring.effects.size();
    effect.transform().setPosition(position);
    effect.transform().setRotation(rotation);
    effect.color = kLooks[static_cast<int>(style)].color;
    effect.restart();
    return effect;
}

Explosive* ObjectPool::takeGrenade(Vec3 position) {
    for (const Ref<Explosive>& ref : m_grenades) {
        Explosive* grenade = ref.get();
        if (!grenade || grenade->object().active()) continue;
        grenade->transform().setPosition(position);
        grenade->object().setActive(true);
        return grenade;
    }
    return nullptr;
}

void ObjectPool::giveBack(Explosive& grenade) {
    if (grenade.object().parent() == &object()) grenade.object().setActive(false);
}

int ObjectPool::grenadesInStock() const {
    return static_cast<int>(std::count_if(m_grenades.begin(), m_grenades.end(),
                                          [](const Ref<Explosive>& g) { return g && !g->object().active(); }));
}

void ObjectPool::describe(TypeBuilder<ObjectPool>& type) {
    type.named("ObjectPool")
        .field("effectsPerStyle", &ObjectPool::effectsPerStyle)
        .field("grenades", &ObjectPool::grenades)
        .field("bulletHoles", &ObjectPool::bulletHoles)
        .field("arrows", &ObjectPool::arrows)
        .property<int>("grenadesInStock", [](const ObjectPool& p) { return p.grenadesInStock(); });
}

}  // namespace zandor
