// Each level of the game scene played headless, as the game runs it: the whole game (HUD, panels,
// the player with its weapons, the level's buildings and terrorists), one 1/60 s frame at a time.
// "Calm" is the level as it starts, every terrorist on its rounds; "fight" is every terrorist
// alerted and firing at a player who cannot die, twenty seconds into the fight, which is the most
// a level ever asks of a frame (a player who shoots back thins the crowd). The frame is split by
// stopwatches between the world's systems into physics, navigation, the UI's event system and
// the rest, which is the components' own steps (game and kits, their ray casts included).
//
// Beside it, the same fight's bare library work, called directly on the libraries: Detour's crowd
// with the level's agents on the level's mesh, Bullet's step of a world holding the level's
// colliders (the terrorists' parts moved with their agents) and Bullet's ray casts of one frame.
// Goal: the busiest level at 200 times real time or more on one core, and our whole frame within
// 1.5 times its bare library work.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <btBulletDynamicsCommon.h>

#include "app/Game.h"
#include "bench/BareCrowd.h"
#include "game/enemies/TerroristAI.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/UiEvents.h"

namespace zandor {
namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr float kFixedStep = 0.02f;
constexpr int kLevels = 15;

// Stopwatches put between the world's systems: each one adds the time since the one before it
// to the system between them, in every phase the systems are called in.
class SystemSplit {
public:
    enum Part { Physics, Navigation, Ui, kParts };

    void install(World& world, WorldSystem& physics, WorldSystem& navigation, WorldSystem& ui) {
        WorldSystem* timed[kParts] = {&physics, &navigation, &ui};
        for (WorldSystem* system : timed) world.removeSystem(*system);
        for (int i = 0; i <= kParts; ++i) {
            m_marks[static_cast<std::size_t>(i)].split = this;
            m_marks[static_cast<std::size_t>(i)].index = i;
            world.addSystem(m_marks[static_cast<std::size_t>(i)]);
            if (i < kParts) world.addSystem(*timed[i]);
        }
    }
    void reset() { m_spent = {}; }
    double seconds(Part part) const { return std::chrono::duration<double>(m_spent[part]).count(); }

private:
    struct Mark final : WorldSystem {
        SystemSplit* split = nullptr;
        int index = 0;
        void fixedStep(World&, float) override { split->mark(index); }
        void frame(World&) override { split->mark(index); }
        void endOfFrame(World&) override { split->mark(index); }
    };
    void mark(int index) {
        const Clock::time_point now = Clock::now();
        if (index > 0) m_spent[static_cast<std::size_t>(index - 1)] += now - m_last;
        m_last = now;
    }

    std::array<Mark, kParts + 1> m_marks;
    std::array<Clock::duration, kParts> m_spent{};
    Clock::time_point m_last;
};

enum class Play { Calm, Fight };

// The game scene with level `level` (counted from 1, as the menu shows it) selected and its
// objective panel closed.
struct PlayedLevel {
    Game game{{Game::findContent(std::nullopt), std::nullopt}};
    FirstPersonPlayer* player = nullptr;
    SystemSplit split;

    PlayedLevel(int level, Play play) {
        Log::setEcho(false);
        preferences().setInt("SelectedLevel", level - 1);
        preferences().setInt("TotalLevels", kLevels);
        World& world = game.world();
        world.loadScene("ZandorGame");
        game.step(kFrame);
        if (SceneObject* close = world.findObject("/Canvas/ObjectivePanel/CloseBtn")) game.ui().tap(*close);
        game.step(kFrame);
        player = world.find<FirstPersonPlayer>();
        if (play == Play::Fight) world.forEach<TerroristAI>([](TerroristAI& t) { t.setAlert(); });
        split.install(world, *world.service<PhysicsWorld>(), *world.service<Navigation>(), game.ui());
        for (int i = 0; i < 60 * 20; ++i) step();
    }

    void step() {
        if (player) player->hitPoints = 1e9f;
        game.step(kFrame);
    }

