/*
 * Runs a weapon pickup from its start to its removal. At start it finds the inventory weapon with
 * its number and marks itself for the indicators; PickUpItem then adds ammo, adds the weapon or
 * refuses with a sound. When the inventory is full, makeRoom must free a place before the new
 * weapon is marked as owned. Being taken and timing out both end in remove, which frees bullet
 * holes and arrows hanging on the pickup before it is destroyed.
 */
#include "game/player/WeaponPickup.h"

#include <algorithm>

#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/kits/shooter/ArrowProjectile.h"
#include "platform/kits/shooter/BulletHole.h"
#include "platform/kits/shooter/Hanging.h"
#include "platform/kits/shooter/ObjectPool.h"
#include "platform/kits/shooter/SoundAtPoint.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace zandor {

namespace {

// Both sounds of a pickup: full volume of 0.75, fully placed, at its own pitch, heard from 1 m
// to 500 m.
constexpr float kVolume = 0.75f;
constexpr float kBlend = 1;
constexpr float kPitch = 1;
constexpr float kMinDistance = 1;
constexpr float kMaxDistance = 500;

// The tag a freed arrow gets in FreePooledObjects.
const std::string kUsableTag = "Usable";

// Every component of type T at or below `object`, inactive ones included.
template <class T>
void collectBelow(const SceneObject& object, std::vector<Component*>& into) {
    for (Component* c : object.components())
        if (dynamic_cast<T*>(c)) into.push_back(c);
    for (const auto& child : object.children()) collectBelow<T>(*child, into);
}

// Takes a weapon from the player without dropping anything into the level, for cases where a drop
// could make a second copy.
void unown(Weapon& weapon) {
    weapon.haveWeapon = false;
    weapon.dropWillDuplicate = false;
}

}  // namespace

void WeaponPickup::onStart() {
    myTransform = &transform();
    WeaponInventory* inventory = findWeapon();
    // The player walks through pickups rather than kicking them about.
    SceneObject* player = inventory ? inventory->playerObject.get() : nullptr;
    CapsuleCollider* capsule = inventory ? inventory->playerCapsule.get() : nullptr;
    Collider* own = object().getComponent<Collider>();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    // Needs both colliders, the physics service and an active player; if one is absent, the
    // collision between the two stays on.
    if (player && player->activeInTree() && own && capsule && physics) physics->ignoreCollision(*own, *capsule);
    if (auto* indicators = world().find<IndicatorManager>()) indicators->addTarget(transform(), IndicatorManager::kPickup);
}

// Sets weaponObj and m_givenIndex together from the first weapon that bears the number, so both
// point at the same inventory entry. Empty slots are passed over.
WeaponInventory* WeaponPickup::findWeapon() {
    WeaponInventory* inventory = WeaponInventory::ofMainCamera(world());
    m_inventory = inventory;
    if (inventory)
        for (int i = 0; i < inventory->weaponCount(); ++i)
            if (Weapon* w = inventory->weaponAt(i); w && w->weaponNumber == weaponNumber) {
                weaponObj = &w->object();
                m_givenIndex = i;
                break;
            }
    return inventory;
}

// Returns null when the inventory or the weapon cannot be found. The reason is logged once per
// pickup, however often the button is pressed.
Weapon* WeaponPickup::givenWeapon() {
    // Used before its start (taken in the frame it was made), it looks for its weapon now.
    if (!m_inventory) findWeapon();
    WeaponInventory* inventory = m_inventory.get();
    Weapon* weapon = weaponObj ? weaponObj->getComponent<Weapon>() : nullptr;
    if (inventory && weapon) return weapon;
    if (!m_reportedNothing) {
        m_reportedNothing = true;
        Log::write(object().path() + ": " +
                   (inventory ? "weapon number " + std::to_string(weaponNumber) + " names no weapon of the inventory"
                              : std::string("no weapon inventory found")) +
                   "; this pickup offers nothing");
    }
    return nullptr;
}

