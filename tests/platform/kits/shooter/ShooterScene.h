/*
 * Gives the shooter tests a stepped world with physics, boxes to hit and components that record
 * what reaches them. A test places objects with the builders, advances time with frames or seconds
 * and then reads the recorders. The relays of a scene write to one journal through a static
 * pointer, so only one scene should be alive at a time.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/shooter/ShooterInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor::testing {

// A hittable box that writes what reached it into a shared journal: "Name:alert" or
// "Name:hit 25 (0, 0, 1)" (damage and direction rounded to whole and tenth parts).
class JournalRelay : public Component, public HitRelay {
public:
    // Points at the living scene's journal. Null outside a scene, in which case relays still count
    // but write nothing.
    static inline std::vector<std::string>* journal = nullptr;
    float damageTaken = 0;
    Vec3 lastDirection;
    int alerts = 0;

    void applyHit(float damage, Vec3 direction) override {
        damageTaken += damage;
        lastDirection = direction;
        if (journal) journal->push_back(object().name() + ":hit");
    }
    void alert() override {
        ++alerts;
        if (journal) journal->push_back(object().name() + ":alert");
    }
    static void describe(TypeBuilder<JournalRelay>& type) { type.named("JournalRelay"); }
};

// The input record, set by the test as a finger would.
class TestInput : public ShooterInput {
public:
    int pickUpCalls = 0;
    bool pickUpShown = false;
    std::string pickUpName;
    void ShowPickUpControls(bool canShow, const std::string& itemInfo) override {
        ++pickUpCalls;
        pickUpShown = canShow;
        pickUpName = itemInfo;
    }
    static void describe(TypeBuilder<TestInput>& type) { type.named("TestInput"); }
};

class RecordingHealthListener : public Component, public PlayerHealthListener {
public:
    std::vector<float> reports;
    // Called after the report is stored, so a callback can sample other state at the moment of the
    // hit.
    std::function<void()> onReport;
    void onPlayerHit(float hitPointsLeft) override {
        reports.push_back(hitPointsLeft);
        if (onReport) onReport();
    }
    static void describe(TypeBuilder<RecordingHealthListener>& type) { type.named("RecordingHealthListener"); }
};

// A world with physics, ground whose top is at y = 0, and builders. Frames of 1/60 s.
class ShooterScene {
public:
    static constexpr double kFrame = 1.0 / 60;

    ShooterScene() {
        Log::setEcho(false);
        // Empties the process-wide log, so a later search finds only messages logged since this
        // scene began.
        Log::clear();
        JournalRelay::journal = &journal;
    }
    ~ShooterScene() { JournalRelay::journal = nullptr; }

    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(position);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    BoxCollider& ground() { return box("Ground", {0, -0.5f, 0}, {200, 1, 200}); }
    JournalRelay& relay(const std::string& name, Vec3 position, float size = 0.2f) {
        return box(name, position, {size, size, size}).object().addComponent<JournalRelay>();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }
    // Rounds to the nearest whole frame: 0.26 s is 15.6 frames and becomes 16.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    // Declaration order matters: the physics is destroyed before the world it refers to, and the
    // journal outlives the relays.
    std::vector<std::string> journal;
    World world;
    PhysicsWorld physics{world};
};

}  // namespace zandor::testing
