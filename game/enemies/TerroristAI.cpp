/*
 * Runs a soldier that patrols, is alerted, fights and dies. Each frame picks one action from the
 * alert state, the distances and the timers; the action blends StateID for the animator and sets
 * the agent's speed. CanFire is the flag through which the frame tells the fixed step to fire. The
 * fixed step casts a ray at the player and, when it strikes and the fire rate allows, deals damage
 * and shows a bullet effect from a ring built at start. Damage lowers Health, alerts the soldier
 * and, at zero, reports the kill and queues the object for destruction.
 */
#include "game/enemies/TerroristAI.h"

#include <algorithm>
#include <cmath>

#include "game/progression/Callees.h"
#include "game/progression/GameManager.h"
#include "game/progression/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/Effect.h"

namespace zandor {
namespace {

const std::string kStateId = "State_ID";
const std::string kDeadState = "Dead";
const std::string kHitTriggers[] = {"Hitted_1", "Hitted_2", "Hitted_3"};
constexpr float kShotRange = 100;              // m
constexpr float kAimAbovePlayer = 0.5f;        // m above the player's origin
constexpr float kRandomPointRadius = 5;        // m around the player
constexpr float kWalkAcceleration = 8;
constexpr float kBrakingAcceleration = 100;

// Gathers the effects of the whole subtree, the object's own before its children's, so that a
// bullet made of nested effects can be restarted as one.
void collectEffects(SceneObject& object, std::vector<Ref<Effect>>& into) {
    for (Component* c : object.components())
        if (auto* effect = dynamic_cast<Effect*>(c)) into.emplace_back(effect);
    for (const auto& child : object.children()) collectEffects(*child, into);
}

}  // namespace

void describeEnum(TypeBuilder<StartBehave>& type) {
    type.named("StartBehave").enumerator("IDLE", StartBehave::IDLE).enumerator("WALKER", StartBehave::WALKER);
}

void describeEnum(TypeBuilder<AlertBehave>& type) {
    type.named("AlertBehave")
        .enumerator("WAYPOINTS", AlertBehave::WAYPOINTS)
        .enumerator("FOLLOWER", AlertBehave::FOLLOWER);
}

// --- start and alert -------------------------------------------------------------------------------

void TerroristAI::onStart() {
    // The waypoints are read once: moving them later changes nothing.
    totalWaypoints.clear();
    if (Transform* parent = wayPoints.get())
        for (const auto& child : parent->object().children()) totalWaypoints.emplace_back(&child->transform());
    // Positions found under wayPoints replace the stored ones; with no parent or no children,
    // whatever _totalWaypoints already holds stays in use.
    if (!totalWaypoints.empty()) {
        _totalWaypoints.clear();
        for (const Ref<Transform>& point : totalWaypoints) _totalWaypoints.push_back(point->position());
    }
    setMuzzleActive(false);
    Audios = object().getComponent<AudioSource>();

    ClipLibrary& clips = ClipLibrary::global();
    m_fireClip = FireSound.empty() ? nullptr : clips.clip(FireSound);
    m_alertClips.clear();
    // Empty names are left out, so the random pick in setAlert does not land on them.
    for (const std::string& name : AlertDialogues)
        if (!name.empty()) m_alertClips.push_back(clips.clip(name));
    makeBulletEffects();

    std::string missing;
    if (!agent) missing += " agent";
    if (!model) missing += " model";
    if (!muzzle) missing += " muzzle";
    if (!animator) missing += " animator";
    if (!missing.empty())
        Log::write(object().path() + ": TerroristAI has no" + missing + "; it plays without them");

    // Must come after the audio source and the clips are set up, since setAlert may play a
    // dialogue at once.
    if (canAlertOther) setAlert();
    if (auto* indicators = world().find<IndicatorManager>()) indicators->addTarget(transform(), IndicatorManager::kEnemy);
}

void TerroristAI::setAlert() {
    // A second alert does nothing, so the dialogue is played and the first random point chosen
    // only once.
    if (isAlerted) return;
    if (Audios && !m_alertClips.empty())
        playOneShot(m_alertClips[static_cast<std::size_t>(Random::range(0, static_cast<int>(m_alertClips.size())))]);
    isAlerted = true;
    // If no player is found yet, PlayerTarget stays empty and onFrame keeps looking through
    // acquire.
    if (!PlayerTarget && player()) {
        PlayerTarget = &m_player->object().transform();
        if (_AlertBehave == AlertBehave::FOLLOWER) headForRandomPoint();
    }
}

// Points of a cube are drawn until one lies in the unit ball, which spreads them evenly through
// the ball; about 52 percent of the draws pass. The result is scaled by the radius around the
// player, or around the soldier when there is no target, and then moved to the navigation mesh.
// m_sampleMissed tells the caller whether that worked; without a navigation service it counts as a
// miss and the raw point is returned.
Vec3 TerroristAI::getRandomPoint(float radius) {
    Vec3 centre = PlayerTarget ? PlayerTarget->position() : transform().position();
    Vec3 unit;
    do {
        unit = {Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f), Random::range(-1.0f, 1.0f)};
    } while (dot(unit, unit) > 1);
    Vec3 candidate = centre + unit * radius;
    Navigation* navigation = world().service<Navigation>();
    NavSample sample = navigation ? navigation->samplePosition(candidate, radius, kWalkableArea) : NavSample{false, candidate};
    m_sampleMissed = !sample.hit;
    return sample.position;
}

