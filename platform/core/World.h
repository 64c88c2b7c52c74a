#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LoadOperation.h"
#include "platform/core/Lookup.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneList.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/core/TimedCalls.h"
#include "platform/core/WorldSystem.h"

namespace zandor {

// The running game: the objects of the loaded scene, those kept across loads, time, timed calls,
// step routines and scene loading. One frame, in order:
//   start steps of components that became active -> fixed steps (components, then systems)
//   -> frame steps -> systems -> timed calls -> step routines -> late frame steps
//   -> end of frame: timed and deferred destruction, scene loads, systems.
// While the time scale is 0 timed calls and step routines stand still; real time runs on.
//
// Changes during traversal: while a guard is held (every step, binding, timed call, step
// routine and its condition, call by name, and whatever the host or a script runs between
// frames holds one), scene loads, freeing destroyed objects and removing ended routines wait,
// and happen when the outermost guard is released. So no list is changed under the code that
// walks it, and no object is freed under a step that runs on it.
class World {
public:
    World();
    World(const World&) = delete;
    ~World();

    // Held around any call into game code from outside the frame: `World::Guard guard(world);`
    class Guard {
    public:
        explicit Guard(World& world) : m_world(world) { ++world.m_guardDepth; }
        ~Guard() {
            if (--m_world.m_guardDepth == 0) m_world.settle();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        World& m_world;
    };
    bool isGuarded() const { return m_guardDepth > 0; }

    // --- objects -------------------------------------------------------------------------------
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame (or the next frame, when called between frames); with a
    // delay, after that many seconds of game time. Lookups stop seeing it, and everything below
    // it, at once.
    void destroy(SceneObject& object, float delaySeconds = 0);
    void destroy(Component& component);
    // Moves the object's root among the objects that survive single-mode scene loads.
    void keepAcrossLoads(SceneObject& object);

    const std::vector<std::unique_ptr<SceneObject>>& sceneRoots() const { return m_sceneRoots; }
    const std::vector<std::unique_ptr<SceneObject>>& keptRoots() const { return m_keptRoots; }

    // Builds objects without running any lifecycle step, then gives every object built its
    // creation and activation steps in hierarchy order: a whole scene or template instance
    // exists before the first of them runs.
    void build(const std::function<std::vector<SceneObject*>()>& buildObjects);
    bool isBuilding() const { return m_building > 0; }

    // Visits every object, scene roots first, then kept roots, depth first; stops when `visit`
    // returns false. Objects waiting for destruction are visited too.
    void forEachObject(const std::function<bool(SceneObject&)>& visit) const;

    // --- lookups (see Lookup.h for what they see), in hierarchy order -------------------------
    template <class T>
    T* find() const;
    template <class T>
    std::vector<T*> findAll() const;
    // Calls `visit(T&)` for each of findAll's components without making the list: for lookups in
    // every frame. `visit` must not add, remove or move objects or components.
    template <class T, class Visit>
    void forEach(Visit&& visit) const;
    Component* find(const TypeDesc& type) const;
    template <class T>
    T* findIncludingInactive() const;
    Component* findIncludingInactive(const TypeDesc& type) const;
    std::size_t countIncludingInactive(const TypeDesc& type) const;

    SceneObject* findObject(std::string_view name) const;     // a name, or a path "/Root/Child"
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* objectAtPath(std::string_view path) const;    // inactive objects too

    // --- calls by method name ---------------------------------------------------------------------
    // Calls the method on every component of the object that has it; logs when none has.
    bool callByName(SceneObject& object, std::string_view method, std::span<const Value> args = {});
    // The same, with the arguments chosen for each receiving method (a binding passes a slider's
    // value only to methods that take one).
    bool callByName(SceneObject& object, std::string_view method,
                     const std::function<std::vector<Value>(const MethodDesc&)>& argumentsFor);

    // --- time ---------------------------------------------------------------------------------------
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    TimedCallQueue& timedCalls() { return m_timedCalls; }
    RoutineScheduler& routines() { return m_routines; }

    // Runs one frame that lasted `unscaledSeconds`.
    void step(double unscaledSeconds);
    bool isInFrame() const { return m_inFrame; }

    // --- scenes -------------------------------------------------------------------------------------
    SceneList& scenes() { return m_scenes; }
    void setSceneSource(SceneSource* source) { m_source = source; }
    // Single mode: everything not kept is destroyed and the scene's objects replace it. Asked
    // for during a frame the load happens at the end of that frame; asked for under a guard
    // between frames, when the guard is released. False when the scene is not in the list or,
    // for a load done at once, cannot be read (the current scene stays).
    bool loadScene(std::string_view nameOrIndex);
    bool loadScene(int buildIndex);
    // Reads the scene over the next frames, reporting progress, then replaces the current one.
    std::shared_ptr<LoadOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<LoadOperation> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return m_activeScene; }
    // Counts the scenes loaded so far, so that a watcher can tell that one was.
    std::uint64_t scenesLoaded() const { return m_scenesLoaded; }
    int activeSceneIndex() const;

    // --- systems and services ---------------------------------------------------------------------
    void addSystem(WorldSystem& system) { m_systems.push_back(&system); }
    void removeSystem(WorldSystem& system) { std::erase(m_systems, &system); }

    template <class S>
    void setService(S* service) {
        m_services.set(service);
    }
    template <class S>
    S* service() const {
        return m_services.get<S>();
    }

private:
    friend class SceneObject;
    friend class Component;

