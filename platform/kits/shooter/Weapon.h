#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class Collider;
class ObjectPool;
class PhysicsWorld;

enum class WeaponKind { Firearm, Grenade, Melee };
void describeEnum(TypeBuilder<WeaponKind>& type);

// What a weapon is: the figures of one of the standard weapons, or of a weapon a scene sets up.
struct WeaponStats {
    const char* name = "";
    WeaponKind kind = WeaponKind::Firearm;
    float damage = 25;          // hit points per bullet (per pellet for a shotgun)
    float fireRate = 4;         // shots per second
    int pellets = 1;
    float spread = 1;           // degrees: half the angle of the cone bullets leave in
    float range = 80;           // metres
    int bulletsPerClip = 12;
    int maxAmmo = 96;           // spare rounds carried at most
    float reloadTime = 1.5f;    // seconds
    float zoomFieldOfView = 45; // vertical degrees while aiming
    bool scope = false;
    bool droppable = true;
    bool countsTowardsTotal = true;
    const char* fireSound = "pistol_shot";
    float arrowSpeed = 0;       // m/s; above 0 it looses arrows instead of firing bullets
};

// The standard loadout, by weapon number: 0 pistol, 1 revolver, 2 crossbow, 3 shotgun, 4 MP5,
// 5 AK-47, 6 M4 rifle, 7 sniper rifle. Body shots do 20 to 50 so that a head shot, which the
// game rates above full health, stays the thing to aim for.
inline constexpr int kStandardWeaponCount = 8;
const WeaponStats& standardWeapon(int weaponNumber);   // [0, kStandardWeaponCount)
const WeaponStats& standardGrenade();

// The gunfire near a hittable part alerts it within this distance of an impact (metres).
inline constexpr float kGunfireAlertRadius = 10;

// Every hit relay on a collider that touches the sphere hears alert(); returns how many did.
// `nearby` is the caller's buffer for the colliders found, kept so that a shot allocates nothing.
int alertRelaysAround(PhysicsWorld& physics, Vec3 point, float radius, std::vector<Collider*>& nearby);

// One weapon object of the inventory. The counters and flags are what the loadout and the
// pickups write; the rest is how it handles. The player drives it through trigger() while it is
// the current weapon.
class Weapon final : public Component {
public:
    // --- loadout and pickups ------------------------------------------------------------------
    int weaponNumber = 0;
    std::string displayName;
    bool haveWeapon = false;
    int ammo = 0;                 // spare rounds
    int bulletsLeft = 0;          // rounds in the clip
    int maxAmmo = 96;
    int bulletsPerClip = 12;
    bool droppable = true;
    bool countsTowardsTotal = true;
    float meleeSwingDelay = 0;    // 0 for firearms
    bool dropWillDuplicate = false;
    std::string pickupTemplate;   // the pickup that a drop of this weapon throws into the world

    // --- handling -------------------------------------------------------------------------------
    WeaponKind kind = WeaponKind::Firearm;
    float fireRate = 4;
    float reloadTime = 1.5f;
    float range = 80;
    float damage = 25;
    float spread = 1;
    float aimedSpreadFactor = 0.3f;   // spread while aiming, as a share of `spread`
    int pellets = 1;
    float zoomFieldOfView = 45;
    bool scope = false;
    Vec3 muzzleOffset{0.12f, -0.1f, 0.6f};   // from the eye, in its frame (m)
    float arrowSpeed = 0;   // m/s; above 0 each shot looses an arrow of the pool instead of a bullet
    std::string fireSound = "pistol_shot";
    std::string reloadSound = "reload";
    std::string emptySound = "empty_click";

    void apply(const WeaponStats& stats);

    // One frame of the trigger while this weapon is in hand. `eye` is where bullets start and
    // what they follow; `shooter`'s own colliders are never hit. Returns the shots fired.
    struct Trigger {
        bool held = false;
        bool reload = false;    // a reload was asked for this frame
        bool aiming = false;
    };
    int trigger(const Trigger& trigger, const Transform& eye, const SceneObject* shooter);

    bool isReloading() const { return m_reloadEndsAt > 0; }
    double lastShotTime() const { return m_lastShot; }
    void playFireSound() const { play(m_fireClip, 1.0f); }
    // Stops a reload in progress (the weapon was put away).
    void cancelReload() { m_reloadEndsAt = 0; }

    static void describe(TypeBuilder<Weapon>& type);

protected:
    void onCreate() override;
    void onStart() override;

private:
    void startReload();
    void finishReload();
    void fire(const Transform& eye, const SceneObject* shooter, bool aiming);
    void firePellet(PhysicsWorld* physics, ObjectPool* pool, Vec3 origin, Vec3 direction,
                    const SceneObject* shooter, bool drawTracer, Vec3 muzzle);
    void play(const std::shared_ptr<const AudioClip>& clip, float volume) const;
    void loadSounds();
    ObjectPool* pool();

    double m_nextShot = 0;
    double m_lastShot = -1;
    double m_reloadEndsAt = 0;
    bool m_clickedThisPull = false;
    std::shared_ptr<const AudioClip> m_fireClip, m_reloadClip, m_emptyClip;
    Ref<ObjectPool> m_pool;
    std::vector<Collider*> m_nearby;   // what an impact's alert pass finds
};

}  // namespace zandor