    std::vector<TerroristAI*> livingTerrorists() {
        std::vector<TerroristAI*> living;
        game.world().forEach<TerroristAI>([&](TerroristAI& t) {
            if (!t.isDead && t.object().activeInTree()) living.push_back(&t);
        });
        return living;
    }
};

void runLevel(benchmark::State& state, Play play) {
    PlayedLevel played(static_cast<int>(state.range(0)), play);
    if (!played.player) return state.SkipWithError("the game scene has no player");
    played.split.reset();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) played.step();
    const double frames = static_cast<double>(state.iterations());
    const double frame = std::chrono::duration<double>(Clock::now() - start).count() / frames;
    const auto perFrameUs = [&](double seconds) { return benchmark::Counter(seconds / frames * 1e6); };
    const double physics = played.split.seconds(SystemSplit::Physics);
    const double navigation = played.split.seconds(SystemSplit::Navigation);
    const double ui = played.split.seconds(SystemSplit::Ui);
    state.counters["x_real_time"] = benchmark::Counter(kFrame / frame);
    state.counters["physics_us"] = perFrameUs(physics);
    state.counters["nav_us"] = perFrameUs(navigation);
    state.counters["ui_us"] = perFrameUs(ui);
    state.counters["components_us"] = benchmark::Counter((frame - (physics + navigation + ui) / frames) * 1e6);
    int firing = 0;
    const std::vector<TerroristAI*> living = played.livingTerrorists();
    for (const TerroristAI* t : living) firing += t->CanFire ? 1 : 0;
    state.counters["terrorists"] = benchmark::Counter(static_cast<double>(living.size()));
    state.counters["firing"] = benchmark::Counter(firing);
}

void BM_LevelFrameCalm(benchmark::State& state) { runLevel(state, Play::Calm); }
BENCHMARK(BM_LevelFrameCalm)->DenseRange(1, kLevels)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameFight(benchmark::State& state) { runLevel(state, Play::Fight); }
BENCHMARK(BM_LevelFrameFight)->DenseRange(1, kLevels)->Unit(benchmark::kMicrosecond);

// --- the same fight on the bare libraries --------------------------------------------------------

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

// A Bullet world of the level's solid colliders, as plain static collision objects where the
// level put them; the parts of each terrorist move with its crowd agent. Nothing in the level is
// a dynamic body, so the step finds no pairs: what is left is the moved parts' bounds and the
// rays.
class BareBullet {
public:
    explicit BareBullet(World& world) {
        m_dynamics.setForceUpdateAllAabbs(false);   // static bounds stay; moved parts update their own
        world.forEach<BoxCollider>([&](BoxCollider& c) { add(c); });
        world.forEach<SphereCollider>([&](SphereCollider& c) { add(c); });
        world.forEach<CapsuleCollider>([&](CapsuleCollider& c) { add(c); });
    }
    ~BareBullet() {
        for (auto& object : m_objects) m_dynamics.removeCollisionObject(object.get());
    }

    // The parts of `root` follow it from now on.
    void follow(const SceneObject& root, int agent) {
        for (Part& part : m_parts)
            if (part.owner == nullptr && isUnder(*part.collider, root)) {
                part.owner = &root;
                part.agent = agent;
                part.offset = part.object->getWorldTransform().getOrigin() - bt(root.transform().position());
            }
    }
    void moveParts(dtCrowd& crowd) {
        for (Part& part : m_parts) {
            if (!part.owner) continue;
            const float* at = crowd.getAgent(part.agent)->npos;
            part.object->getWorldTransform().setOrigin(btVector3(at[0], at[1], at[2]) + part.offset);
            m_dynamics.updateSingleAabb(part.object);
        }
    }
    void step(float seconds) {
        m_dynamics.stepSimulation(seconds, 0, seconds);
    }
    bool rayHits(Vec3 from, Vec3 to) {
        btCollisionWorld::ClosestRayResultCallback nearest(bt(from), bt(to));
        m_dynamics.rayTest(bt(from), bt(to), nearest);
        return nearest.hasHit();
    }
    std::size_t objects() const { return m_objects.size(); }

private:
    struct Part {
        const Collider* collider;
        btCollisionObject* object;
        const SceneObject* owner = nullptr;
        int agent = -1;
        btVector3 offset;
    };

    static bool isUnder(const Collider& collider, const SceneObject& root) {
        for (const SceneObject* o = &collider.object(); o; o = o->parent())
            if (o == &root) return true;
        return false;
    }

