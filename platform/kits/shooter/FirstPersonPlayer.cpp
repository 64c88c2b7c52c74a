/*
 * Runs the player frame by frame: bullet time is settled first, then a dead, restarting or riding
 * player leaves early, and otherwise aiming is decided before the steps for weapons, crosshair,
 * scope and view, which read it. One-shot actions compare the input record with m_last, which is
 * refreshed after those steps have seen the old values. Hits arrive separately through applyDamage
 * and may end in die, after which little more than bullet time and the falling view still runs.
 * findParts has to come before the first frame, since it caches the input, the eye and the eye's
 * resting position.
 */
#include "platform/kits/shooter/FirstPersonPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/shooter/ShooterInput.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/kits/shooter/WeaponInventory.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {

const std::string kNothing;
constexpr float kCrouchRate = 5;      // of the crouch per second
constexpr float kFallRate = 1.5f;     // of the death fall per second
constexpr float kFallDepth = 1.3f;    // m the view sinks on death
constexpr float kFallRoll = 0.5f;     // radians the view tips over on death
constexpr float kZoomRate = 12;       // of the remaining field-of-view change per second

// The pickup that a collider belongs to: on its object or one above it.
PickupHook* pickupOf(const SceneObject& hit) {
    for (const SceneObject* o = &hit; o; o = o->parent())
        if (auto* hook = findHook<PickupHook>(*o)) return hook;
    return nullptr;
}

// Drops the vertical part and restores unit length, so a tilted body walks level and no slower:
// (0, 0.6, 0.8) becomes (0, 0, 1).
Vec3 flat(Vec3 v) { return normalized(Vec3{v.x, 0, v.z}); }

}  // namespace

void FirstPersonPlayer::onCreate() {
    m_mover = object().getComponent<CharacterMover>();
    if (!m_mover) m_mover = &object().addComponent<CharacterMover>();
}

void FirstPersonPlayer::onStart() {
    findParts();
    // A clip that is missing is logged once by the library and stays silent.
    m_footsteps.clear();
    // Only clips that were found are kept, so updateFootsteps can cycle through the list without
    // checking entries.
    for (const std::string& name : footstepSounds)
        if (auto clip = ClipLibrary::global().clip("sounds/" + name)) m_footsteps.push_back(std::move(clip));
}

void FirstPersonPlayer::findParts() {
    m_input = object().getComponent<ShooterInput>();
    if (!playerCamera) playerCamera = object().findInChildren<Camera>();
    // Without a camera the player's own transform serves as the eye for aiming and raycasts;
    // updateView then leaves it alone.
    Transform* eye = playerCamera ? &playerCamera->transform() : &transform();
    m_eye = eye;
    // Crouching and dying are offsets from this position, so it has to be taken before updateView
    // first moves the eye.
    m_eyeRest = eye->localPosition;
    // The camera's own setting replaces the field's value and becomes the view that zooming
    // returns to.
    if (Camera* c = playerCamera.get()) fieldOfView = c->fieldOfView;
    if (!look) look = object().findInChildren<LookController>();
    if (!inventory) inventory = object().findInChildren<WeaponInventory>();
    if (!inventory) inventory = world().find<WeaponInventory>();
}

PickupHook* FirstPersonPlayer::target() const { return m_targetComponent ? m_target : nullptr; }

bool FirstPersonPlayer::scopeShown() const {
    Weapon* w = inventory ? inventory->current() : nullptr;
    return m_aiming && w && w->scope;
}

// A NaN or infinite damage is dropped. Once NaN got into hitPoints, every later "<= 0" test would
// be false and the player could no longer die.
void FirstPersonPlayer::applyDamage(float damage, SceneObject* /*attacker*/, bool /*melee*/) {
    // A dead player takes no more hits, and one that has any hit points left, a fraction of one
    // included, always reports what the hit left: otherwise it could die unreported.
    if (!std::isfinite(damage) || hitPoints <= 0) return;
    hitPoints -= damage;
    // The listener hears the raw remainder, which can be negative: 10 points and a hit of 25
    // report -15. It is called before die, so isDead() is still false at that moment on a killing
    // hit.
    if (auto* listener = world().find<PlayerHealthListener>()) listener->onPlayerHit(hitPoints);
    if (hitPoints <= 0) die();
}

