#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class CharacterMover;
class Weapon;

// The motion of a weapon held in view, on the weapon's object (a child of the view camera): a
// kick back and up after each shot that settles over `kickTime`, a dip while it reloads (lower,
// tipped over to the left with the muzzle raised, so the magazine well faces the view), and a
// slight sway while the player walks. It offsets the object's local pose from the
// rest pose the object has when the motion is created, on game time, so a paused game holds the
// weapon still and bullet time slows the kick with everything else.
class WeaponViewMotion final : public Component {
public:
    float kickDistance = 0.05f;   // m the weapon jumps back at a shot
    float kickRise = 0.012f;      // m it jumps up
    float kickDegrees = 6;        // the muzzle tips up
    float kickTime = 0.14f;       // s until it is back at rest
    float reloadDrop = 0.04f;     // m it sinks while reloading
    float reloadDegrees = 12;     // the muzzle tips up
    float reloadRollDegrees = 30; // it tips over to the left
    float reloadEaseTime = 0.2f;  // s to sink, and to come back up
    float swayDistance = 0.012f;  // m of sway at walking pace
    float swayRate = 0.9f;        // sway cycles per metre walked

    // The pose it returns to.
    Vec3 restPosition() const { return m_restPosition; }
    Quat restRotation() const { return m_restRotation; }
    // 0 held up, 1 fully sunk for a reload.
    float reloadDip() const { return m_dip; }

    static void describe(TypeBuilder<WeaponViewMotion>& type);

protected:
    void onCreate() override;
    void onActivate() override;
    void onLateFrame() override;

private:
    float kick(double now) const;
    float walkingSpeed() const;

    Ref<Weapon> m_weapon;
    Ref<CharacterMover> m_mover;
    Vec3 m_restPosition;
    Quat m_restRotation;
    float m_dip = 0;
    float m_swayPhase = 0;   // radians
};

}  // namespace zandor
