/*
 * Keeps the player's weapon objects in a list and decides which one is active. Creation may build
 * the loadout, then the start step finds the player and counts what is owned. After that, switches
 * and grenade throws run as routines spread over time, while a drop takes effect at once.
 * Ownership is a flag on each Weapon, so a dropped weapon keeps its slot and the indices stay
 * valid. Two members, the switch's end time and the throwing flag, tell other code that a routine
 * is under way.
 */
#include "platform/kits/shooter/WeaponInventory.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/shooter/Explosive.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponViewMotion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace zandor {

namespace {

constexpr float kThrowSpeed = 15;     // m/s along the view
constexpr float kThrowLift = 3;       // m/s upwards on top
// Seconds the grenade hand stays up after the throw, before the weapon starts to come back.
constexpr float kThrowRecovery = 0.25f;
constexpr float kDropReach = 1.2f;       // m in front of the player
constexpr float kDropHeight = 0.4f;      // m above the player's origin
constexpr float kDropThrowSpeed = 2.5f;  // m/s along the player's facing
constexpr float kDropLift = 1.5f;        // m/s upwards on top

// A weapon object, inactive until it is taken in hand.
Weapon& makeWeapon(World& world, SceneObject& parent, const WeaponStats& stats, int number) {
    SceneObject& o = world.createObject(stats.name, &parent);
    o.setActive(false);
    auto& weapon = o.addComponent<Weapon>();
    weapon.apply(stats);
    weapon.weaponNumber = number;
    return weapon;
}

}  // namespace

// The pool search includes inactive objects, so a pool that is merely switched off does not get a
// second one beside it. A weapon list that is already filled is kept as it is.
void WeaponInventory::onCreate() {
    if (!world().findIncludingInactive<ObjectPool>()) world().createObject("ObjectPool").addComponent<ObjectPool>();
    if (buildStandardWeapons && weaponOrder.empty()) buildLoadout();
}

void WeaponInventory::buildLoadout() {
    for (int i = 0; i < kStandardWeaponCount; ++i) {
        // The weapon's number equals its index in weaponOrder here, and the same number picks its
        // model and pickup template. Both of those lists may be shorter than the loadout: a weapon
        // past their end is simply left without one.
        Weapon& weapon = makeWeapon(world(), object(), standardWeapon(i), i);
        if (i < static_cast<int>(weaponModels.size())) showInView(weapon, weaponModels[static_cast<std::size_t>(i)]);
        if (i < static_cast<int>(pickupTemplates.size())) weapon.pickupTemplate = pickupTemplates[static_cast<std::size_t>(i)];
        // A weapon comes loaded, so one taken from a pickup can fire at once.
        weapon.bulletsLeft = weapon.bulletsPerClip;
        // Two clips in reserve, capped by what the weapon may carry: a clip of 30 with a maxAmmo
        // of 50 gives 50.
        weapon.ammo = std::min(weapon.bulletsPerClip * 2, weapon.maxAmmo);
        weaponOrder.emplace_back(&weapon.object());
    }
    // The loop above has just filled slot 0. The pistol alone starts out owned, and its reserve of
    // four clips replaces the one set in the loop.
    Weapon& pistol = *weaponAt(0);
    pistol.haveWeapon = true;
    pistol.bulletsLeft = pistol.bulletsPerClip;
    pistol.ammo = pistol.bulletsPerClip * 4;
    // A grenade weapon that is already set is kept. The one built here stays out of weaponOrder,
    // so cycling and counting pass it by; its number is the first one after the listed weapons.
    if (!grenadeWeapon) {
        Weapon& grenade = makeWeapon(world(), object(), standardGrenade(), kStandardWeaponCount);
        showInView(grenade, grenadeModel);
        grenadeWeapon = &grenade.object();
    }
    currentWeapon = 0;
    showOnly(0);
}

