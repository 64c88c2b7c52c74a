#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class CapsuleCollider;
class Weapon;

// The weapons a player carries: an ordered list of weapon objects (each with a Weapon), the index
// of the one in hand, and a separate grenade weapon thrown with the other hand. Found by type.
//
// Weapons that are not in hand have their objects deactivated. With `buildStandardWeapons` and
// an empty list it makes the standard loadout as its own children on creation: the pistol (owned,
// a full clip) at 0, then the revolver, crossbow, shotgun, MP5, AK-47, M4 rifle and sniper rifle (not
// owned), and the grenade weapon (not owned). It also makes the world's ObjectPool when there is
// none. A weapon it builds is drawn in view when `weaponModels` names a model for its number
// (`grenadeModel` for the grenade): the model held at `heldPosition` below the inventory's object
// (the view camera), the muzzle flash at the model's "muzzle" joint, and a WeaponViewMotion for
// its recoil and reload.
class WeaponInventory final : public Component {
public:
    std::vector<Ref<SceneObject>> weaponOrder;
    int currentWeapon = 0;
    Ref<SceneObject> grenadeWeapon;
    int maxWeapons = 8;          // carried at most (weapons that count towards the total)
    int totalWeapons = 0;        // carried now; see recount()
    float switchDelay = 0.35f;   // seconds from lowering one weapon to raising the next
    bool buildStandardWeapons = true;
    Ref<SceneObject> playerObject;           // the player; the inventory's ancestor when unset
    Ref<CapsuleCollider> playerCapsule;
    std::vector<std::string> weaponModels;   // by weapon number: content/models/<name>.json
    std::string grenadeModel;
    std::vector<std::string> pickupTemplates;   // by weapon number: the pickup its drop throws
    Vec3 heldPosition{0.2f, -0.22f, 0.4f};   // where a model is held, below the inventory's object

    // The inventory that the main camera's controller holds: the camera tagged "MainCamera" (or,
    // without one, the camera that renders), its LookController's weapon object. Nullptr when any
    // of them is missing.
    static WeaponInventory* ofMainCamera(const World& world);

    int weaponCount() const { return static_cast<int>(weaponOrder.size()); }
    // The Weapon at the index, or nullptr outside the list or without one.
    Weapon* weaponAt(int index) const;
    Weapon* current() const { return weaponAt(currentWeapon); }
    Weapon* grenade() const;
    bool isSwitching() const;
    bool isThrowing() const { return m_throwing; }

    // Switches to the weapon at `index`: lowers the one in hand, waits the switch delay, then
    // raises the new one (its object becomes active, the previous one's inactive). The caller
    // runs it as a step routine of its own. Off-hand throws use the two flags: a starting one
    // lowers the weapon in hand and raises the grenade, an ending one raises the weapon at
    // `index` again. An index the list does not hold, or a weapon not owned, changes nothing.
    Routine selectWeapon(int index, bool offhandStarting, bool offhandEnding);
    // The next owned weapon after the current one, wrapping; the current one when it is alone.
    int nextOwnedWeapon() const;
    // Throws a grenade from `eye` along its forward, as a step routine of the inventory: false
    // when none is owned, none is left, or one is on its way already.
    bool throwGrenade(Transform& eye);
    // The weapon at the index stops being owned and is thrown into the world in front of the
    // player as an instance of its `pickupTemplate` (a plain box when it has none), told to every
    // WeaponDropListener; the one in hand is replaced by the next owned weapon. A weapon whose
    // dropWillDuplicate is set came from a pickup that stays where it is: it is only un-owned.
    void dropWeapon(int index);
    // Counts the owned weapons that count towards the total into totalWeapons.
    int recount();

    static void describe(TypeBuilder<WeaponInventory>& type);

protected:
    void onCreate() override;
    void onActivate() override;
    void onStart() override;

private:
    void buildLoadout();
    void showInView(Weapon& weapon, const std::string& model) const;
    void showOnly(int index);
    SceneObject* throwIntoWorld(const Weapon& weapon);
    Routine throwRoutine(Ref<Transform> eye);

    double m_switchEndsAt = -1;
    bool m_throwing = false;
};

}  // namespace zandor
