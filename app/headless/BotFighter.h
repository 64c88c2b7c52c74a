#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Vec2.h"

namespace zandor {

class BotScreen;
class SceneObject;
class World;

// What the autoplay bot counts of one attempt at a level, from what the HUD shows.
struct LevelTally {
    double startTime = 0;   // game time when the objective panel was closed
    int kills = 0;          // steps down of the HUD's counter of kills still needed
    int shots = 0;          // rounds the ammo counter went down by
    float damageTaken = 0;  // points of the health bar lost (a full bar is 100)
    int grenades = 0;
};

// The bot's hands in a level: it looks for soldiers the way a player does (figures drawn on
// screen in the view's line of sight; the others through the direction markers at the screen's
// edge, which stand for every soldier still up), walks towards the nearest along the ways of the
// level's map with the joystick, turns with the look pad, and fires with the fire button once
// the crosshair is on a visible one. It throws a grenade now and then while the grenade button
// is shown, and on a sniper level (no joystick) fires single shots, each only once a round is in
// the rifle.
class BotFighter {
public:
    // A new attempt: forgets the way, the aim and the counters.
    void begin(World& world, double now);
    // One frame's decisions, made between frames.
    void frame(World& world, BotScreen& screen, double now);
    const LevelTally& tally() const { return m_tally; }
    // Reads the HUD's counters once more (the last hit, the last kill) before a report.
    void readHud(BotScreen& screen);

private:
    struct Soldier {
        Vec3 aim;          // the point aimed at: the head, or the chest from afar
        float distance = 0;
        bool inSight = false;
    };

    void see(World& world);
    // Drags the look pad so that the view turns towards `point`; returns how far off the
    // crosshair still is, in degrees (the larger of the two axes).
    float turnTowards(BotScreen& screen, Vec3 point, bool levelView);
    void learnTurnRate(Vec2 dragged);
    void walk(World& world, BotScreen& screen, const Soldier* goal, double now);
    void fight(BotScreen& screen, const Soldier& target, bool sniper, double now);

    LevelTally m_tally;
    std::vector<Soldier> m_soldiers;
    std::vector<Vec3> m_way;
    Vec3 m_eye, m_forward{0, 0, 1}, m_right{1, 0, 0}, m_up{0, 1, 0};
    // Degrees the view turned per pixel of drag, learnt from how the picture moves: one rate
    // with the plain view and one aiming down the sights, where the look turns slower.
    Vec2 m_rates[2] = {{0.2f, 0.2f}, {0.1f, 0.1f}};
    Vec2& rate() { return m_rates[m_zoomed ? 1 : 0]; }
    // Aiming down the sights, seen by the narrower view; the plain width is read at the start.
    void aimDownSights(BotScreen& screen, bool wanted, double now);
    float m_fieldOfView = 0, m_plainFieldOfView = 0;
    double m_nextZoomTap = 0;
    bool m_windowZoomed = false;
    Vec2 m_lastDrag;
    Vec2 m_turnWindow, m_sumTurn;   // pixels dragged and degrees turned since the last estimate
    float m_lastYaw = 0, m_lastPitch = 0;
    bool m_haveLastView = false;
    double m_nextPlan = 0;
    double m_lastThrow = -100;
    double m_stuckSince = 0;
    Vec3 m_stuckFrom;
    double m_sidestepUntil = 0;
    float m_sidestep = 1;
    bool m_zoomed = false;
    bool m_sniper = false;
    int m_lastClip = -1;
    int m_lastSpare = -1;
    int m_lastTarget = -1;
    int m_grenadeFrames = 0;
    float m_lastHealth = -1;
};

}  // namespace zandor