// --- the frame -------------------------------------------------------------------------------------

void TerroristAI::onFrame() {
    // Checked before death and freezing, so that the end of the level stops the fire in either
    // state too. Sending the agent to where it stands leaves it no way to go.
    if (levelHasEnded()) {
        isAlerted = true;
        CanFire = false;
        doIdle();
        if (NavAgent* a = agent.get()) a->setDestination(transform().position());
        setMuzzleActive(false);
        return;
    }
    if (isDead) return;
    if (frozen()) {
        stopAgent();
        return;
    }
    // Sends the value blended on an earlier frame, because the actions below change StateID only
    // afterwards.
    if (Animator* a = animator.get()) a->setFloat(kStateId, StateID);
    if (!isAlerted) {
        patrol();
        return;
    }
    // The frame that finds the player only takes the target; the fight starts on the next one.
    if (!PlayerTarget) {
        acquire();
        return;
    }
    switch (_AlertBehave) {
        case AlertBehave::WAYPOINTS: fightFromWaypoints(); break;
        case AlertBehave::FOLLOWER: follow(); break;
    }
}

// A fixture scene has no game manager: the terrorist plays as if the game were on.
bool TerroristAI::levelHasEnded() {
    GameManager* manager = GameManager::instance.get();
    if (!manager) {
        if (!m_reportedNoManager) {
            m_reportedNoManager = true;
            reportAbsent(world(), "GameManager", "the game state and the kill count of the terrorists");
        }
        return false;
    }
    // Cleared while a manager exists, so that losing it later is reported again.
    m_reportedNoManager = false;
    return manager->gameState == GameState::Completed || manager->gameState == GameState::Failed;
}

// Set, or the hit reaction is nearly over: the soldier holds still until the state moves on.
bool TerroristAI::frozen() const {
    if (CanFreez) return true;
    const Animator* a = animator.get();
    if (hit.empty() || !a) return false;
    AnimatorStateInfo state = a->currentStateInfo(0);
    // The stored trigger name is compared with the state name, so the two must be the same in the
    // animator. 0.9 is nine tenths of the state's first play.
    return state.isName(hit) && state.normalizedTime > 0.9f;
}

void TerroristAI::patrol() {
    switch (_StartBehave) {
        case StartBehave::WALKER:
            if (remainingDistance() >= kArrivalDistance) {
                doWalk();
                return;
            }
            // Counts only while the soldier has arrived. With a StayTime of 2, say, it stands for
            // 2 seconds before the next waypoint is set; this frame still idles, and walking
            // starts once the remaining distance has grown to kArrivalDistance.
            stayTimer += world().time().deltaTime();
            if (stayTimer >= StayTime) {
                stayTimer = 0;
                nextWaypoint();
            }
            doIdle();
            break;
        case StartBehave::IDLE: doIdle(); break;
    }
}

