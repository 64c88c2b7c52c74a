#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {

class Animator;
class AudioSource;
class Effect;
class FirstPersonPlayer;
class NavAgent;

// Stored as int: scenes write these numbers.
enum class StartBehave : int { IDLE = 0, WALKER = 1 };
enum class AlertBehave : int { WAYPOINTS = 0, FOLLOWER = 1 };
void describeEnum(TypeBuilder<StartBehave>& type);
void describeEnum(TypeBuilder<AlertBehave>& type);

// One enemy soldier. Before the alert it stands still or patrols its waypoints at walking speed;
// once alerted it either runs from waypoint to waypoint and shoots from each, or chases the player
// and shoots from random points around them. It fires by ray cast from its muzzle, at its rate,
// and only while the ray meets the player. When the level ends it stops where it is.
//
// Hits arrive through the Damage relays of its body parts; the killing hit counts one kill with
// the game manager, plays "Dead" and removes the soldier 1.5 s later. The kit's EnemyDamage
// beside it reads its death to drop its gun.
class TerroristAI final : public Component, public EnemyDeathHook {
public:
    static constexpr float kArrivalDistance = 7;   // m of path left under which it counts as there
    static constexpr float kDeathTime = 1.5f;      // s between the killing hit and removal
    static constexpr int kBulletEffects = 4;        // instances of BulletEffect reused in turn

    Ref<NavAgent> agent;
    Ref<SceneObject> model;           // turned toward the movement or the player
    Ref<SceneObject> muzzle;          // the flash, and where the shots start
    std::string BulletEffect;         // template shown along each shot ("effects/Bullet")
    Ref<Animator> animator;
    Ref<Transform> wayPoints;         // its children are the waypoints, in child order
    std::vector<Ref<Transform>> totalWaypoints;
    std::vector<Vec3> _totalWaypoints;
    bool CanFreez = false;
    StartBehave _StartBehave = StartBehave::IDLE;
    AlertBehave _AlertBehave = AlertBehave::WAYPOINTS;
    bool isAlerted = false;
    bool canAlertOther = false;       // alerts itself on start
    float StayTime = 5;
    float ShootingDistance = 5;
    float ShootTime = 3;
    float FireRate = 0.3f;
    float _fireRateCounter = 0;
    float Health = 100;
    bool isDead = false;
    Ref<Transform> PlayerTarget;
    float StateID = 0;                // 0 idle, 1 walk, 2 run, 3 shoot
    float speedOfchange = 2;
    float walkSpeed = 1.5f;
    float runSpeed = 3.5f;
    int deadCount = 0;
    float PlayerDamageApply = 3.5f;
    bool CanFire = false;
    RayHit OnHit;
    std::string FireSound;            // clip names ("sounds/ak_fire")
    std::vector<std::string> AlertDialogues;
    Ref<AudioSource> Audios;
    bool isRandom = false;
    int indexOfPosition = 0;
    float shootTimer = 0;
    float stayTimer = 0;
    std::string hit;                  // the last hit-reaction trigger
    Vec3 tempPose;

    void setAlert();
    bool getAlert() const { return isAlerted; }
    bool canAlertOthers() const { return canAlertOther; }
    void setFreez(bool value) { CanFreez = value; }
    Vec3 getRandomPoint(float radius);
    void doIdle();
    void doWalk();
    void doRun();
    void doShoot(bool canShoot);
    void doReload() {}

    void ApplyDamage(float _dmg, Vec3 _dir, std::string _hittedOn);
    void OnDead(Vec3 dir);
    bool enemyIsDead() const override { return isDead; }

    static void describe(TypeBuilder<TerroristAI>& type);

protected:
    void onStart() override;
    void onFrame() override;
    void onFixedStep() override;
    void onDestroy() override;

private:
    struct BulletSlot {
        Ref<SceneObject> object;
        std::vector<Ref<Effect>> effects;
    };

    bool levelHasEnded();
    bool frozen() const;
    void patrol();
    bool acquire();
    void fightFromWaypoints();
    void follow();
    bool shootingSpellEnds();
    void nextWaypoint();
    void headFor(Vec3 target);
    void headForRandomPoint();
    void blendTo(float value);
    void turnToward(Vec3 direction);
    void stopAgent();
    void moveAgentAt(float speed);
    float remainingDistance() const;
    FirstPersonPlayer* player();
    void shoot(Vec3 origin, Vec3 direction);
    void showBullet(Vec3 origin, Quat rotation);
    void makeBulletEffects();
    void playOneShot(const std::shared_ptr<const AudioClip>& clip);
    void setMuzzleActive(bool active);

    Ref<FirstPersonPlayer> m_player;
    std::shared_ptr<const AudioClip> m_fireClip;
    std::vector<std::shared_ptr<const AudioClip>> m_alertClips;
    std::vector<BulletSlot> m_bullets;
    std::size_t m_nextBullet = 0;
    bool m_reportedNoManager = false;
    bool m_sampleMissed = false;   // the last random point is off the mesh
};

}  // namespace zandor
