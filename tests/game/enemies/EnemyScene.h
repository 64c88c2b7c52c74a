/*
 * Builds the yard in which enemy tests run and lets them populate it, pass time and read back what
 * happened. Constructing a scene resets the log, the preferences and the random seed, lays the
 * ground and walls, bakes the navigation over them and then adds the player; a test adds its
 * soldiers afterwards and steps the world. Objects and components belong to the world, so the raw
 * pointers handed out are good only while those objects exist. The log and the clip library are
 * shared by the whole process, while the mixer and the record of skipped calls belong to one
 * scene.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/Damage.h"
#include "game/enemies/TerroristAI.h"
#include "game/progression/Callees.h"
#include "game/progression/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/kits/indicator/IndicatorManager.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"

namespace zandor::testing {

// The terrorist's animator: the blend parameter, three hit reactions of 0.5 s that go back to
// the idle blend, and "Dead", which nothing leaves.
inline std::shared_ptr<const AnimatorGraph> terroristGraph() {
    // Parsed on the first call and then shared by every soldier, which is why it is handed out as
    // const.
    static std::shared_ptr<const AnimatorGraph> graph = AnimatorGraph::parse(R"({
        "parameters": [{"name": "State_ID", "type": "float"},
                       {"name": "Hitted_1", "type": "trigger"}, {"name": "Hitted_2", "type": "trigger"},
                       {"name": "Hitted_3", "type": "trigger"}],
        "defaultState": "Blend",
        "states": [
            {"name": "Blend", "length": 1, "loop": true, "transitions": [
                {"to": "Hitted_1", "conditions": [{"parameter": "Hitted_1"}]},
                {"to": "Hitted_2", "conditions": [{"parameter": "Hitted_2"}]},
                {"to": "Hitted_3", "conditions": [{"parameter": "Hitted_3"}]}]},
            {"name": "Hitted_1", "length": 0.5, "transitions": [{"to": "Blend", "exitTime": 1}]},
            {"name": "Hitted_2", "length": 0.5, "transitions": [{"to": "Blend", "exitTime": 1}]},
            {"name": "Hitted_3", "length": 0.5, "transitions": [{"to": "Blend", "exitTime": 1}]},
            {"name": "Dead", "length": 1}]
    })", "test terrorist").graph;
    return graph;
}

// A sound of a tenth of a second, put in the clip library under `name`.
inline void addClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 22050;
    clip->channels = 1;
    // 2205 samples at 22050 a second on one channel give the 0.1 s; all are zero, so the clip is
    // silent.
    clip->samples.assign(2205, 0);
    ClipLibrary::global().addClip(clip);
}

// One soldier as the scenes build it: the root with its agent, animator, audio and TerroristAI;
// a model with a body and a head, each a collider with a Damage relay; a muzzle at chest height.
struct Terrorist {
    TerroristAI* ai = nullptr;
    NavAgent* agent = nullptr;
    Animator* animator = nullptr;
    Damage* body = nullptr;
    Damage* head = nullptr;
    SceneObject* muzzle = nullptr;
    SceneObject* root = nullptr;
    Ref<SceneObject> handle;

    // Reads through the raw root pointer, so it may be called only while the soldier's root still
    // exists.
    Vec3 position() const { return root->transform().position(); }
};

// A 40 m x 40 m yard with its navigation mesh and physics, the player standing at `playerAt`, an
// in-memory preferences store, a recording mixer and the record of skipped calls. Frames of
// 1/60 s; fixed steps of 0.02 s.
class EnemyScene {
public:
    static constexpr double kFrame = 1.0 / 60;

    // Walls have to be passed in here: the navigation is baked once, in this constructor, and a
    // box added later is not part of it.
    explicit EnemyScene(Vec3 playerAt = {0, 0, 10}, const std::vector<std::pair<Vec3, Vec3>>& walls = {})
        : cache(std::filesystem::path(::testing::TempDir()) / uniqueName()) {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        // A fixed seed makes the random choices repeat from run to run.
        Random::seed(7);
        addClip("sounds/test_fire");
        addClip("sounds/test_alert");
        addClip("sounds/test_cry");
        world.setService<Mixer>(&mixer);
        world.setService<SkippedCalls>(&skipped);
        // Centred half a metre down and 1 m thick, so its top lies at y = 0; it reaches from -20
        // to 20 in x and z.
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        for (const auto& [center, size] : walls) box("Wall", center, size);
        // EXPECT rather than ASSERT, because a constructor cannot use the returning form; a failed
        // bake is recorded and the scene is still completed.
        EXPECT_TRUE(navigation.bakeLevel(nullptr, NavBakeSettings{}, cache));
        makePlayer(playerAt);
    }
    ~EnemyScene() {
        // The mixer is declared after the world and so is destroyed before it. Clearing the
        // service first keeps audio sources that go down with the world from reaching a mixer that
        // is gone.
        world.setService<Mixer>(nullptr);
        std::error_code ignored;
        // The overload with an error code reports a failed delete instead of throwing, which in a
        // destructor would end the process.
        std::filesystem::remove_all(cache, ignored);
    }

    BoxCollider& box(const std::string& name, Vec3 center, Vec3 size) {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(center);
        auto& b = o.addComponent<BoxCollider>();
        b.size = size;
        return b;
    }

    // Set up before its start step, which runs in the next frame.
    Terrorist terrorist(const std::string& name, Vec3 at, std::vector<Vec3> waypoints = {}) {
        Terrorist t;
        SceneObject& root = world.createObject(name);
        root.transform().setPosition(at);
        t.root = &root;
        t.handle = &root;
        t.agent = &root.addComponent<NavAgent>();
        t.agent->updateRotation = false;
        t.animator = &root.addComponent<Animator>();
        t.animator->setGraph(terroristGraph());
        auto& audio = root.addComponent<AudioSource>();
        (void)audio;
        SceneObject& model = world.createObject("Model", &root);
        SceneObject& body = world.createObject("Body", &model);
        // The body box spans y = 0.3 to 1.7 and the head box below spans 1.7 to 2.0: they meet
        // without overlapping, so the height of a level shot decides which relay it reaches.
        body.transform().localPosition = {0, 1, 0};
        body.addComponent<BoxCollider>().size = {0.6f, 1.4f, 0.4f};
        t.body = &body.addComponent<Damage>();
        SceneObject& head = world.createObject("Head", &model);
        head.setTag("Head");
        head.transform().localPosition = {0, 1.85f, 0};
        head.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        t.head = &head.addComponent<Damage>();
        t.muzzle = &world.createObject("Muzzle", &model);
        // The body box ends at z = 0.2, so the muzzle stands 0.3 m in front of it, outside the
        // soldier's own colliders.
        t.muzzle->transform().localPosition = {0.2f, 1.4f, 0.5f};
        SceneObject& points = world.createObject("WayPoints", &root);
        for (std::size_t i = 0; i < waypoints.size(); ++i) {
            SceneObject& p = world.createObject("Point" + std::to_string(i), &points);
            // Waypoints are given in world coordinates although the points hang below the
            // soldier's root, so they are set by position and not by localPosition. With no
            // waypoints the parent object still exists, without children.
            p.transform().setPosition(waypoints[i]);
        }
        t.ai = &root.addComponent<TerroristAI>();
        t.ai->agent = t.agent;
        t.ai->model = &model;
        t.ai->muzzle = t.muzzle;
        t.ai->animator = t.animator;
        t.ai->wayPoints = &points.transform();
        t.ai->FireSound = "sounds/test_fire";
        t.ai->AlertDialogues = {"sounds/test_alert"};
        return t;
    }

    // The constructor makes no GameManager, so a scene has none until this is called. Each call
    // adds another object and does not return an earlier one.
    GameManager& gameManager() {
        SceneObject& o = world.createObject("GameManager");
        return o.addComponent<GameManager>();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrame);
    }
    // Rounds to the nearest whole frame: 1.9 s gives 114 and 0.15 s gives 9. Without the half, a
    // quotient a hair below 114 would be cut to 113.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    std::size_t timesPlayed(const std::string& clip) const { return mixer.timesPlayed(clip); }
    // Counts lines, not occurrences, since the log was last cleared, which building a scene does.
    static std::size_t logLinesContaining(const std::string& text) {
        std::size_t count = 0;
        for (const std::string& line : Log::lines())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    // Stands first because physics and navigation are constructed from it; for the same reason it
    // is destroyed last.
    World world;
    PhysicsWorld physics{world};
    Navigation navigation{world};
    RecordingMixer mixer;
    SkippedCalls skipped;
    FirstPersonPlayer* player = nullptr;
    std::filesystem::path cache;

private:
    void makePlayer(Vec3 at) {
        SceneObject& body = world.createObject("FPS Player");
        body.setTag("Player");
        // The given point is where the feet stand: the body is raised by 1 m, half the height of
        // its 2 m capsule.
        body.transform().setPosition(at + Vec3{0, 1, 0});
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2;
        player = &body.addComponent<FirstPersonPlayer>();
        player->hitPoints = 1000;
    }

    // The counter separates scenes built within one test, as in enemycache-Name-1 and
    // enemycache-Name-2, so none finds another's baked navigation. Outside a running test there is
    // no test info and "none" takes the name's place.
    static std::string uniqueName() {
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string("enemycache-") + (test ? test->name() : "none") + "-" + std::to_string(++counter);
    }
};

}  // namespace zandor::testing
