/*
 * Holds the standard weapon figures and runs a firearm from trigger to impact. Each frame
 * trigger() settles a reload that has run out, starts a new one or lets a shot go, all timed
 * against the world's clock by m_reloadEndsAt and m_nextShot. A shot passes to fire(), which
 * looses one pooled arrow or sends each pellet through firePellet() as a ray that deals damage,
 * leaves marks and alerts what is near. The mixer, physics world and object pool are looked up and
 * tested for null, so a scene without one of them loses only its part of the effect.
 */
#include "platform/kits/shooter/Weapon.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Effect.h"

namespace zandor {

namespace {

constexpr float kRadians = 3.14159265358979f / 180.0f;

//  name                 kind                 dmg rate   pel spread range clip max reload zoom scope drop count sound arrow
constexpr WeaponStats kStandard[kStandardWeaponCount] = {
    {"Pistol",       WeaponKind::Firearm, 25, 4, 1, 1.2f, 60,  12, 120, 1.4f, 50, false, false, true, "pistol_shot", 0},
    {"Revolver",     WeaponKind::Firearm, 50, 2, 1, 0.8f, 70,  6,  48,  2.4f, 48, false, true,  true, "pistol_shot", 0},
    {"Crossbow",     WeaponKind::Firearm, 90, 0.8f, 1, 0.3f, 60,  1,  20,  1.2f, 40, false, true,  true, "crossbow_shot", 55},
    {"Shotgun",      WeaponKind::Firearm, 18, 1.2f, 8, 5.0f, 30,  8,  40,  2.8f, 50, false, true,  true, "shotgun_shot", 0},
    {"MP5",          WeaponKind::Firearm, 22, 13,  1, 2.0f, 60,  30, 240, 2.0f, 45, false, true,  true, "rifle_shot", 0},
    {"AK-47",        WeaponKind::Firearm, 35, 10,  1, 2.2f, 100, 30, 210, 2.4f, 40, false, true,  true, "rifle_shot", 0},
    {"M4 Rifle",     WeaponKind::Firearm, 32, 11,  1, 1.6f, 110, 30, 210, 2.2f, 35, false, true,  true, "rifle_shot", 0},
    {"Sniper Rifle", WeaponKind::Firearm, 50, 0.8f, 1, 0.1f, 300, 5,  30,  3.0f, 15, true,  true,  true, "sniper_shot", 0},
};

constexpr WeaponStats kGrenade{"Grenade", WeaponKind::Grenade, 150, 1, 1, 0, 20, 1, 5, 0, 60, false, false, false,
                               "grenade_throw", 0};

// A direction inside the cone of `spreadDegrees` around `rotation`'s forward, evenly over its area.
Vec3 spreadDirection(Quat rotation, float spreadDegrees) {
    // Written as a negation so that a NaN spread also takes this exit and flies straight along
    // forward, which is +z.
    if (!(spreadDegrees > 0)) return rotation * Vec3{0, 0, 1};
    // The square root keeps shots from bunching in the middle, since a ring's area grows with its
    // radius. With a spread of 5 degrees, a random value of 0.25 gives 2.5 degrees, so a quarter
    // of the shots fall in the inner half of the radius, which holds a quarter of the area.
    float angle = spreadDegrees * kRadians * std::sqrt(Random::value());
    float around = 2 * 3.14159265358979f * Random::value();
    Vec3 local{std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle)};
    return rotation * local;
}

}  // namespace

void describeEnum(TypeBuilder<WeaponKind>& type) {
    type.named("WeaponKind")
        .enumerator("Firearm", WeaponKind::Firearm)
        .enumerator("Grenade", WeaponKind::Grenade)
        .enumerator("Melee", WeaponKind::Melee);
}

const WeaponStats& standardWeapon(int weaponNumber) {
    // A number outside the table takes the nearest end: -1 gives the pistol, 8 the sniper rifle.
    return kStandard[std::clamp(weaponNumber, 0, kStandardWeaponCount - 1)];
}

const WeaponStats& standardGrenade() { return kGrenade; }

// The count is per collider, not per object: an object found through two colliders is alerted and
// counted twice.
int alertRelaysAround(PhysicsWorld& physics, Vec3 point, float radius, std::vector<Collider*>& nearby) {
    int alerted = 0;
    physics.overlapSphere(point, radius, nearby);
    for (Collider* collider : nearby) {
        if (auto* relay = findHook<HitRelay>(collider->object())) {
            relay->alert();
            ++alerted;
        }
    }
    return alerted;
}