void FirstPersonPlayer::die() {
    if (m_dead) return;
    m_dead = true;
    m_aiming = false;
    if (CharacterMover* mover = m_mover.get()) mover->walkVelocity = {};
    if (LookController* l = look.get()) l->setEnabled(false);
    // Kept once as the base of the fall: updateView builds each frame's tilt from it, so the roll
    // does not pile up from frame to frame.
    if (Transform* eye = m_eye.get()) m_deathRotation = eye->localRotation;
    // The crosshair, scope and pickup controls are put away here because onFrame returns early for
    // a dead player and no longer reaches the steps that update them.
    if (Image* c = crosshair.get()) c->setEnabled(false);
    if (SceneObject* scope = scopeOverlay.get()) scope->setActive(false);
    if (ShooterInput* in = m_input.get()) in->ShowPickUpControls(false, kNothing);
    m_targetComponent = nullptr;
}

void FirstPersonPlayer::onFrame() {
    ShooterInput* in = m_input.get();
    // Bullet time ends when the input says so, whatever state the player is in.
    updateBulletTime(in && in->bulletTimePress);
    CharacterMover* mover = m_mover.get();
    if (m_dead || !in || restarting) {
        if (mover) mover->walkVelocity = {};
        updateView(m_crouch);
        return;
    }
    // A rider (his mover switched off by a vehicle's controls) neither acts nor offers pickups:
    // his on-foot controls are put away while he drives.
    if (mover && !mover->enabled()) {
        in->ShowPickUpControls(false, kNothing);
        m_target = nullptr;
        m_targetComponent = nullptr;
        // The presses are still recorded while riding, so a button held down while getting out
        // does not count as a new press. The values are positional and must follow the order of
        // the fields in Edges.
        m_last = {in->selectNextPress, in->usePress, in->grenadeHold, in->jumpPress, in->reloadPress};
        return;
    }
    Transform& eye = m_eye ? *m_eye : transform();
    Weapon* inHand = inventory ? inventory->current() : nullptr;
    // Decided anew each frame and before the steps below, because the look speed, the trigger, the
    // scope and the zoom all depend on it.
    m_aiming = in->zoomHold && inHand && inHand->kind == WeaponKind::Firearm && inHand->haveWeapon;
    if (LookController* l = look.get()) l->aiming = m_aiming;
    move(*in);
    handleWeapons(*in, eye);
    updateCrosshair(*in, eye);
    updateScope();
    updateFootsteps();
    updateView(m_crouch);
    m_last = {in->selectNextPress, in->usePress, in->grenadeHold, in->jumpPress, in->reloadPress};
}

void FirstPersonPlayer::updateBulletTime(bool wanted) {
    Time& time = world().time();
    if (wanted) {
        m_bulletTime = true;
        // A pause (time scale 0) is never overridden; the slowdown resumes with the game.
        if (time.timeScale() != 0 && time.timeScale() != bulletTimeScale) time.setTimeScale(bulletTimeScale);
    } else if (m_bulletTime) {
        m_bulletTime = false;
        // The scale goes back to 1 only if it is still the slowdown's own value, so a pause or
        // another scale set meanwhile is left as it is.
        if (time.timeScale() == bulletTimeScale) time.setTimeScale(1);
    }
}