// Reached when alerted without a target, under either alert behaviour; the first destination is
// then a random point near the player, even for a waypoint fighter.
bool TerroristAI::acquire() {
    if (!player()) return false;
    PlayerTarget = &m_player->object().transform();
    headForRandomPoint();
    return true;
}

// Fire is off while running and starts on arrival. When a spell ends, the next waypoint is set,
// and the run begins once the agent reports the new distance.
void TerroristAI::fightFromWaypoints() {
    if (remainingDistance() >= kArrivalDistance) {
        doRun();
        CanFire = false;
        return;
    }
    if (shootingSpellEnds()) nextWaypoint();
}

// Three cases in order: out of shooting range it runs straight at the player; in range but still
// on its way it keeps running; arrived, it shoots for one spell and then picks another random
// point near the player.
void TerroristAI::follow() {
    Vec3 target = PlayerTarget->position();
    NavAgent* a = agent.get();
    if (distance(target, transform().position()) >= ShootingDistance) {
        doRun();
        CanFire = false;
        if (a && a->destination() != target) a->setDestination(target);
        return;
    }
    if (remainingDistance() >= kArrivalDistance) {
        doRun();
        CanFire = false;
        // The destination differs from tempPose after a chase or a missed sample; a new point is
        // then drawn, because the old one no longer says where the agent is going.
        if (a && a->destination() != tempPose) {
            tempPose = getRandomPoint(kRandomPointRadius);
            if (!m_sampleMissed) a->setDestination(tempPose);
        }
        return;
    }
    if (shootingSpellEnds()) headForRandomPoint();
}

// One frame of shooting from where it stands; true once ShootTime has passed, and the next spell
// starts from 0.
bool TerroristAI::shootingSpellEnds() {
    shootTimer += world().time().deltaTime();
    if (shootTimer < ShootTime) {
        doShoot(true);
        return false;
    }
    shootTimer = 0;
    return true;
}

// With no waypoints this does nothing: a walker waits and a waypoint fighter shoots where it is.
void TerroristAI::nextWaypoint() {
    int count = static_cast<int>(_totalWaypoints.size());
    if (count == 0) return;
    // In order, the index wraps: with 4 points, 2 leads to 3 and 3 to 0. An index outside the list
    // also goes to 0.
    if (isRandom)
        indexOfPosition = Random::range(0, count);
    else
        indexOfPosition = indexOfPosition >= 0 && indexOfPosition < count - 1 ? indexOfPosition + 1 : 0;
    Vec3 point = _totalWaypoints[static_cast<std::size_t>(indexOfPosition)];
    if (NavAgent* a = agent.get(); a && a->destination() != point) a->setDestination(point);
}

void TerroristAI::headFor(Vec3 target) {
    NavAgent* a = agent.get();
    if (!a) return;
    a->setDestination(target);
    if (a->destination() != target) a->setDestination(target);
}

// A point that missed the mesh (a candidate high above the ground, say) is off it, and the agent
// would refuse it: it keeps its destination, and the differing destination asks for a new point.
void TerroristAI::headForRandomPoint() {
    tempPose = getRandomPoint(kRandomPointRadius);
    if (!m_sampleMissed) headFor(tempPose);
}

// No agent reads as 0, which means arrived: such a soldier idles on patrol, and a waypoint fighter
// shoots on the spot.
float TerroristAI::remainingDistance() const {
    const NavAgent* a = agent.get();
    return a ? a->remainingDistance() : 0;
}

FirstPersonPlayer* TerroristAI::player() {
    // The cached player serves while it lives. After that the target's own object is tried before
    // the whole world is searched, and the result is stored even when it is null.
    if (FirstPersonPlayer* p = m_player.get()) return p;
    FirstPersonPlayer* p = PlayerTarget ? PlayerTarget->object().getComponent<FirstPersonPlayer>() : nullptr;
    if (!p) p = world().find<FirstPersonPlayer>();
    m_player = p;
    return p;
}

// --- the state actions -----------------------------------------------------------------------------

void TerroristAI::doIdle() {
    // The four actions blend toward 0 for idle, 1 for walk, 2 for run and 3 for shoot, which the
    // animator receives as State_ID.
    blendTo(0);
    stopAgent();
}

