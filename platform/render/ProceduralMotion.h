#pragma once

namespace zandor {

// Motion made from a few numbers instead of animation clips: limbs swing about their joints in
// walk and run cycles, the upper body snaps back on a hit, the whole figure falls on death.
// Angles are radians about the figure's own right axis (+x); a positive angle tips a part's top
// forward (+z) and swings a hanging limb's end backwards.

// The states of the "State_ID" blend of an enemy's animator: 0 idle, 1 walk, 2 run, 3 shoot.
// Fractions blend the two neighbours.
struct MotionState {
    float stateId = 0;
    float cyclePhase = 0;  // 0..1 through one stride; advanced by advanceMotion
    float hitAge = -1;     // seconds since the hit reaction began; < 0: none playing
    float deathAge = -1;   // seconds since the death fall began; < 0: alive
};

struct MotionPose {
    float leftLeg = 0, rightLeg = 0;
    float leftArm = 0, rightArm = 0;
    float spine = 0;  // the upper body about the hips
    float fall = 0;   // the whole figure about its feet; -pi/2 lies on its back
};

inline constexpr float kHitReactionSeconds = 0.35f;
inline constexpr float kDeathFallSeconds = 0.8f;
inline constexpr float kWalkStridesPerSecond = 0.9f;
inline constexpr float kRunStridesPerSecond = 1.5f;

// Moves the state on by `seconds` of game time: the stride at the pace of the state, the hit
// reaction to its end (then it stops), the fall (it stays down).
void advanceMotion(MotionState& state, float seconds);

MotionPose poseFor(const MotionState& state);

}  // namespace zandor