// The muzzle joint's pivot is relative to the model, so the held position is added to it: held at
// (0.2, -0.22, 0.4) with a pivot of (0, 0.05, 0.5), shots leave from (0.2, -0.17, 0.9).
void WeaponInventory::showInView(Weapon& weapon, const std::string& model) const {
    if (model.empty()) return;
    SceneObject& o = weapon.object();
    o.transform().localPosition = heldPosition;
    o.addComponent<Model>().model = model;
    // Shots leave from the barrel's end that the view shows; a model without a muzzle keeps the
    // weapon's own offset. A missing model is logged once by the library.
    if (auto description = ModelLibrary::global().model(model))
        if (int muzzle = description->findJoint("muzzle"); muzzle >= 0)
            weapon.muzzleOffset = heldPosition + description->joints[static_cast<std::size_t>(muzzle)].pivot;
    // Added after localPosition is set, because its onCreate records the object's local pose as
    // the rest pose it keeps returning to.
    o.addComponent<WeaponViewMotion>();
}

// A routine cut short before its last line would leave these set, and a stale m_throwing would
// make throwGrenade refuse every later throw.
void WeaponInventory::onActivate() {
    m_throwing = false;
    m_switchEndsAt = -1;
}

void WeaponInventory::onStart() {
    // The player comes first, since the capsule is looked up on it. Values that are already set
    // win over both lookups.
    if (!playerObject) playerObject = &object().root();
    if (!playerCapsule && playerObject) playerCapsule = playerObject->getComponent<CapsuleCollider>();
    recount();
}

// The rendering camera is tried only when no object has the tag. A tagged object without a
// LookController gives nullptr rather than falling back to that camera.
WeaponInventory* WeaponInventory::ofMainCamera(const World& world) {
    SceneObject* view = world.findWithTag("MainCamera");
    if (!view)
        if (Camera* rendering = Camera::current(world)) view = &rendering->object();
    LookController* controller = view ? view->getComponent<LookController>() : nullptr;
    return controller ? controller->inventory() : nullptr;
}

Weapon* WeaponInventory::weaponAt(int index) const {
    if (index < 0 || index >= weaponCount()) return nullptr;
    SceneObject* o = weaponOrder[static_cast<std::size_t>(index)].get();
    return o ? o->getComponent<Weapon>() : nullptr;
}

Weapon* WeaponInventory::grenade() const {
    SceneObject* o = grenadeWeapon.get();
    return o ? o->getComponent<Weapon>() : nullptr;
}

// Compares against game time: a switch begun at 10.0 s with a delay of 0.35 s reads true until
// 10.35 s. An end time of -1 stands for no switch.
bool WeaponInventory::isSwitching() const { return world().time().time() < m_switchEndsAt; }

// Also puts the grenade away, which is how the end of a throw lowers it. An index outside the list
// leaves every weapon inactive.
void WeaponInventory::showOnly(int index) {
    for (int i = 0; i < weaponCount(); ++i)
        if (SceneObject* o = weaponOrder[static_cast<std::size_t>(i)].get()) o->setActive(i == index);
    if (SceneObject* g = grenadeWeapon.get()) g->setActive(false);
}