void TerroristAI::doWalk() {
    blendTo(1);
    moveAgentAt(walkSpeed);
}

void TerroristAI::doRun() {
    blendTo(2);
    moveAgentAt(runSpeed);
}

void TerroristAI::doShoot(bool canShoot) {
    CanFire = canShoot;
    // With false it only ends the fire; pose, agent and facing stay as they are.
    if (!canShoot) return;
    blendTo(3);
    stopAgent();
    if (Transform* target = PlayerTarget.get()) {
        Vec3 toPlayer = target->position() - transform().position();
        // The height is dropped, so the model turns toward the player without tilting up or down.
        turnToward({toPlayer.x, 0, toPlayer.z});
    }
}

// Rising values blend in; falling ones drop at once.
void TerroristAI::blendTo(float value) {
    float t = std::clamp(world().time().deltaTime() * speedOfchange, 0.0f, 1.0f);
    // The target itself is the upper limit, hence the drop. With t at 0.1, going from 2 to 3 gives
    // 2.1, while going from 3 to 1 blends to 2.8 and is cut to 1.
    StateID = std::clamp(StateID + (value - StateID) * t, 0.0f, value);
}

void TerroristAI::turnToward(Vec3 direction) {
    SceneObject* body = model.get();
    // A direction near zero has no heading to look along. The negated comparison also turns away a
    // length that is not a number.
    if (!body || !(length(direction) > 1e-4f) || !isFinite(direction)) return;
    Transform& t = body->transform();
    // Turns at twice the blend rate; the limit of 1 makes a long frame end on the target direction
    // instead of passing it.
    float factor = std::clamp(world().time().deltaTime() * speedOfchange * 2, 0.0f, 1.0f);
    t.setRotation(slerp(t.rotation(), Quat::lookAlong(normalized(direction)), factor));
}

void TerroristAI::stopAgent() {
    NavAgent* a = agent.get();
    // Speed 0 marks an agent that was already stopped, so the braking runs once. moveAgentAt later
    // sees a different speed and resumes it.
    if (!a || a->speed == 0) return;
    a->speed = 0;
    a->acceleration = kBrakingAcceleration;
    a->setVelocity({});
    a->stop();
}

void TerroristAI::moveAgentAt(float speed) {
    NavAgent* a = agent.get();
    if (!a) return;
    if (a->speed != speed) {
        a->speed = speed;
        a->acceleration = kWalkAcceleration;
        a->resume();
    }
    Vec3 heading = a->desiredVelocity();
    // Faces where the agent wants to go; with no desired movement turnToward leaves the model as
    // it is.
    turnToward({heading.x, 0, heading.z});
}

// --- firing ----------------------------------------------------------------------------------------

void TerroristAI::onFixedStep() {
    if (!CanFire || CanFreez || isDead) {
        setMuzzleActive(false);
        return;
    }
    Transform* target = PlayerTarget.get();
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (!target || !physics) return;
    Vec3 origin = muzzle ? muzzle->transform().position() : transform().position();
    Vec3 direction = target->position() + Vec3{0, kAimAbovePlayer, 0} - origin;
    QueryFilter ownPartsAside;
    // The soldier's own colliders are left out, or a ray starting at the muzzle could strike them
    // first.
    ownPartsAside.ignoreBelow = &object();
    std::optional<RayHit> found = physics->raycast(origin, direction, kShotRange, ownPartsAside);
    OnHit = found ? *found : RayHit{};
    const Collider* struck = OnHit.collider.get();
    // Cover stops the fire: what the ray strikes must be tagged "Player", and the fire counter
    // stands still until it is.
    if (!struck || struck->object().tag() != "Player") return;
    _fireRateCounter += world().time().deltaTime();
    // FireRate is the time between shots, so a larger value fires more slowly. The flash lit by a
    // shot goes dark on the next step that is still waiting.
    if (_fireRateCounter < FireRate) {
        setMuzzleActive(false);
        return;
    }
    shoot(origin, direction);
}