// Ends in one of three ways: spare ammo, a new weapon, or the full sound with nothing changed. The
// indicator goes in each case, even after a refusal.
void WeaponPickup::PickUpItem() {
    // Taken already, and gone at the end of this frame: a second call in it gets nothing.
    if (m_removed) return;
    Weapon* given = givenWeapon();
    WeaponInventory* inventory = m_inventory.get();
    if (!given || !inventory) {
        playAtPickup(fullSound);
    } else if (given->haveWeapon) {
        // Ammo is given only if there is room for it, the pickup is not a permanent cache and the
        // weapon has no melee delay. With 80 of 90 rounds and a clip of 30, the sum of 110 is cut
        // to 90 and the pickup is used up all the same.
        if (given->ammo < given->maxAmmo && removeOnUse && given->meleeSwingDelay == 0) {
            given->ammo = std::min(given->ammo + given->bulletsPerClip, given->maxAmmo);
            RemovePickup();
        } else {
            playAtPickup(fullSound);
        }
    } else {
        // The count is taken afresh: the loadout hands out weapons without recounting.
        const bool full = inventory->recount() >= inventory->maxWeapons && given->countsTowardsTotal;
        // makeRoom really gives a weapon up, so it must run only when the inventory is full. A
        // weapon that does not count towards the total never asks for room.
        if (full && !makeRoom(*inventory, *given)) {
            playAtPickup(fullSound);
        } else {
            // Set before the recount below, so that the new total takes this weapon in.
            given->haveWeapon = true;
            // A weapon from a cache is marked here; makeRoom later sees the mark on the weapon in
            // hand and takes it away instead of dropping it.
            given->dropWillDuplicate = !removeOnUse;
            inventory->startRoutine(inventory->selectWeapon(m_givenIndex, false, false));
            inventory->recount();
            RemovePickup();
        }
    }
    removeIndicator();
}

// Frees one place and returns true, or returns false with nothing changed. The weapon in hand goes
// first if it is owned and droppable; otherwise firstOwnedDroppable chooses.
bool WeaponPickup::makeRoom(WeaponInventory& inventory, Weapon& given) {
    Weapon* inHand = inventory.current();
    if (inHand && inHand->haveWeapon && inHand->droppable) {
        if (!removeOnUse || given.dropWillDuplicate || inHand->dropWillDuplicate)
            unown(*inHand);
        else
            inventory.dropWeapon(inventory.currentWeapon);
        return true;
    }
    // With nothing that may go, nothing is taken: dropping whatever was chosen last would leave
    // the player above his maximum.
    const int index = firstOwnedDroppable(inventory);
    if (index < 0) return false;
    weaponToDrop = index;
    Weapon& dropped = *inventory.weaponAt(index);
    if (!removeOnUse || given.dropWillDuplicate)
        unown(dropped);
    else
        inventory.dropWeapon(index);
    return true;
}

// Searches from the current weapon to the end, then from the beginning. With weapon 3 of 6 current
// it tries 3, 4, 5 and then 0 upwards; a negative current index starts at 0. Returns -1 if nothing
// fits.
int WeaponPickup::firstOwnedDroppable(const WeaponInventory& inventory) const {
    auto fits = [&](int i) {
        const Weapon* w = inventory.weaponAt(i);
        return w && w->haveWeapon && w->droppable;
    };
    for (int i = std::max(inventory.currentWeapon, 0); i < inventory.weaponCount(); ++i)
        if (fits(i)) return i;
    for (int i = 0; i < inventory.weaponCount(); ++i)
        if (fits(i)) return i;
    return -1;
}

// For a permanent cache this only plays the sound; the pickup stays and can be used again.
void WeaponPickup::RemovePickup() {
    playAtPickup(pickupSound);
    if (removeOnUse) remove();
}

// The order matters: whatever still hangs below the pickup is destroyed with it, so pooled objects
// must be moved away first. The flag makes a second PickUpItem in the same frame return at once.
void WeaponPickup::remove() {
    m_removed = true;
    FreePooledObjects();
    world().destroy(object());
}

