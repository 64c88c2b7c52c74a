/*
 * Computes limb angles from a small MotionState, without keeping anything between calls.
 * advanceMotion moves the clocks in the state forward, and poseFor turns the state into angles
 * without changing it. Both go through blended(), so the stride's pace and its swing come from the
 * same mix of states.
 */
#include "platform/render/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

namespace zandor {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegrees = kPi / 180;

// One state of the blend, before the stride's phase is applied.
struct StatePose {
    float legSwing;    // amplitude of the legs' swing
    float armSwing;    // amplitude of the arms' swing, opposite to the legs
    float armsRaised;  // both arms brought forward (holding the rifle up)
    float lean;        // upper body tipped forward
    float pace;        // strides per second
};

// Negative armsRaised brings the arms forward. Any number other than 1, 2 or 3 gives the idle
// pose.
StatePose statePose(int state) {
    switch (state) {
        case 1:
            return {28 * kDegrees, 18 * kDegrees, -25 * kDegrees, 4 * kDegrees, kWalkStridesPerSecond};
        case 2:
            return {45 * kDegrees, 35 * kDegrees, -35 * kDegrees, 12 * kDegrees, kRunStridesPerSecond};
        case 3:
            return {0, 0, -80 * kDegrees, 0, 0};
        default:
            return {0, 0, -25 * kDegrees, 0, 0};
    }
}

// Mixes the two neighbouring states: 1.5 gives a leg swing of 36.5 degrees and 1.2 strides per
// second. NaN and infinity count as idle, and at 3 both neighbours are state 3.
StatePose blended(float stateId) {
    float s = std::isfinite(stateId) ? std::clamp(stateId, 0.0f, 3.0f) : 0.0f;
    int low = static_cast<int>(std::floor(s));
    float t = s - static_cast<float>(low);
    StatePose a = statePose(low), b = statePose(std::min(low + 1, 3));
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.legSwing, b.legSwing), mix(a.armSwing, b.armSwing), mix(a.armsRaised, b.armsRaised),
            mix(a.lean, b.lean), mix(a.pace, b.pace)};
}

float smoothstep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void advanceMotion(MotionState& state, float seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0)) return;
    if (state.deathAge < 0) {
        state.cyclePhase += blended(state.stateId).pace * seconds;
        // Keeps only the fraction, so 1.05 becomes 0.05 and the stride repeats without a jump.
        state.cyclePhase -= std::floor(state.cyclePhase);
    } else {
        state.deathAge += seconds;
    }
    if (state.hitAge >= 0) {
        state.hitAge += seconds;
        if (state.hitAge >= kHitReactionSeconds) state.hitAge = -1;
    }
}

MotionPose poseFor(const MotionState& state) {
    StatePose s = blended(state.stateId);
    float swing = std::sin(2 * kPi * state.cyclePhase);
    MotionPose pose;
    pose.leftLeg = s.legSwing * swing;
    pose.rightLeg = -s.legSwing * swing;
    pose.leftArm = s.armsRaised - s.armSwing * swing;
    pose.rightArm = s.armsRaised + s.armSwing * swing;
    pose.spine = s.lean;
    // Half a sine wave: the spine is 25 degrees further back midway, at 0.175 s, and back in place
    // at the end.
    if (state.hitAge >= 0)
        pose.spine -= 25 * kDegrees * std::sin(kPi * std::min(state.hitAge / kHitReactionSeconds, 1.0f));
    if (state.deathAge >= 0) {
        // The clamp in smoothstep holds t at 1 after kDeathFallSeconds, so the figure stays down.
        float t = smoothstep(state.deathAge / kDeathFallSeconds);
        pose.fall = -kPi / 2 * t;
        // The limbs go slack as it falls.
        pose.leftLeg *= 1 - t, pose.rightLeg *= 1 - t, pose.spine *= 1 - t;
        pose.leftArm = pose.leftArm * (1 - t) - 150 * kDegrees * t;
        pose.rightArm = pose.rightArm * (1 - t) - 150 * kDegrees * t;
    }
    return pose;
}

}  // namespace zandor
