#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/LoadOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneList.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/TimedCalls.h"

namespace zandor {

// An engine service stepped by the world: physics, navigation, the preferences writer.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void fixedStep(World&, float /*seconds*/) {}   // after the components' fixed steps
    virtual void frame(World&) {}                           // after the components' frame steps
    virtual void endOfFrame(World&) {}                      // after destruction and scene loads
};

// The running game: the objects of the loaded scene, those kept across loads, time, timed calls,
// step routines and scene loading. One frame, in order:
//   start steps of components that became active -> fixed steps (components, then systems)
//   -> frame steps -> systems -> timed calls -> step routines -> late frame steps
//   -> end of frame: timed and deferred destruction, scene loads, systems.
// While the time scale is 0 timed calls and step routines stand still; real time runs on.
class World {
public:
    World();
    World(const World&) = delete;
    ~World();

    // --- objects -------------------------------------------------------------------------------
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame (or the next frame, when called between frames); with a
    // delay, after that many seconds of game time. Lookups stop seeing it at once.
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

    // --- lookups: objects active in the hierarchy, enabled components, hierarchy order ----------
    template <class T>
    T* find() const;
    template <class T>
    std::vector<T*> findAll() const;
    Component* find(const TypeDesc& type) const;
    // Includes inactive objects and disabled components (scenario scripts, tools), not objects
    // waiting for destruction.
    template <class T>
    T* findIncludingInactive() const;
    Component* findIncludingInactive(const TypeDesc& type) const;
    std::size_t countIncludingInactive(const TypeDesc& type) const;

    SceneObject* findObject(std::string_view name) const;     // a name, or a path "/Root/Child"
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* objectAtPath(std::string_view path) const;    // inactive objects too

    // Visits every object, scene roots first, then kept roots, depth first; stops when `visit`
    // returns false.
    void forEachObject(const std::function<bool(SceneObject&)>& visit) const;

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
    // Single mode: everything not kept is destroyed and the scene's objects replace it. Called
    // during a frame the load happens at the end of that frame. False when the scene is not in
    // the list or cannot be read (the current scene stays).
    bool loadScene(std::string_view nameOrIndex);
    bool loadScene(int buildIndex);
    // Reads the scene over the next frames, reporting progress, then replaces the current one.
    std::shared_ptr<LoadOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<LoadOperation> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return m_activeScene; }
    int activeSceneIndex() const;

    // --- systems and services ---------------------------------------------------------------------
    void addSystem(WorldSystem& system) { m_systems.push_back(&system); }
    void removeSystem(WorldSystem& system) { std::erase(m_systems, &system); }

    // Engine services that components reach through their world (physics, navigation, audio,
    // input...). The owner installs them and removes them before it goes; absent is nullptr.
    template <class S>
    void setService(S* service) {
        if (service)
            m_services[std::type_index(typeid(S))] = service;
        else
            m_services.erase(std::type_index(typeid(S)));
    }
    template <class S>
    S* service() const {
        auto it = m_services.find(std::type_index(typeid(S)));
        return it == m_services.end() ? nullptr : static_cast<S*>(it->second);
    }

private:
    friend class SceneObject;
    friend class Component;

    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);
    void objectActiveChanged(SceneObject& object);
    void refreshSubtree(SceneObject& object);
    void refreshComponent(Component& component);
    void structureChanged() { m_dispatchDirty = true; }

    void runStartSteps();
    void runFixedSteps();
    template <class Step>
    void dispatch(Step step);
    void rebuildDispatchList();
    void endFrame();
    void runTimedDestroys();
    void destroyQueued();
    void destroyNow(SceneObject& object);
    void runExitSteps(SceneObject& object);
    void runDestroySteps(SceneObject& object);
    std::vector<std::unique_ptr<SceneObject>>& siblingsOf(SceneObject& object);
    std::unique_ptr<SceneObject> takeOut(SceneObject& object);

    bool performLoad(const SceneEntry& entry);
    bool performLoad(const SceneEntry& entry, std::unique_ptr<ScenePlan> plan);
    std::unique_ptr<ScenePlan> readScene(const SceneEntry& entry);
    void unloadScene();
    void advanceAsyncLoad();
    std::shared_ptr<LoadOperation> startAsyncLoad(const SceneEntry* entry, std::string_view asked);

    bool visit(SceneObject& object, const std::function<bool(SceneObject&)>& visitor) const;
    template <class F>
    void forEachActiveComponent(F f) const;

    std::vector<std::unique_ptr<SceneObject>> m_sceneRoots;
    std::vector<std::unique_ptr<SceneObject>> m_keptRoots;

    Time m_time;
    TimedCallQueue m_timedCalls;
    RoutineScheduler m_routines;

    std::vector<HandleId> m_startQueue;
    std::vector<HandleId> m_destroyQueue;
    struct TimedDestroy {
        double due;
        HandleId object;
    };
    std::vector<TimedDestroy> m_timedDestroys;
    std::vector<Component*> m_dispatchList;
    bool m_dispatchDirty = true;
    int m_building = 0;
    bool m_inFrame = false;

    SceneList m_scenes;
    SceneSource* m_source = nullptr;
    std::string m_activeScene;
    const SceneEntry* m_pendingLoad = nullptr;
    struct AsyncLoad {
        const SceneEntry* entry;
        std::shared_ptr<LoadOperation> operation;
        std::unique_ptr<ScenePlan> plan;
        int stage = 0;
    };
    std::vector<AsyncLoad> m_asyncLoads;

    std::vector<WorldSystem*> m_systems;
    std::unordered_map<std::type_index, void*> m_services;
};

// ---------------------------------------------------------------------------------------------

template <class F>
void World::forEachActiveComponent(F f) const {
    forEachObject([&](SceneObject& object) {
        if (!object.activeInTree() || object.isDestroyQueued()) return true;
        for (Component* c : object.components())
            if (c->enabled() && !c->m_destroyQueued && !f(*c)) return false;
        return true;
    });
}

template <class T>
T* World::find() const {
    T* found = nullptr;
    forEachActiveComponent([&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> World::findAll() const {
    std::vector<T*> all;
    forEachActiveComponent([&](Component& c) {
        if (auto* t = dynamic_cast<T*>(&c)) all.push_back(t);
        return true;
    });
    return all;
}

template <class T>
T* World::findIncludingInactive() const {
    T* found = nullptr;
    forEachObject([&](SceneObject& object) {
        if (object.isDestroyQueued()) return true;
        for (Component* c : object.components())
            if ((found = dynamic_cast<T*>(c))) return false;
        return true;
    });
    return found;
}

}  // namespace zandor
