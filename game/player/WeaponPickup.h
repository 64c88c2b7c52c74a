#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/kits/shooter/ShooterHooks.h"

namespace zandor {

class Weapon;
class WeaponInventory;

// A weapon lying in a level, placed there or dropped by a killed enemy. The player's crosshair
// finds it (the kit's player reads its name and reticle), and the pick-up button takes it: a
// weapon the player lacks is added and selected, making room when the inventory is full; one he
// owns gets a clip of spare ammo. It is marked off screen from its start until its first use.
//
// With `removeOnUse` clear it is a permanent cache: it stays, refills nothing, and a weapon taken
// from it is marked so that dropping it cannot make a second one.
class WeaponPickup final : public Component, public PickupHook {
public:
    Ref<SceneObject> weaponObj;        // the inventory's weapon object this pickup gives
    Ref<Transform> myTransform;
    int weaponNumber = 0;
    int weaponToDrop = 0;              // inventory index of the weapon chosen to make room
    bool removeOnUse = true;
    float startTime = 0;               // game time at which DestroyWeapon started counting
    std::string pickupSound;           // clip names ("sounds/pickup")
    std::string fullSound;
    std::string weaponPickupReticle;   // "folder/name" of the crosshair shown while it is targeted
    std::string NameOfItem;

    std::string getNameOfItem() const { return NameOfItem; }
    void PickUpItem();
    void RemovePickup();
    void FreePooledObjects();
    // Removes the pickup on the first frame whose game time is past waitTime seconds from now.
    Routine DestroyWeapon(float waitTime);

    // What the kit's player and enemies reach it through.
    const std::string& pickupName() const override { return NameOfItem; }
    const std::string& pickupReticle() const override { return weaponPickupReticle; }
    void pickUp() override { PickUpItem(); }
    void startStayTime(float seconds) override;

    static void describe(TypeBuilder<WeaponPickup>& type);

protected:
    void onStart() override;

private:
    WeaponInventory* findWeapon();
    Weapon* givenWeapon();
    bool makeRoom(WeaponInventory& inventory, Weapon& given);
    int firstOwnedDroppable(const WeaponInventory& inventory) const;
    void playAtPickup(const std::string& clipName);
    void removeIndicator();
    void remove();

    Ref<WeaponInventory> m_inventory;
    int m_givenIndex = -1;          // where weaponObj sits in the inventory's list
    bool m_removed = false;         // taken or timed out: destroyed at the end of the frame
    bool m_reportedNothing = false;
    std::vector<Component*> m_found;   // scratch for FreePooledObjects
};

}  // namespace zandor