// Copies the handling figures only; weaponNumber, haveWeapon, ammo and bulletsLeft keep their
// values. Sound names are turned into clips in onCreate, so a fireSound set after that leaves the
// loaded clip as it is.
void Weapon::apply(const WeaponStats& s) {
    displayName = s.name;
    kind = s.kind;
    damage = s.damage;
    fireRate = s.fireRate;
    pellets = s.pellets;
    spread = s.spread;
    range = s.range;
    bulletsPerClip = s.bulletsPerClip;
    maxAmmo = s.maxAmmo;
    reloadTime = s.reloadTime;
    zoomFieldOfView = s.zoomFieldOfView;
    scope = s.scope;
    droppable = s.droppable;
    countsTowardsTotal = s.countsTowardsTotal;
    fireSound = s.fireSound;
    arrowSpeed = s.arrowSpeed;
}

void Weapon::onCreate() { loadSounds(); }

void Weapon::onStart() { m_pool = world().find<ObjectPool>(); }

void Weapon::loadSounds() {
    // A clip that is missing is logged once by the library and stays silent.
    ClipLibrary& clips = ClipLibrary::global();
    // An empty name gives a null clip, which play() skips.
    auto load = [&](const std::string& name) { return name.empty() ? nullptr : clips.clip("sounds/" + name); };
    m_fireClip = load(fireSound);
    m_reloadClip = load(reloadSound);
    m_emptyClip = load(emptySound);
}

ObjectPool* Weapon::pool() {
    // Looks again while the reference is empty, because the pool may be made after this weapon's
    // onStart.
    if (!m_pool) m_pool = world().find<ObjectPool>();
    return m_pool.get();
}

void Weapon::play(const std::shared_ptr<const AudioClip>& clip, float volume) const {
    Mixer* mixer = world().service<Mixer>();
    if (!clip || !mixer) return;
    PlayRequest request;
    request.clip = clip;
    request.volume = volume;
    request.oneShot = true;
    mixer->play(request);
}

// The order of the tests matters: a running reload blocks everything, a due reload comes before
// firing, and only then do the fire button and the shot timer count. At most one shot leaves per
// call.
int Weapon::trigger(const Trigger& t, const Transform& eye, const SceneObject* shooter) {
    if (kind != WeaponKind::Firearm) return 0;
    double now = world().time().time();
    if (isReloading()) {
        // A reload completes only here, on the first call at or after its end time, so
        // isReloading() stays true until then. The same call goes on and may fire.
        if (now < m_reloadEndsAt) return 0;
        finishReload();
    }
    if (!t.held) m_clickedThisPull = false;
    bool wantsReload = t.reload && bulletsLeft < bulletsPerClip && ammo > 0;
    // An empty clip reloads without being asked while spare rounds remain; a request on a full
    // clip or with no spare rounds is ignored.
    if (wantsReload || (bulletsLeft <= 0 && ammo > 0)) {
        startReload();
        return 0;
    }
    // On a touch screen the fire button is held, so every weapon fires while it is, at its rate.
    if (!t.held || now < m_nextShot) return 0;
    // Reached with an empty clip only when the spare rounds are gone too. The flag gives one click
    // per pull, not one per frame.
    if (bulletsLeft <= 0) {
        if (!m_clickedThisPull) play(m_emptyClip, 0.6f);
        m_clickedThisPull = true;
        return 0;
    }
    // Held fire keeps its rhythm across frames, so frame times do not change the rate of fire.
    double interval = fireRate > 0 ? 1.0 / fireRate : 1.0;
    // Counts from the time the shot was due, unless that is a whole interval ago. At 10 shots per
    // second, a shot due at 2.00 and fired at 2.03 puts the next at 2.10; fired at 2.50 after a
    // pause, it puts it at 2.60, so idle time does not build up into a burst.
    m_nextShot = now - m_nextShot < interval ? m_nextShot + interval : now + interval;
    --bulletsLeft;
    m_lastShot = now;
    fire(eye, shooter, t.aiming);
    return 1;
}

void Weapon::startReload() {
    m_reloadEndsAt = world().time().time() + std::max(reloadTime, 0.0f);
    play(m_reloadClip, 0.8f);
}

void Weapon::finishReload() {
    m_reloadEndsAt = 0;
    // Moves no more than the clip lacks or the spares hold: 12 of 30 in the clip and 10 spare
    // gives 22 and 0. The inner max keeps clamp's upper bound from falling below its lower one.
    int taken = std::clamp(bulletsPerClip - bulletsLeft, 0, std::max(ammo, 0));
    bulletsLeft += taken;
    ammo -= taken;
}