void FirstPersonPlayer::move(const ShooterInput& in) {
    float dt = world().time().deltaTime();
    float crouchTarget = in.crouchHold ? 1.0f : 0.0f;
    float change = kCrouchRate * dt;
    // Moves towards the target by at most one step: at 5 per second and a 0.02 s frame that is
    // 0.1, so a full crouch takes ten frames.
    m_crouch = std::clamp(m_crouch + std::clamp(crouchTarget - m_crouch, -change, change), 0.0f, 1.0f);

    CharacterMover* mover = m_mover.get();
    if (!mover) return;
    float x = std::isfinite(in.moveX) ? in.moveX : 0;
    float y = std::isfinite(in.moveY) ? in.moveY : 0;
    float amount = std::sqrt(x * x + y * y);
    // Only input longer than 1 is shortened, so a diagonal of (1, 1) becomes about (0.71, 0.71)
    // and is no faster than straight ahead, while a half-pushed stick still walks slowly.
    if (amount > 1) {
        x /= amount;
        y /= amount;
    }
    float speed = in.sprintHold && y > 0 && !in.crouchHold ? sprintSpeed : walkSpeed;
    // Blends with the crouch: at the default walk speed of 4 and factor of 0.5, half crouched
    // gives 3 m/s and fully crouched 2 m/s.
    speed *= 1 + (crouchSpeedFactor - 1) * m_crouch;
    mover->walkVelocity = (flat(transform().right()) * x + flat(transform().forward()) * y) * speed;
    if (in.jumpPress && !m_last.jump) mover->jump(jumpSpeed);
}

void FirstPersonPlayer::handleWeapons(const ShooterInput& in, Transform& eye) {
    WeaponInventory* inv = inventory.get();
    if (!inv) return;
    bool busy = inv->isSwitching() || inv->isThrowing();
    if (in.selectNextPress && !m_last.selectNext && !busy) {
        int next = inv->nextOwnedWeapon();
        if (next != inv->currentWeapon) startRoutine(inv->selectWeapon(next, false, false));
    }
    if (in.grenadeHold && !m_last.grenade && !busy) inv->throwGrenade(eye);
    Weapon* w = inv->current();
    // Switching and throwing are asked again instead of reusing busy, since the lines above may
    // just have started one of them.
    if (!w || !w->haveWeapon || !w->object().activeInTree() || inv->isSwitching() || inv->isThrowing()) return;
    Weapon::Trigger t;
    t.held = in.fireHold;
    t.reload = in.reloadPress && !m_last.reload;
    t.aiming = m_aiming;
    // Called on every frame that gets here, also with fire released, so the weapon sees the
    // release as well as the press.
    w->trigger(t, eye, &object());
}

void FirstPersonPlayer::updateCrosshair(ShooterInput& in, Transform& eye) {
    PickupHook* hook = nullptr;
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        QueryFilter filter;
        // The ray starts at the eye, so the player's own colliders have to be left out or they
        // could block it.
        filter.ignoreBelow = &object();
        if (auto hit = physics->raycast(eye.position(), eye.forward(), pickupRange, filter))
            if (Collider* c = hit->collider.get()) hook = pickupOf(c->object());
    }
    m_target = hook;
    // The hook is a plain pointer and cannot tell when its object is gone. The Ref to the same
    // object as a Component can, and target() answers nullptr without it.
    m_targetComponent = dynamic_cast<Component*>(hook);
    in.ShowPickUpControls(hook != nullptr, hook ? hook->pickupName() : kNothing);
    if (hook && in.usePress && !m_last.use) hook->pickUp();

    Image* mark = crosshair.get();
    if (!mark) return;
    bool visible = !scopeShown();
    if (mark->enabled() != visible) mark->setEnabled(visible);
    const std::string* reticle = hook && !hook->pickupReticle().empty() ? &hook->pickupReticle() : nullptr;
    if (reticle != m_shownReticle) {
        mark->setOverrideSpriteByKey(reticle ? *reticle : kNothing);
        m_shownReticle = reticle;
    }
}

void FirstPersonPlayer::updateScope() {
    SceneObject* overlay = scopeOverlay.get();
    const bool shown = scopeShown();
    if (overlay && overlay->active() != shown) overlay->setActive(shown);
}