// The caller's ray has already struck the player, so the damage is applied without another test.
void TerroristAI::shoot(Vec3 origin, Vec3 direction) {
    _fireRateCounter = 0;
    if (Audios) playOneShot(m_fireClip);
    setMuzzleActive(true);
    if (FirstPersonPlayer* p = player()) p->applyDamage(PlayerDamageApply, nullptr, false);
    // The spread only turns the bullet effect; it has no part in whether the shot hits.
    Vec3 spread{Random::range(0.0f, 0.25f), Random::range(0.0f, 0.8f), Random::range(0.0f, 0.25f)};
    showBullet(origin, Quat::lookAlong(normalized(direction + spread)));
}

// The bullet effects are made once and shown in turn, so that firing creates nothing.
void TerroristAI::makeBulletEffects() {
    m_bullets.clear();
    m_nextBullet = 0;
    if (BulletEffect.empty()) return;
    SceneFiles* content = world().service<SceneFiles>();
    if (!content) {
        Log::write(object().path() + ": no content to make the bullet effect \"" + BulletEffect + "\" from; shots show none");
        return;
    }
    Vec3 at = muzzle ? muzzle->transform().position() : transform().position();
    for (int i = 0; i < kBulletEffects; ++i) {
        SceneObject* effect = content->instantiate(world(), BulletEffect, nullptr, at);
        // The ring keeps the effects made so far and works with fewer slots.
        if (!effect) return;   // logged by the content
        BulletSlot slot;
        slot.object = effect;
        collectEffects(*effect, slot.effects);
        // An effect that destroyed itself when done would leave its slot empty and could not be
        // shown again.
        for (const Ref<Effect>& e : slot.effects) e->destroyWhenDone = false;
        // Hidden until its first turn; showBullet tells from this whether to activate or to
        // restart it.
        effect->setActive(false);
        m_bullets.push_back(std::move(slot));
    }
}

void TerroristAI::showBullet(Vec3 origin, Quat rotation) {
    if (m_bullets.empty()) return;
    BulletSlot& slot = m_bullets[m_nextBullet];
    // With 3 slots the turns go 0, 1, 2, 0. The index moves on before the object is checked, so a
    // lost effect costs one picture and does not block the ring.
    m_nextBullet = (m_nextBullet + 1) % m_bullets.size();
    SceneObject* effect = slot.object.get();
    if (!effect) return;
    effect->transform().setPosition(origin);
    effect->transform().setRotation(rotation);
    // Shown the first time by activation, then kept active and restarted.
    if (!effect->active())
        effect->setActive(true);
    else
        for (const Ref<Effect>& e : slot.effects)
            if (Effect* live = e.get()) live->restart();
}

// Bullet effects end with the soldier that made them; one that is already gone reads as null and
// is passed over.
void TerroristAI::onDestroy() {
    for (BulletSlot& slot : m_bullets)
        if (SceneObject* effect = slot.object.get()) world().destroy(*effect);
}

void TerroristAI::playOneShot(const std::shared_ptr<const AudioClip>& clip) {
    AudioSource* source = Audios.get();
    // A null clip is normal here: an empty FireSound leaves m_fireClip null, and the shot is then
    // silent.
    if (clip && source && source->isLive()) source->playOneShot(clip);
}

void TerroristAI::setMuzzleActive(bool active) {
    // The state is set only on a change, since the fixed step asks for it over and over.
    if (SceneObject* flash = muzzle.get(); flash && flash->active() != active) flash->setActive(active);
}

// --- damage and death ------------------------------------------------------------------------------

void TerroristAI::ApplyDamage(float _dmg, Vec3 _dir, std::string /*_hittedOn*/) {
    // Damage that is not a number must not reach Health: the comparison with 0 would then be false
    // for good and the soldier could not die.
    if (isDead || !std::isfinite(_dmg)) return;
    Health -= _dmg;
    // Exactly 0 is dead: a Health of 100 is used up by five hits of 20. Later hits return at the
    // isDead test, so the kill is counted once.
    if (Health <= 0) {
        OnDead(_dir);
        isDead = true;
    }
    if (!isAlerted) setAlert();   // the killing hit alerts too
    // The name is kept as well as triggered, because frozen() looks for the state of the same
    // name.
    hit = kHitTriggers[Random::range(0, 3)];
    if (Animator* a = animator.get()) a->setTrigger(hit);
}