void Weapon::fire(const Transform& eye, const SceneObject* shooter, bool aiming) {
    play(m_fireClip, 1.0f);
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    ObjectPool* effects = pool();
    Vec3 origin = eye.position();
    Quat rotation = eye.rotation();
    Vec3 muzzle = origin + rotation * muzzleOffset;
    if (effects) effects->spawnEffect(EffectStyle::MuzzleFlash, muzzle, rotation);
    float cone = aiming ? spread * aimedSpreadFactor : spread;
    if (arrowSpeed > 0) {
        if (effects) {
            ArrowProjectile& arrow = effects->takeArrow(muzzle);
            // Set on every shot, because the pool's arrows are reused and may carry another
            // weapon's damage.
            arrow.damage = damage;
            arrow.launch(spreadDirection(rotation, cone) * arrowSpeed, shooter);
        }
        return;
    }
    // Each pellet gets its own direction within the cone and carries the full damage. Rays start
    // at the eye so they follow the aim, while the flash and the single tracer start at the
    // muzzle.
    for (int i = 0; i < std::max(pellets, 1); ++i)
        firePellet(physics, effects, origin, spreadDirection(rotation, cone), shooter, i == 0, muzzle);
}

void Weapon::firePellet(PhysicsWorld* physics, ObjectPool* effects, Vec3 origin, Vec3 direction,
                        const SceneObject* shooter, bool drawTracer, Vec3 muzzle) {
    std::optional<RayHit> hit;
    if (physics) {
        QueryFilter filter;
        filter.ignoreBelow = shooter;
        hit = physics->raycast(origin, direction, range, filter);
    }
    // On a miss, or without physics, the tracer runs to full range.
    Vec3 end = hit ? hit->point : origin + direction * range;
    if (effects && drawTracer) effects->spawnEffect(EffectStyle::Tracer, muzzle, Quat::lookAlong(normalized(end - muzzle)));
    if (!hit) return;
    HitRelay* relay = nullptr;
    Collider* collider = hit->collider.get();
    if (collider) relay = findHook<HitRelay>(collider->object());
    if (relay) relay->applyHit(damage, direction);
    // The impact: a puff where the bullet struck, a hole in what does not bleed or blow up (and
    // goes with it), and everything hittable near it hears it.
    if (effects) {
        // Lifted slightly off the surface along its normal so the puff does not start inside it.
        effects->spawnEffect(EffectStyle::Impact, hit->point + hit->normal * 0.02f);
        if (collider && !relay) effects->placeBulletHole(hit->point, hit->normal, &collider->object());
    }
    // Runs for every pellet that hits, whether or not it struck a relay, after the damage has been
    // dealt.
    if (physics) alertRelaysAround(*physics, hit->point, kGunfireAlertRadius, m_nearby);
}

// "reloading" is given a getter and no setter, since it is worked out from the reload timer.
void Weapon::describe(TypeBuilder<Weapon>& type) {
    type.named("Weapon")
        .field("weaponNumber", &Weapon::weaponNumber)
        .field("displayName", &Weapon::displayName)
        .field("haveWeapon", &Weapon::haveWeapon)
        .field("ammo", &Weapon::ammo)
        .field("bulletsLeft", &Weapon::bulletsLeft)
        .field("maxAmmo", &Weapon::maxAmmo)
        .field("bulletsPerClip", &Weapon::bulletsPerClip)
        .field("droppable", &Weapon::droppable)
        .field("countsTowardsTotal", &Weapon::countsTowardsTotal)
        .field("meleeSwingDelay", &Weapon::meleeSwingDelay)
        .field("dropWillDuplicate", &Weapon::dropWillDuplicate)
        .field("pickupTemplate", &Weapon::pickupTemplate)
        .field("kind", &Weapon::kind)
        .field("fireRate", &Weapon::fireRate)
        .field("reloadTime", &Weapon::reloadTime)
        .field("range", &Weapon::range)
        .field("damage", &Weapon::damage)
        .field("spread", &Weapon::spread)
        .field("aimedSpreadFactor", &Weapon::aimedSpreadFactor)
        .field("pellets", &Weapon::pellets)
        .field("zoomFieldOfView", &Weapon::zoomFieldOfView)
        .field("scope", &Weapon::scope)
        .field("muzzleOffset", &Weapon::muzzleOffset)
        .field("arrowSpeed", &Weapon::arrowSpeed)
        .field("fireSound", &Weapon::fireSound)
        .field("reloadSound", &Weapon::reloadSound)
        .field("emptySound", &Weapon::emptySound)
        .property<bool>("reloading", [](const Weapon& w) { return w.isReloading(); });
}

}  // namespace zandor
