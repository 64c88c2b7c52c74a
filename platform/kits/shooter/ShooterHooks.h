#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace zandor {

// The calls the kit makes into the game's own components. The kit never knows the game's types:
// a game component implements one of these and the kit finds it, on the object a shot or a
// blast touched or anywhere in the world.

// A hittable part of something: a shot or blast hands it its damage, nearby gunfire alerts it.
class HitRelay {
public:
    virtual ~HitRelay() = default;
    // `direction` is the shot's or the blast's, of unit length.
    virtual void applyHit(float damage, Vec3 direction) = 0;
    virtual void alert() = 0;
};

// Hears how many hit points the player has left after each hit (found in the world by type).
class PlayerHealthListener {
public:
    virtual ~PlayerHealthListener() = default;
    virtual void onPlayerHit(float hitPointsLeft) = 0;
};

// Something the player can take while it is under the crosshair.
class PickupHook {
public:
    virtual ~PickupHook() = default;
    // The name shown beside the pick-up button; held by the hook, so it is not copied per frame.
    virtual const std::string& pickupName() const = 0;
    // "folder/name" of the crosshair shown while it is targeted; empty keeps the usual one.
    virtual const std::string& pickupReticle() const = 0;
    virtual void pickUp() = 0;
    // A pickup dropped by a killed enemy lies for `seconds` of game time, then goes. Pickups
    // that never go by themselves ignore it.
    virtual void startStayTime(float /*seconds*/) {}
};

// An enemy of the game, as the kit's enemy damage component sees it: whether it has died.
class EnemyDeathHook {
public:
    virtual ~EnemyDeathHook() = default;
    virtual bool enemyIsDead() const = 0;
};

// Hears of every weapon the inventory drops into the world, to make it something that can be
// picked up again.
class WeaponDropListener {
public:
    virtual ~WeaponDropListener() = default;
    virtual void onWeaponDropped(SceneObject& dropped, int weaponNumber) = 0;
};

// The first component of `object` that implements the hook, or nullptr.
template <class Hook>
Hook* findHook(const SceneObject& object) {
    for (Component* c : object.components())
        if (c->enabled())
            if (auto* hook = dynamic_cast<Hook*>(c)) return hook;
    return nullptr;
}

}  // namespace zandor