// The indicator goes and the kill is counted at once, while the object stays for kDeathTime, which
// leaves time for the dead state to be seen.
void TerroristAI::OnDead(Vec3 /*dir*/) {
    if (auto* indicators = world().find<IndicatorManager>()) indicators->removeTarget(transform());
    if (GameManager* manager = GameManager::instance.get())
        manager->updateTerroristKills();
    else
        reportAbsent(world(), "GameManager", "updateTerroristKills()");
    if (Animator* a = animator.get()) a->play(kDeadState);
    world().destroy(object(), kDeathTime);
    ++deadCount;
    writeKey(ProgressKeys::DeadEnimies, deadCount);
}

// Running state such as the timers, the last hit and tempPose is reachable by name beside the
// settings, so renaming a string here affects whatever looks it up.
void TerroristAI::describe(TypeBuilder<TerroristAI>& type) {
    type.named("TerroristAI")
        .field("agent", &TerroristAI::agent)
        .field("model", &TerroristAI::model)
        .field("muzzle", &TerroristAI::muzzle)
        .field("BulletEffect", &TerroristAI::BulletEffect)
        .field("animator", &TerroristAI::animator)
        .field("wayPoints", &TerroristAI::wayPoints)
        .field("totalWaypoints", &TerroristAI::totalWaypoints)
        .field("_totalWaypoints", &TerroristAI::_totalWaypoints)
        .field("CanFreez", &TerroristAI::CanFreez)
        .field("_StartBehave", &TerroristAI::_StartBehave)
        .field("_AlertBehave", &TerroristAI::_AlertBehave)
        .field("isAlerted", &TerroristAI::isAlerted)
        .field("canAlertOther", &TerroristAI::canAlertOther)
        .field("StayTime", &TerroristAI::StayTime)
        .field("ShootingDistance", &TerroristAI::ShootingDistance)
        .field("ShootTime", &TerroristAI::ShootTime)
        .field("FireRate", &TerroristAI::FireRate)
        .field("_fireRateCounter", &TerroristAI::_fireRateCounter)
        .field("Health", &TerroristAI::Health)
        .field("isDead", &TerroristAI::isDead)
        .field("PlayerTarget", &TerroristAI::PlayerTarget)
        .field("StateID", &TerroristAI::StateID)
        .field("speedOfchange", &TerroristAI::speedOfchange)
        .field("walkSpeed", &TerroristAI::walkSpeed)
        .field("runSpeed", &TerroristAI::runSpeed)
        .field("deadCount", &TerroristAI::deadCount)
        .field("PlayerDamageApply", &TerroristAI::PlayerDamageApply)
        .field("CanFire", &TerroristAI::CanFire)
        .field("OnHit", &TerroristAI::OnHit)
        .field("FireSound", &TerroristAI::FireSound)
        .field("AlertDialogues", &TerroristAI::AlertDialogues)
        .field("Audios", &TerroristAI::Audios)
        .field("isRandom", &TerroristAI::isRandom)
        .field("indexOfPosition", &TerroristAI::indexOfPosition)
        .field("shootTimer", &TerroristAI::shootTimer)
        .field("stayTimer", &TerroristAI::stayTimer)
        .field("hit", &TerroristAI::hit)
        .field("tempPose", &TerroristAI::tempPose)
        .method("setAlert", &TerroristAI::setAlert)
        .method("getAlert", &TerroristAI::getAlert)
        .method("canAlertOthers", &TerroristAI::canAlertOthers)
        .method("setFreez", &TerroristAI::setFreez)
        .method("getRandomPoint", &TerroristAI::getRandomPoint)
        .method("doIdle", &TerroristAI::doIdle)
        .method("doWalk", &TerroristAI::doWalk)
        .method("doRun", &TerroristAI::doRun)
        .method("doShoot", &TerroristAI::doShoot)
        .method("doReload", &TerroristAI::doReload)
        .method("ApplyDamage", &TerroristAI::ApplyDamage)
        .method("OnDead", &TerroristAI::OnDead);
}

}  // namespace zandor
