#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

struct AudioClip;
class Camera;
class CharacterMover;
class Image;
class LookController;
class PickupHook;
class ShooterInput;
class WeaponInventory;

// The first-person player: hit points, movement on its CharacterMover, the weapon in hand, the
// crosshair with what lies under it, and bullet time. Scenes put it on the object named
// "FPS Player" (tag "Player"), with its ShooterInput beside it and its camera below it; the
// LookController and the WeaponInventory are found below it when not set.
//
// Each frame it reads its input record: moveX/moveY walk (sprintHold runs, crouchHold crouches,
// jumpPress jumps), fireHold fires the weapon in hand at its rate, zoomHold aims, and one press of
// selectNextPress, usePress or grenadeHold (its rising edge) switches, picks up or throws once.
// While bulletTimePress is set the game runs slowed down to bulletTimeScale, unless it is paused.
//
// The crosshair hides while a scoped weapon aims, and `scopeOverlay` shows instead. While it walks
// on the ground a footstep sounds every `strideLength` metres, the clips of `footstepSounds` in
// turn.
//
// Its death only stops it: the input is ignored from then on and the view sinks to the ground.
// Reloading the level or respawning is the game's business.
class FirstPersonPlayer final : public Component {
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;
    bool restarting = false;
    float walkSpeed = 4;            // m/s at full deflection
    float sprintSpeed = 6.5f;
    float crouchSpeedFactor = 0.5f;
    float crouchDrop = 0.6f;        // m the view sinks while crouching
    float jumpSpeed = 4.5f;         // m/s upwards
    float bulletTimeScale = 0.35f;
    float pickupRange = 3;          // m from the eye
    float fieldOfView = 60;         // degrees when not aiming
    Ref<Image> crosshair;
    Ref<SceneObject> scopeOverlay;
    float strideLength = 1.7f;      // m walked per footstep
    std::vector<std::string> footstepSounds{"footstep_1", "footstep_2", "footstep_3"};   // in sounds/
    Ref<Camera> playerCamera;
    Ref<LookController> look;
    Ref<WeaponInventory> inventory;

    // One hit on the player. While it has hit points left, the game's health listener hears how
    // many remain after the hit; then, if none remain, the player dies.
    void applyDamage(float damage, SceneObject* attacker, bool melee);

    bool isDead() const { return m_dead; }
    bool isAiming() const { return m_aiming; }
    bool scopeShown() const;   // aiming a scoped weapon
    bool isInBulletTime() const { return m_bulletTime; }
    // The pickup under the crosshair this frame, or nullptr.
    PickupHook* target() const;

    static void describe(TypeBuilder<FirstPersonPlayer>& type);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    struct Edges {
        bool selectNext = false, use = false, grenade = false, jump = false, reload = false;
    };

    void findParts();
    void updateBulletTime(bool wanted);
    void move(const ShooterInput& in);
    void handleWeapons(const ShooterInput& in, Transform& eye);
    void updateCrosshair(ShooterInput& in, Transform& eye);
    void updateView(float crouch);
    void updateScope();
    void updateFootsteps();
    void die();
    void applyDamageByName(float damage) { applyDamage(damage, nullptr, false); }

    Ref<ShooterInput> m_input;
    Ref<CharacterMover> m_mover;
    Ref<Transform> m_eye;
    Vec3 m_eyeRest;                    // the eye's local position standing
    Edges m_last;
    bool m_dead = false;
    bool m_aiming = false;
    bool m_bulletTime = false;
    float m_crouch = 0;                // 0 standing, 1 crouched
    float m_fall = 0;                  // 0 alive, 1 the view has sunk after death
    PickupHook* m_target = nullptr;    // read only while m_targetComponent still lives
    Ref<Component> m_targetComponent;
    Quat m_deathRotation;
    const std::string* m_shownReticle = nullptr;
    std::vector<std::shared_ptr<const AudioClip>> m_footsteps;
    std::size_t m_nextFootstep = 0;
    float m_walked = 0;                // m since the last footstep
};

}  // namespace zandor