    // lifecycle
    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);
    void objectActiveChanged(SceneObject& object);
    void refreshSubtree(SceneObject& object);
    void refreshComponent(Component& component);
    void structureChanged();
    void typeLacksStep(Component& component, std::uint8_t step);
    void turn(Component& component, bool live);
    void markHoldsSwitchedOff(SceneObject& object);

    // the frame
    void runStartSteps();
    void runFixedSteps();
    void dispatch(std::size_t list, void (Component::*run)());
    void rebuildStepLists();
    bool collectSteppers(SceneObject& object);

    // destruction
    void runTimedDestroys();
    void destroyQueued();
    void retire(SceneObject& object);
    void retire(Component& component);
    void runExitSteps(SceneObject& object);
    void runDestroySteps(SceneObject& object);
    void retireRoots(std::vector<std::unique_ptr<SceneObject>>& roots);
    void freeRetired();
    void settle();
    std::vector<std::unique_ptr<SceneObject>>& siblingsOf(SceneObject& object);
    std::unique_ptr<SceneObject> takeOut(SceneObject& object);

    // scenes
    void performLoad(const SceneEntry& entry, std::unique_ptr<ScenePlan> plan);
    std::unique_ptr<ScenePlan> readScene(const SceneEntry& entry);
    void advanceAsyncLoad();
    std::shared_ptr<LoadOperation> startAsyncLoad(const SceneEntry* entry, std::string_view asked);
    bool performQueuedLoad();

    // lookups
    const std::vector<Component*>& ofType(const void* key, TypeIndex::Match match) const;
    const std::vector<Component*>& ofType(const TypeDesc& type) const;
    template <class T>
    const std::vector<Component*>& ofClass() const {
        return ofType(&detail::kTypeKey<T>, &detail::isOfClass<T>);
    }
    bool visit(SceneObject& object, const std::function<bool(SceneObject&)>& visitor) const;

    std::vector<std::unique_ptr<SceneObject>> m_sceneRoots;
    std::vector<std::unique_ptr<SceneObject>> m_keptRoots;

    Time m_time;
    TimedCallQueue m_timedCalls;
    RoutineScheduler m_routines;

    int m_guardDepth = 0;
    bool m_settling = false;
    bool m_tearingDown = false;
    int m_building = 0;
    bool m_inFrame = false;

    std::vector<HandleId> m_startQueue;
    std::vector<HandleId> m_starting;
    std::vector<HandleId> m_destroyQueue;
    std::vector<HandleId> m_destroying;
    struct TimedDestroy {
        double due;
        HandleId object;
    };
    std::vector<TimedDestroy> m_timedDestroys;
    std::vector<HandleId> m_dueDestroys;
    std::vector<HandleId> m_retiredObjects;
    std::vector<HandleId> m_retiredComponents;

    // The started components with each frame step (fixed, frame, late frame), in hierarchy order;
    // rebuilt before a step when components started or left, or the hierarchy changed. Those
    // switched off lately stay in their places, so that switching one on again (a muzzle flash)
    // costs no rebuild; a pass calls the components live as it began and still live.
    static constexpr std::size_t kFixedList = 0, kFrameList = 1, kLateList = 2;
    std::array<std::vector<Component*>, 3> m_stepLists;
    bool m_stepListsDirty = true;
    std::uint32_t m_stepListsGeneration = 0;
    std::uint32_t m_pass = 0;      // the pass over a step list running now, or the last one
    bool m_inPass = false;
    // A rebuild keeps the places of those switched off within this many passes (three or so a
    // frame); older ones stay until a rebuild, skipped at the cost of a test.
    static constexpr std::uint32_t kRecentPasses = 600;
    std::unordered_map<const std::type_info*, std::uint8_t> m_typeLacksSteps;
    mutable TypeIndex m_typeIndex;

    SceneList m_scenes;
    SceneSource* m_source = nullptr;
    std::string m_activeScene;
    std::uint64_t m_scenesLoaded = 0;
    const SceneEntry* m_askedLoad = nullptr;   // a load asked for under a guard, not read yet
    struct ReadyLoad {
        const SceneEntry* entry = nullptr;
        std::unique_ptr<ScenePlan> plan;
        std::shared_ptr<LoadOperation> operation;   // of an asynchronous load, finished with it
    };
    ReadyLoad m_readyLoad;
    struct AsyncLoad {
        const SceneEntry* entry;
        std::shared_ptr<LoadOperation> operation;
        std::unique_ptr<ScenePlan> plan;
        int stage = 0;
    };
    std::vector<AsyncLoad> m_asyncLoads;

    std::vector<WorldSystem*> m_systems;
    Services m_services;
};

// ---------------------------------------------------------------------------------------------

template <class T>
T* World::find() const {
    for (Component* c : ofClass<T>())
        if (isSeen(*c, Seen::Live)) return dynamic_cast<T*>(c);
    return nullptr;
}

template <class T>
std::vector<T*> World::findAll() const {
    std::vector<T*> all;
    for (Component* c : ofClass<T>())
        if (isSeen(*c, Seen::Live)) all.push_back(dynamic_cast<T*>(c));
    return all;
}

template <class T, class Visit>
void World::forEach(Visit&& visit) const {
    for (Component* c : ofClass<T>())
        if (isSeen(*c, Seen::Live)) visit(static_cast<T&>(*c));
}

template <class T>
T* World::findIncludingInactive() const {
    for (Component* c : ofClass<T>())
        if (isSeen(*c, Seen::IncludingInactive)) return dynamic_cast<T*>(c);
    return nullptr;
}

}  // namespace zandor