void FirstPersonPlayer::updateFootsteps() {
    const CharacterMover* mover = m_mover.get();
    Mixer* mixer = world().service<Mixer>();
    if (!mover || !mover->isGrounded() || m_footsteps.empty()) {
        m_walked = 0;
        return;
    }
    const Vec3 v = mover->velocity();
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    // The distance so far is kept here, so a short stop does not restart the stride; leaving the
    // ground above does reset it.
    if (!std::isfinite(speed) || speed < 0.5f) return;   // standing, or pressed against a wall
    m_walked += speed * world().time().deltaTime();
    if (m_walked < strideLength) return;
    // Carries the overshoot into the next stride: 1.75 m walked with a stride of 1.7 leaves 0.05.
    // The lower bound keeps fmod from dividing by zero.
    m_walked = std::fmod(m_walked, std::max(strideLength, 0.1f));
    if (!mixer) return;
    PlayRequest request;
    request.clip = m_footsteps[m_nextFootstep];
    request.volume = 0.5f;
    request.oneShot = true;
    mixer->play(request);
    m_nextFootstep = (m_nextFootstep + 1) % m_footsteps.size();
}

void FirstPersonPlayer::updateView(float crouch) {
    Transform* eye = m_eye.get();
    // With no separate eye, the offsets below would move the player's body itself.
    if (!eye || eye == &transform()) return;
    float dt = world().time().deltaTime();
    Vec3 at = m_eyeRest - Vec3{0, crouchDrop * crouch, 0};
    if (m_dead) {
        m_fall = std::min(1.0f, m_fall + kFallRate * dt);
        // Fast at first, slowing towards the end: halfway through, eased is 0.75, so the view has
        // sunk 0.975 m of its 1.3.
        float eased = 1 - (1 - m_fall) * (1 - m_fall);
        at.y -= kFallDepth * eased;
        eye->localRotation = m_deathRotation * Quat::axisAngle({0, 0, 1}, kFallRoll * eased);
    }
    eye->localPosition = at;
    if (Camera* c = playerCamera.get()) {
        Weapon* w = inventory ? inventory->current() : nullptr;
        float wanted = m_aiming && w ? w->zoomFieldOfView : fieldOfView;
        // Unscaled time keeps the zoom equally quick in bullet time. At 60 frames per second it
        // covers a fifth of the remaining change, and the cap at 1 stops a long frame from
        // overshooting.
        float blend = std::min(1.0f, kZoomRate * world().time().unscaledDeltaTime());
        c->fieldOfView += (wanted - c->fieldOfView) * blend;
    }
}

// By name, applyDamage takes just the amount; applyDamageByName fills in no attacker and no melee.
void FirstPersonPlayer::describe(TypeBuilder<FirstPersonPlayer>& type) {
    type.named("FirstPersonPlayer")
        .field("hitPoints", &FirstPersonPlayer::hitPoints)
        .field("maximumHitPoints", &FirstPersonPlayer::maximumHitPoints)
        .field("restarting", &FirstPersonPlayer::restarting)
        .field("walkSpeed", &FirstPersonPlayer::walkSpeed)
        .field("sprintSpeed", &FirstPersonPlayer::sprintSpeed)
        .field("crouchSpeedFactor", &FirstPersonPlayer::crouchSpeedFactor)
        .field("crouchDrop", &FirstPersonPlayer::crouchDrop)
        .field("jumpSpeed", &FirstPersonPlayer::jumpSpeed)
        .field("bulletTimeScale", &FirstPersonPlayer::bulletTimeScale)
        .field("pickupRange", &FirstPersonPlayer::pickupRange)
        .field("fieldOfView", &FirstPersonPlayer::fieldOfView)
        .field("crosshair", &FirstPersonPlayer::crosshair)
        .field("scopeOverlay", &FirstPersonPlayer::scopeOverlay)
        .field("strideLength", &FirstPersonPlayer::strideLength)
        .field("footstepSounds", &FirstPersonPlayer::footstepSounds)
        .field("playerCamera", &FirstPersonPlayer::playerCamera)
        .field("look", &FirstPersonPlayer::look)
        .field("inventory", &FirstPersonPlayer::inventory)
        .property<bool>("dead", [](const FirstPersonPlayer& p) { return p.isDead(); })
        .property<bool>("aiming", [](const FirstPersonPlayer& p) { return p.isAiming(); })
        .property<bool>("scopeShown", [](const FirstPersonPlayer& p) { return p.scopeShown(); })
        .method("applyDamage", &FirstPersonPlayer::applyDamageByName);
}

}  // namespace zandor