// Holes and arrows are each gathered into m_found before they are moved, because rehanging one
// changes the child lists that the search walks through.
void WeaponPickup::FreePooledObjects() {
    ObjectPool* pool = world().findIncludingInactive<ObjectPool>();
    m_found.clear();
    collectBelow<BulletHole>(object(), m_found);
    for (Component* hole : m_found) {
        // A hole may sit on a holder object of its own, which then moves with it: for pickup,
        // holder, hole, the holder goes to the pool. When the hole hangs directly on the pickup,
        // the hole itself goes.
        SceneObject* holder = hole->object().parent();
        if (!holder || holder == &object()) holder = &hole->object();
        hangOn(*holder, pool ? &pool->object() : nullptr);
        holder->setActive(false);
    }
    m_found.clear();
    collectBelow<ArrowProjectile>(object(), m_found);
    for (Component* c : m_found) {
        auto& arrow = static_cast<ArrowProjectile&>(*c);
        SceneObject& o = arrow.object();
        hangOn(o, nullptr);
        std::string missing;
        // Lets the arrow drop as a solid body: physics moves it again and its box collides instead
        // of only triggering. A part that is absent is logged and the remaining steps still run.
        if (auto* body = o.getComponent<RigidBody>()) body->isKinematic = false;
        else missing += " rigid body";
        if (auto* box = o.getComponent<BoxCollider>()) box->isTrigger = false;
        else missing += " box collider";
        if (!missing.empty()) Log::write(o.path() + ": a freed arrow has no" + missing + "; it is let go without it");
        o.setTag(kUsableTag);
        arrow.falling = true;
    }
    m_found.clear();
}

// The wait is measured in game time against the double, as the float in startTime loses precision
// in a long session. The comparison includes equality, so even a wait of 0 lasts until a later
// frame.
Routine WeaponPickup::DestroyWeapon(float waitTime) {
    const double started = world().time().time();
    startTime = static_cast<float>(started);
    while (world().time().time() <= started + waitTime) co_await nextFrame();
    removeIndicator();
    remove();
}

// Returns without waiting; the routine counts down over the following frames.
void WeaponPickup::startStayTime(float seconds) { startRoutine(DestroyWeapon(seconds)); }

// A pickup with no clip name set is silent.
void WeaponPickup::playAtPickup(const std::string& clipName) {
    if (clipName.empty()) return;
    // A missing clip is logged once by the library and stays silent.
    playSoundAt(world(), ClipLibrary::global().clip(clipName), transform().position(), kVolume, kBlend, kPitch,
                kMinDistance, kMaxDistance);
}

// Called on use and on time-out, so that no marker keeps pointing at a pickup that is gone.
void WeaponPickup::removeIndicator() {
    if (auto* indicators = world().find<IndicatorManager>()) indicators->removeTarget(transform());
}

// The members that start with m_ are working state and are not listed; findWeapon fills the
// inventory reference and the index again.
void WeaponPickup::describe(TypeBuilder<WeaponPickup>& type) {
    type.named("WeaponPickup")
        .field("weaponObj", &WeaponPickup::weaponObj)
        .field("myTransform", &WeaponPickup::myTransform)
        .field("weaponNumber", &WeaponPickup::weaponNumber)
        .field("weaponToDrop", &WeaponPickup::weaponToDrop)
        .field("removeOnUse", &WeaponPickup::removeOnUse)
        .field("startTime", &WeaponPickup::startTime)
        .field("pickupSound", &WeaponPickup::pickupSound)
        .field("fullSound", &WeaponPickup::fullSound)
        .field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle)
        .field("NameOfItem", &WeaponPickup::NameOfItem)
        .method("getNameOfItem", &WeaponPickup::getNameOfItem)
        .method("PickUpItem", &WeaponPickup::PickUpItem)
        .method("RemovePickup", &WeaponPickup::RemovePickup)
        .method("FreePooledObjects", &WeaponPickup::FreePooledObjects)
        .method("startStayTime", &WeaponPickup::startStayTime);
}

}  // namespace zandor