// Runs in one of three ways. A starting throw swaps the hand for the grenade at once and leaves
// currentWeapon alone, so the weapon to return to is still known. A plain switch and an ending
// throw both wait switchDelay and then raise the weapon at `index`.
Routine WeaponInventory::selectWeapon(int index, bool offhandStarting, bool offhandEnding) {
    Ref<WeaponInventory> self = this;   // the routine may belong to another component and outlive us
    if (offhandStarting) {
        if (Weapon* inHand = current()) {
            inHand->cancelReload();
            inHand->object().setActive(false);
        }
        if (SceneObject* g = grenadeWeapon.get()) g->setActive(true);
        co_return;
    }
    Weapon* target = weaponAt(index);
    if (!target) {
        Log::write(object().path() + ": no weapon at index " + std::to_string(index) + " of " +
                   std::to_string(weaponCount()) + "; nothing selected");
        co_return;
    }
    // An ending throw passes this check and the next one: turning back here would leave the
    // grenade up, as it is showOnly below that lowers it.
    if (!target->haveWeapon && !offhandEnding) co_return;
    if (!offhandEnding && index == currentWeapon && target->object().active()) co_return;
    if (Weapon* inHand = current()) inHand->cancelReload();
    // Set before the wait, so isSwitching holds throughout it. The old weapon's object stays
    // active during the delay; the index and the active object change together afterwards.
    m_switchEndsAt = world().time().time() + switchDelay;
    co_await waitSeconds(switchDelay);
    if (!self) co_return;
    currentWeapon = index;
    showOnly(index);
    m_switchEndsAt = -1;
}

// Tries the other slots once each, in order: with 8 weapons and index 6 in hand it looks at 7,
// then 0, 1 and so on up to 5. An empty list never enters the loop, so there is no division by
// zero.
int WeaponInventory::nextOwnedWeapon() const {
    int n = weaponCount();
    for (int step = 1; step < n; ++step) {
        int i = (currentWeapon + step) % n;
        if (Weapon* w = weaponAt(i); w && w->haveWeapon) return i;
    }
    return currentWeapon;
}

// True means that the throw has begun, not that a grenade has left the hand; throwRoutine can
// still find nothing to launch.
bool WeaponInventory::throwGrenade(Transform& eye) {
    Weapon* g = grenade();
    if (!g || !g->haveWeapon || g->ammo <= 0 || m_throwing) return false;
    startRoutine(throwRoutine(&eye));
    return true;
}

// Raises the grenade, launches it, pauses, then brings back the weapon that was in hand at the
// start. The eye is held as a Ref because it may be gone by the time the waits are over.
Routine WeaponInventory::throwRoutine(Ref<Transform> eye) {
    m_throwing = true;
    int hand = currentWeapon;
    co_await waitFor(startRoutine(selectWeapon(hand, true, false)));
    // Looked up after the wait instead of being carried across it, and checked again along with
    // the ammo.
    Weapon* g = grenade();
    ObjectPool* pool = world().find<ObjectPool>();
    Transform* from = eye.get();
    if (g && g->ammo > 0 && pool && from) {
        Vec3 forward = from->forward();
        // Starts 0.6 m ahead of the eye. Ammo is spent and the sound played only when the pool
        // hands out a grenade. Looking level along +z, it leaves at (0, 3, 15), about 15.3 m/s.
        if (Explosive* thrown = pool->takeGrenade(from->position() + forward * 0.6f)) {
            thrown->launch(forward * kThrowSpeed + Vec3{0, kThrowLift, 0}, playerObject.get());
            g->ammo -= 1;
            g->playFireSound();
        }
    }
    co_await waitSeconds(kThrowRecovery);
    co_await waitFor(startRoutine(selectWeapon(hand, false, true)));
    // Cleared only once the weapon is back up, so with the default delay the next throw has to
    // wait about 0.6 s after the launch: 0.25 s of recovery and 0.35 s of switching.
    m_throwing = false;
}

// Ownership is cleared first, so that nextOwnedWeapon and recount below already pass this weapon
// over. Dropping one that is not owned does nothing.
void WeaponInventory::dropWeapon(int index) {
    Weapon* w = weaponAt(index);
    if (!w || !w->haveWeapon) return;
    w->haveWeapon = false;
    // A weapon that came from a pickup that stays where it is would be there twice.
    bool duplicates = w->dropWillDuplicate;
    // The mark holds for one drop; if the weapon is owned again later, its next drop is thrown
    // normally unless the mark is set anew.
    w->dropWillDuplicate = false;
    // Listeners are told before the hand changes, so currentWeapon still names the dropped weapon
    // when it was the one in hand.
    if (!duplicates)
        if (SceneObject* dropped = throwIntoWorld(*w))
            for (WeaponDropListener* listener : world().findAll<WeaponDropListener>())
                listener->onWeaponDropped(*dropped, w->weaponNumber);
    // The replacement appears at once, without the switch delay. Dropping a weapon that is not in
    // hand leaves the view alone.
    if (index == currentWeapon) {
        currentWeapon = nextOwnedWeapon();
        showOnly(currentWeapon);
    }
    recount();
}

