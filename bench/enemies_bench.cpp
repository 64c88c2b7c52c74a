// One frame of a firefight: N alerted terrorists chasing the player across a yard with cover and
// shooting from points around them (frame and fixed step, physics and navigation included).
// Budgets on one core: 30 terrorists under 0.5 ms, 300 under 5 ms, no heap allocation in a
// steady frame (counted by replacing the global allocator). Beside it, the same frame's bare
// library work: Detour's crowd update of as many agents, the physics fixed step and one ray cast
// per terrorist, called directly, so that the cost of our layer shows as a ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include <DetourCrowd.h>

#include "game/GameTypes.h"
#include "game/enemies/Damage.h"
#include "game/enemies/TerroristAI.h"
#include "game/progression/Callees.h"
#include "bench/AllocationCounter.h"
#include "bench/BareCrowd.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/data/SceneFiles.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTypes.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Effect.h"
#include "platform/render/RenderTypes.h"


namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr const char* kShotClip = "sounds/rifle_shot";
constexpr const char* kShoutClip = "voices/alert_1";

const char* kGraph = R"({
    "parameters": [{"name": "State_ID", "type": "float"},
                   {"name": "Hitted_1", "type": "trigger"}, {"name": "Hitted_2", "type": "trigger"},
                   {"name": "Hitted_3", "type": "trigger"}],
    "defaultState": "Locomotion blend",
    "states": [{"name": "Locomotion blend", "length": 1, "loop": true},
               {"name": "Hitted_1", "length": 0.5}, {"name": "Hitted_2", "length": 0.5},
               {"name": "Hitted_3", "length": 0.5}, {"name": "Dead", "length": 1}]
})";

const char* kBulletTemplate = R"({"name": "Bullet", "components": [{"type": "Effect", "fields":
    {"kind": "Tracer", "size": 0.02, "length": 2, "speed": 200, "lifetime": 0.15, "destroyWhenDone": true}}]})";

void registerTypesOnce() {
    static bool done = [] {
        TypeRegistry& registry = TypeRegistry::global();
        registerPhysicsTypes(registry);
        registerNavTypes(registry);
        registerRenderTypes(registry);
        registerAnimTypes(registry);
        registerGameTypes(registry);
        return true;
    }();
    (void)done;
}

// The sound of the fight, when it is heard: a recording mixer, as headless runs have, and a clip
// for the shots.
enum class Sound { None, Recorded };

// A 120 m yard with rows of crates for cover, the player in the middle and the terrorists in a
// ring 12 to 40 m out, all alerted followers. The player cannot die, so the fight goes on.
// With the sound recorded, each terrorist has also been hit once, so that it reads its animator's
// state every frame from then on.
struct Firefight {
    std::filesystem::path folder;
    RecordingMixer mixer{[this] { return world.time().unscaledTime(); }};   // outlives the world
    World world;
    PhysicsWorld physics{world};
    Navigation navigation{world, 512};
    SkippedCalls skipped;
    std::unique_ptr<SceneFiles> content;
    FirstPersonPlayer* player = nullptr;
    std::vector<TerroristAI*> terrorists;

