#include "app/headless/BotFighter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/headless/BotScreen.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"

namespace zandor {

namespace {

constexpr float kToDegrees = 57.29578f;
constexpr float kSightRange = 110;      // m: farther figures are too small to aim at
constexpr float kHeadShotRange = 40;    // m: nearer, the head; farther, the larger chest
constexpr float kFiringRange = 45;      // m: a pistol's rounds fall short beyond about 60
constexpr float kEyeAboveFeet = 1.6f;   // m

constexpr const char* kFire = "HUD/FireBtn";

float horizontal(Vec3 v) { return std::hypot(v.x, v.z); }

bool isBelow(const SceneObject* object, const SceneObject& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

// The fall of a shot soldier is what a player sees of its death.
bool hasFallen(const SceneObject& figure) {
    const SceneObject* root = figure.parent();
    const Animator* animator = root ? root->getComponent<Animator>() : nullptr;
    return animator && animator->currentStateInfo(0).name == "Dead";
}

}  // namespace

void BotFighter::begin(World&, double now) {
    m_tally = LevelTally{};
    m_tally.startTime = now;
    m_way.clear();
    m_nextPlan = 0;
    m_lastThrow = now;
    m_stuckSince = now;
    m_sidestepUntil = 0;
    m_zoomed = false;
    m_plainFieldOfView = 0;
    m_nextZoomTap = 0;
    m_lastClip = m_lastSpare = m_lastTarget = -1;
    m_lastHealth = -1;
    m_grenadeFrames = 0;
    m_haveLastView = false;
    m_turnWindow = {};
    m_sumTurn = {};
}

void BotFighter::see(World& world) {
    m_soldiers.clear();
    Camera* camera = Camera::current(world);
    if (!camera) return;
    const Transform& view = camera->transform();
    m_eye = view.position();
    m_fieldOfView = camera->fieldOfView;
    if (m_plainFieldOfView <= 0) m_plainFieldOfView = m_fieldOfView;
    m_zoomed = m_fieldOfView < m_plainFieldOfView * 0.85f;
    m_forward = view.forward();
    m_right = view.right();
    m_up = view.up();
    PhysicsWorld* physics = world.service<PhysicsWorld>();
    QueryFilter filter;
    filter.ignoreBelow = &camera->object().root();   // the player's own capsule
    world.forEach<Model>([&](Model& model) {
        if (model.model != "Soldier" || hasFallen(model.object())) return;
        Vec3 feet = model.transform().position();
        Soldier soldier;
        soldier.distance = distance(feet, m_eye);
        // A rifle's single round must go to the head; a spray from afar, to the chest.
        bool head = m_sniper || soldier.distance < kHeadShotRange;
        soldier.aim = feet + Vec3{0, head ? 1.62f : 1.25f, 0};
        if (physics && soldier.distance < kSightRange) {
            auto hit = physics->raycast(m_eye, soldier.aim - m_eye, soldier.distance + 2, filter);
            soldier.inSight = hit && hit->collider && isBelow(&hit->collider->object(), model.object());
        }
        m_soldiers.push_back(soldier);
    });
}

void BotFighter::readHud(BotScreen& screen) {
    // Each step down of the counter of kills still needed is a kill.
    if (auto target = screen.number("HUD/TargetTxt")) {
        if (m_lastTarget >= 0 && *target < m_lastTarget) m_tally.kills += m_lastTarget - *target;
        m_lastTarget = *target;
    }
    // "clip/spare": a shot takes from the clip alone; a reload or another weapon changes both.
    std::string_view ammo = screen.text("HUD/GunBullets");
    auto clip = screen.number("HUD/GunBullets");
    std::size_t slash = ammo.find('/');
    int spare = -1;
    if (slash != std::string_view::npos) std::from_chars(ammo.data() + slash + 1, ammo.data() + ammo.size(), spare);
    if (clip) {
        if (m_lastClip >= 0 && *clip < m_lastClip && spare == m_lastSpare) m_tally.shots += m_lastClip - *clip;
        m_lastClip = *clip;
        m_lastSpare = spare;
    }
    if (auto health = screen.fill("HUD/PlayerHealthBar")) {
        if (m_lastHealth >= 0 && *health < m_lastHealth) m_tally.damageTaken += (m_lastHealth - *health) * 100;
        m_lastHealth = *health;
    }
}

void BotFighter::learnTurnRate(Vec2 dragged) {
    // How far the picture turned for the pixels dragged, summed over a few frames: the look
    // follows the drag a frame late, which a sum barely notices.
    float yaw = std::atan2(m_forward.x, m_forward.z) * kToDegrees;
    float pitch = std::asin(std::clamp(m_forward.y, -1.0f, 1.0f)) * kToDegrees;
    if (m_haveLastView) {
        m_sumTurn.x += std::fabs(std::remainder(yaw - m_lastYaw, 360.0f));
        m_sumTurn.y += std::fabs(pitch - m_lastPitch);
        m_turnWindow.x += std::fabs(dragged.x);
        m_turnWindow.y += std::fabs(dragged.y);
    }
    m_lastYaw = yaw;
    m_lastPitch = pitch;
    m_haveLastView = true;
    // The sights went up or down: the frames summed so far turned at the other rate.
    if (m_zoomed != m_windowZoomed) {
        m_windowZoomed = m_zoomed;
        m_turnWindow = m_sumTurn = {};
    }
    if (m_turnWindow.x > 400) {
        float seen = m_sumTurn.x / m_turnWindow.x;
        if (seen > 0.005f && seen < 2) rate().x = 0.5f * rate().x + 0.5f * seen;
        m_turnWindow.x = m_sumTurn.x = 0;
    }
    if (m_turnWindow.y > 400) {
        float seen = m_sumTurn.y / m_turnWindow.y;
        // Pitch stops at its limits: a rate from a view pressed against one would read low.
        if (seen > 0.005f && seen < 2 && std::fabs(pitch) < 70) rate().y = 0.5f * rate().y + 0.5f * seen;
        m_turnWindow.y = m_sumTurn.y = 0;
    }
}

float BotFighter::turnTowards(BotScreen& screen, Vec3 point, bool levelView) {
    Vec3 d = point - m_eye;
    float x = dot(d, m_right), y = dot(d, m_up), z = dot(d, m_forward);
    float yawError = std::atan2(x, z) * kToDegrees;
    float pitchError = std::atan2(y, std::hypot(x, z)) * kToDegrees;
    if (levelView) pitchError = -std::asin(std::clamp(m_forward.y, -1.0f, 1.0f)) * kToDegrees;
    // Half of what is left each frame: the view answers a frame late, and a full step would
    // swing past the mark.
    const float gain = 0.45f, most = 140;
    Vec2 drag{std::clamp(yawError * gain / rate().x, -most, most),
              std::clamp(pitchError * gain / rate().y, -most, most)};
    if (std::fabs(drag.x) < 0.5f && std::fabs(drag.y) < 0.5f) drag = {};
    m_lastDrag = screen.look(drag);
    return std::max(std::fabs(yawError), std::fabs(pitchError));
}

void BotFighter::walk(World& world, BotScreen& screen, const Soldier* goal, double now) {
    if (!goal) {
        screen.stick({0, 0});
        turnTowards(screen, m_eye + m_forward, true);
        return;
    }
    aimDownSights(screen, false, now);
    Vec3 feet = m_eye - Vec3{0, kEyeAboveFeet, 0};
    if (now >= m_nextPlan) {
        m_nextPlan = now + 0.5;
        Navigation* navigation = world.service<Navigation>();
        Vec3 goalFeet = goal->aim - Vec3{0, goal->aim.y - feet.y, 0};
        if (!navigation || !navigation->findPath(feet, goal->aim - Vec3{0, 1.5f, 0}, m_way)) {
            m_way.clear();
            m_way.push_back(goalFeet);
        }
    }
    // The first corner not yet reached.
    auto next = std::find_if(m_way.begin(), m_way.end(), [&](Vec3 corner) { return horizontal(corner - feet) > 1.2f; });
    Vec3 towards = next == m_way.end() ? goal->aim : *next;
    towards.y = m_eye.y;
    float off = turnTowards(screen, towards, true);

    // Caught on a corner: a step to the side, then on again.
    if (distance(feet, m_stuckFrom) > 1.0f) {
        m_stuckFrom = feet;
        m_stuckSince = now;
    } else if (now - m_stuckSince > 1.5 && now >= m_sidestepUntil) {
        m_sidestepUntil = now + 0.8;
        m_sidestep = -m_sidestep;
        m_stuckSince = now;
        m_nextPlan = now;
    }
    if (now < m_sidestepUntil) {
        screen.stick({m_sidestep, 0.3f});
        return;
    }
    // Sprint (the stick at the top of its ring) while heading the right way; slow while turning.
    float forwards = off < 20 ? 1.0f : off < 60 ? 0.4f : 0.0f;
    screen.stick({0, forwards});
}

void BotFighter::aimDownSights(BotScreen& screen, bool wanted, double now) {
    // The view narrows over a few frames after a tap: wait for it before tapping again.
    if (wanted == m_zoomed || now < m_nextZoomTap) return;
    if (screen.tap("HUD/AimBtn")) m_nextZoomTap = now + 0.6;
}

void BotFighter::fight(BotScreen& screen, const Soldier& target, bool sniper, double now) {
    float off = turnTowards(screen, target.aim, false);
    // A tolerance of about the part aimed at, seen from here.
    float tolerance = std::max(0.2f, std::atan2(target.distance < kHeadShotRange || sniper ? 0.12f : 0.22f, target.distance) * kToDegrees);
    aimDownSights(screen, sniper || target.distance > 10, now);
    if (sniper) {
        // One round at a time: wait until the rifle holds one (it reloads by itself between
        // shots), then squeeze once the crosshair sits on the target.
        auto clip = screen.number("HUD/GunBullets");
        bool loaded = clip && *clip > 0;
        if (screen.held(kFire))
            screen.hold(kFire, false);
        else if (loaded && off < tolerance * 0.7f)
            screen.hold(kFire, true);
        return;
    }
    // Rounds are few: the trigger only while the crosshair is on the mark and the mark in reach.
    screen.hold(kFire, off < tolerance && target.distance < kFiringRange);

    // A grenade now and then, at a soldier within throwing range.
    if (m_grenadeFrames > 0 && --m_grenadeFrames == 0) screen.hold("HUD/GrenadeBtn", false);
    int nearby = static_cast<int>(std::count_if(m_soldiers.begin(), m_soldiers.end(), [](const Soldier& s) {
        return s.inSight && s.distance > 8 && s.distance < 25;
    }));
    if (nearby >= 1 && off < 3 && now - m_lastThrow > 12 && screen.shown("HUD/GrenadeBtn") && screen.hold("HUD/GrenadeBtn", true)) {
        m_lastThrow = now;
        m_grenadeFrames = 3;
        ++m_tally.grenades;
    }
}

void BotFighter::frame(World& world, BotScreen& screen, double now) {
    // A sniper level takes the joystick away.
    const UiElement* joystick = screen.find("HUD/Joystick");
    const bool sniper = m_sniper = !joystick || !joystick->graphic;
    see(world);
    readHud(screen);
    learnTurnRate(m_lastDrag);
    m_lastDrag = {};

    const Soldier* target = nullptr;
    const Soldier* nearest = nullptr;
    for (const Soldier& soldier : m_soldiers) {
        if (soldier.inSight && (!target || soldier.distance < target->distance)) target = &soldier;
        if (!nearest || soldier.distance < nearest->distance) nearest = &soldier;
    }
    if (target) {
        fight(screen, *target, sniper, now);
        // Far off: close in while aiming, along the view.
        bool approach = !sniper && target->distance > 20;
        screen.stick({0, approach ? 0.6f : 0.0f});
        return;
    }
    screen.hold(kFire, false);
    if (m_grenadeFrames > 0 && --m_grenadeFrames == 0) screen.hold("HUD/GrenadeBtn", false);
    if (sniper) {
        // From the vantage point: face the nearest one and wait for it to come into sight.
        if (nearest) turnTowards(screen, nearest->aim, false);
        return;
    }
    walk(world, screen, nearest, now);
}

}  // namespace zandor