    void add(const Collider& collider) {
        if (collider.isTrigger || !collider.enabled() || !collider.object().activeInTree()) return;
        const ColliderShape shape = collider.shape();
        const Transform& pose = collider.object().transform();
        const Vec3 scale = pose.lossyScale();
        std::unique_ptr<btCollisionShape> made;
        switch (shape.kind) {
        case ColliderShape::Kind::Box:
            made = std::make_unique<btBoxShape>(
                btVector3(shape.size.x * scale.x, shape.size.y * scale.y, shape.size.z * scale.z) * 0.5f);
            break;
        case ColliderShape::Kind::Sphere:
            made = std::make_unique<btSphereShape>(shape.radius * std::max({scale.x, scale.y, scale.z}));
            break;
        case ColliderShape::Kind::Capsule:
            made = std::make_unique<btCapsuleShape>(shape.radius * std::max(scale.x, scale.z),
                                                    std::max(0.0f, shape.height * scale.y - 2 * shape.radius));
            break;
        case ColliderShape::Kind::Mesh:
            return;  // the levels have none
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(made.get());
        const Vec3 center{collider.center.x * scale.x, collider.center.y * scale.y, collider.center.z * scale.z};
        object->setWorldTransform(btTransform(bt(pose.rotation()), bt(pose.position() + pose.rotation() * center)));
        // Static geometry as Bullet's own examples set it up: no pairs among it at all.
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        m_dynamics.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        m_parts.push_back({&collider, object.get(), nullptr, -1, btVector3(0, 0, 0)});
        m_shapes.push_back(std::move(made));
        m_objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_dynamics{&m_dispatcher, &m_broadphase, &m_solver, &m_configuration};
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btCollisionObject>> m_objects;
    std::vector<Part> m_parts;
};

// One frame of the fight's library work: the crowd's update; on five frames in six (the fixed
// step runs at 50 a second) Bullet's step, a ray from each firing terrorist's muzzle to the player
// and the player's ground ray.
void BM_LevelBareLibraryWork(benchmark::State& state) {
    PlayedLevel played(static_cast<int>(state.range(0)), Play::Fight);
    World& world = played.game.world();
    const Navigation* navigation = world.service<Navigation>();
    if (!played.player || !navigation || !navigation->mesh()) return state.SkipWithError("no player or no mesh");
    BareBullet bullet(world);
    BareCrowd crowd =
        makeBareCrowd(Navigation::kDefaultMaxAgents, Navigation::kMaxAgentRadius, navigation->mesh()->detourMesh());
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const float extents[3] = {2, 2, 2};
    std::vector<Vec3> muzzles;
    int agents = 0;
    for (TerroristAI* t : played.livingTerrorists()) {
        const NavAgent* agent = t->agent.get();
        if (!agent) continue;
        dtCrowdAgentParams p{};
        p.radius = agent->radius;
        p.height = agent->height;
        p.maxAcceleration = agent->acceleration;
        p.maxSpeed = agent->speed;
        p.collisionQueryRange = agent->radius * 12;
        p.pathOptimizationRange = agent->radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const Vec3 at = t->object().transform().position();
        const float position[3] = {at.x, at.y, at.z};
        const int slot = crowd->addAgent(position, &p);
        if (slot < 0) continue;
        ++agents;
        bullet.follow(t->object(), slot);
        const Vec3 goal = agent->destination();
        const float target[3] = {goal.x, goal.y, goal.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(target, extents, crowd->getFilter(0), &ref, nearest);
        if (ref && !t->CanFire) crowd->requestMoveTarget(slot, ref, nearest);
        if (t->CanFire && t->muzzle) muzzles.push_back(t->muzzle->transform().position());
    }
    const Vec3 feet = played.player->transform().position();
    const Vec3 aim = feet + Vec3{0, 0.5f, 0};
    long long frames = 0;
    int hits = 0;
    for (auto _ : state) {
        crowd->update(static_cast<float>(kFrame), nullptr);
        if (frames++ % 6 != 5) {
            bullet.moveParts(*crowd);
            bullet.step(kFixedStep);
            for (Vec3 from : muzzles) hits += bullet.rayHits(from, from + normalized(aim - from) * 100) ? 1 : 0;
            hits += bullet.rayHits(feet, feet - Vec3{0, 1.2f, 0}) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["agents"] = benchmark::Counter(agents);
    state.counters["colliders"] = benchmark::Counter(static_cast<double>(bullet.objects()));
    state.counters["rays_per_step"] = benchmark::Counter(static_cast<double>(muzzles.size() + 1));
}
BENCHMARK(BM_LevelBareLibraryWork)->DenseRange(1, kLevels)->Unit(benchmark::kMicrosecond);

// Loading the game scene with each level selected, until its first frame has run: the scene
// read and built, the level's mesh from the navigation cache, the objective panel up.
void BM_LoadLevel(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    preferences().setInt("SelectedLevel", static_cast<int>(state.range(0)) - 1);
    preferences().setInt("TotalLevels", kLevels);
    for (auto _ : state) {
        game.world().loadScene("ZandorGame");
        game.step(kFrame);
    }
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, kLevels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