// Works from the player's facing flattened to the ground plane. A player at (2, 0, 5) facing +z
// drops at (2, 0.4, 6.2), with a velocity of (0, 1.5, 2.5).
SceneObject* WeaponInventory::throwIntoWorld(const Weapon& weapon) {
    SceneObject* player = playerObject ? playerObject.get() : &object().root();
    const Transform& at = player->transform();
    const Vec3 forward = normalized(Vec3{at.forward().x, 0, at.forward().z});
    const Vec3 from = at.position() + forward * kDropReach + Vec3{0, kDropHeight, 0};
    SceneObject* dropped = nullptr;
    if (!weapon.pickupTemplate.empty()) {
        if (SceneFiles* content = world().service<SceneFiles>())
            dropped = content->instantiate(world(), weapon.pickupTemplate, nullptr, from, at.rotation());
        else
            Log::write(object().path() + ": no content to make " + weapon.pickupTemplate + " from; " +
                       weapon.displayName + " is dropped as a plain box");
    }
    // Reached with no template, without SceneFiles, or when instantiate gave nothing, so the
    // caller gets an object in each case.
    if (!dropped) {
        dropped = &world().createObject(weapon.displayName);
        dropped->transform().setPosition(from);
        dropped->transform().setRotation(at.rotation());
        dropped->transform().localScale = {0.12f, 0.15f, 0.7f};
        dropped->addComponent<MeshRenderer>().color = {0.15f, 0.15f, 0.17f, 1};
        dropped->addComponent<BoxCollider>();
    }
    // Only an object with a RigidBody of its own is thrown; any other is just placed in front of
    // the player.
    if (auto* body = dropped->getComponent<RigidBody>()) body->setVelocity(forward * kDropThrowSpeed + Vec3{0, kDropLift, 0});
    return dropped;
}

// Counts from scratch, so repeated calls cannot drift. Code that sets haveWeapon directly has to
// call this for totalWeapons to follow.
int WeaponInventory::recount() {
    totalWeapons = 0;
    for (int i = 0; i < weaponCount(); ++i)
        if (Weapon* w = weaponAt(i); w && w->haveWeapon && w->countsTowardsTotal) ++totalWeapons;
    return totalWeapons;
}

void WeaponInventory::describe(TypeBuilder<WeaponInventory>& type) {
    type.named("WeaponInventory")
        .field("weaponOrder", &WeaponInventory::weaponOrder)
        .field("currentWeapon", &WeaponInventory::currentWeapon)
        .field("grenadeWeapon", &WeaponInventory::grenadeWeapon)
        .field("maxWeapons", &WeaponInventory::maxWeapons)
        .field("totalWeapons", &WeaponInventory::totalWeapons)
        .field("switchDelay", &WeaponInventory::switchDelay)
        .field("buildStandardWeapons", &WeaponInventory::buildStandardWeapons)
        .field("playerObject", &WeaponInventory::playerObject)
        .field("playerCapsule", &WeaponInventory::playerCapsule)
        .field("weaponModels", &WeaponInventory::weaponModels)
        .field("grenadeModel", &WeaponInventory::grenadeModel)
        .field("pickupTemplates", &WeaponInventory::pickupTemplates)
        .field("heldPosition", &WeaponInventory::heldPosition)
        .method("dropWeapon", &WeaponInventory::dropWeapon)
        .method("recount", &WeaponInventory::recount);
}

}  // namespace zandor