    explicit Firefight(int count, Sound sound = Sound::None)
        : folder(std::filesystem::temp_directory_path() / ("zandor-enemies-bench-" + std::to_string(count))) {
        Log::setEcho(false);
        registerTypesOnce();
        installPreferences(nullptr);
        Random::seed(3);
        std::filesystem::create_directories(folder / "templates");
        std::ofstream(folder / "templates" / "Bullet.json") << kBulletTemplate;
        content = std::make_unique<SceneFiles>(folder);
        world.setService<SceneFiles>(content.get());
        world.setService<SkippedCalls>(&skipped);
        if (sound == Sound::Recorded) {
            world.setService<Mixer>(&mixer);
            for (auto [name, seconds] : {std::pair{kShotClip, 0.25}, std::pair{kShoutClip, 1.0}}) {
                auto clip = std::make_shared<AudioClip>();
                clip->name = name;
                clip->samples.assign(static_cast<std::size_t>(22050 * seconds), 0);
                ClipLibrary::global().addClip(clip);
            }
        }

        box({0, -0.5f, 0}, {120, 1, 120});
        for (int row = -2; row <= 2; ++row)
            for (int column = -2; column <= 2; ++column)
                if (row != 0 || column != 0) box({row * 18.0f + 4, 0.6f, column * 18.0f - 3}, {3, 1.2f, 1.2f});
        navigation.bakeLevel(nullptr, NavBakeSettings{}, folder / "nav");

        SceneObject& body = world.createObject("FPS Player");
        body.setTag("Player");
        body.transform().setPosition({0, 1, 0});
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2;
        player = &body.addComponent<FirstPersonPlayer>();

        auto graph = AnimatorGraph::parse(kGraph, "bench").graph;
        for (int i = 0; i < count; ++i) {
            float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
            float radius = 12 + 28 * static_cast<float>((i * 7) % 10) / 10;
            terrorists.push_back(&terrorist(i, {radius * std::cos(angle), 0, radius * std::sin(angle)}, graph));
            if (sound == Sound::Recorded) {
                terrorists.back()->FireSound = kShotClip;
                terrorists.back()->AlertDialogues = {kShoutClip};
            }
        }
        if (sound == Sound::Recorded) {
            step();
            for (TerroristAI* t : terrorists) t->ApplyDamage(1, {0, 0, 1}, "Torso");
        }
        for (int i = 0; i < 60 * 20; ++i) step();   // everyone engaged, the first spells over
    }
    ~Firefight() {
        world.setService<SceneFiles>(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void box(Vec3 at, Vec3 size) {
        SceneObject& o = world.createObject("Crate");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().size = size;
    }

    TerroristAI& terrorist(int index, Vec3 at, const std::shared_ptr<const AnimatorGraph>& graph) {
        SceneObject& root = world.createObject("Terrorist " + std::to_string(index));
        root.transform().setPosition(at);
        auto& agent = root.addComponent<NavAgent>();
        agent.updateRotation = false;
        auto& animator = root.addComponent<Animator>();
        animator.setGraph(graph);
        root.addComponent<AudioSource>();
        SceneObject& model = world.createObject("Model", &root);
        SceneObject& chest = world.createObject("Body", &model);
        chest.transform().localPosition = {0, 1, 0};
        chest.addComponent<BoxCollider>().size = {0.6f, 1.4f, 0.4f};
        chest.addComponent<Damage>();
        SceneObject& head = world.createObject("Head", &model);
        head.setTag("Head");
        head.transform().localPosition = {0, 1.85f, 0};
        head.addComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
        head.addComponent<Damage>();
        SceneObject& muzzle = world.createObject("Muzzle", &model);
        muzzle.transform().localPosition = {0.2f, 1.4f, 0.5f};
        auto& flash = muzzle.addComponent<Effect>();
        flash.kind = EffectKind::MuzzleFlash;
        flash.destroyWhenDone = false;
        auto& ai = root.addComponent<TerroristAI>();
        ai.agent = &agent;
        ai.model = &model;
        ai.muzzle = &muzzle;
        ai.animator = &animator;
        ai.BulletEffect = "Bullet";
        ai._AlertBehave = AlertBehave::FOLLOWER;
        ai.canAlertOther = true;
        return ai;
    }

    void step() {
        player->hitPoints = 1e9f;
        world.step(kFrame);
    }

    int shooting() const {
        int n = 0;
        for (const TerroristAI* t : terrorists) n += t->CanFire ? 1 : 0;
        return n;
    }
};

void runFirefight(benchmark::State& state, Sound sound) {
    Firefight fight(static_cast<int>(state.range(0)), sound);
    std::size_t shotsBefore = fight.mixer.timesPlayed(kShotClip);
    long long before = bench::allocationsSoFar();
    long long frames = 0, shootingFrames = 0;
    for (auto _ : state) {
        fight.step();
        ++frames;
        shootingFrames += fight.shooting();
    }
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(frames));
    state.counters["shooting"] = benchmark::Counter(static_cast<double>(shootingFrames) / static_cast<double>(frames));
    if (sound == Sound::Recorded) {
        double shots = static_cast<double>(fight.mixer.timesPlayed(kShotClip) - shotsBefore);
        state.counters["shots/frame"] = benchmark::Counter(shots / static_cast<double>(frames));
    }
}

void BM_FirefightFrame(benchmark::State& state) { runFirefight(state, Sound::None); }
BENCHMARK(BM_FirefightFrame)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same fight heard: the alert shouted and every shot a one-shot on the shooter's audio
// source, recorded, and every terrorist, hit once, reading its animator's state each frame.
void BM_FirefightFrameRecordingSound(benchmark::State& state) { runFirefight(state, Sound::Recorded); }
BENCHMARK(BM_FirefightFrameRecordingSound)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same scene's library work for one frame, without the game on top: Detour's crowd with as
// many agents, those not shooting moving toward their points near the player, five sixths of a physics fixed step (the frame's
// share at 50 steps a second) and one ray cast from each shooter's muzzle to the player.
void BM_BareLibraryWork(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    Firefight fight(count);
    BareCrowd crowd = makeBareCrowd(512, Navigation::kMaxAgentRadius, fight.navigation.mesh()->detourMesh());
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float extents[3] = {2, 2, 2};
    std::vector<Vec3> muzzles;
    for (TerroristAI* t : fight.terrorists) {
        Vec3 at = t->object().transform().position();
        dtCrowdAgentParams p{};
        p.radius = 0.5f;
        p.height = 2;
        p.maxAcceleration = 8;
        p.maxSpeed = 3.5f;
        p.collisionQueryRange = 6;
        p.pathOptimizationRange = 15;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const float pos[3] = {at.x, at.y, at.z};
        int slot = crowd->addAgent(pos, &p);
        // Those shooting stand; the others run for their point near the player.
        Vec3 goal = t->tempPose;
        const float target[3] = {goal.x, goal.y, goal.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(target, extents, filter, &ref, nearest);
        if (slot >= 0 && ref && !t->CanFire) crowd->requestMoveTarget(slot, ref, nearest);
        if (t->CanFire) muzzles.push_back(t->muzzle->transform().position());
    }
    Vec3 aim = fight.player->transform().position() + Vec3{0, 0.5f, 0};
    QueryFilter own;
    long long frames = 0;
    for (auto _ : state) {
        crowd->update(static_cast<float>(kFrame), nullptr);
        if (frames % 6 != 5) fight.physics.fixedStep(fight.world, 0.02f);
        for (Vec3 from : muzzles) benchmark::DoNotOptimize(fight.physics.raycast(from, aim - from, 100, own));
        ++frames;
    }
}
BENCHMARK(BM_BareLibraryWork)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
