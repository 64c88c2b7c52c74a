#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace zandor {

World::World() = default;

World::~World() {
    // Components may reach the world from their destruction steps, so they go while it stands.
    m_routines.stopAll();
    while (!m_sceneRoots.empty()) destroyNow(*m_sceneRoots.back());
    while (!m_keptRoots.empty()) destroyNow(*m_keptRoots.back());
}

// --- objects ------------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& created = *object;
    created.m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(object));
    else
        m_sceneRoots.push_back(std::move(object));
    structureChanged();
    return created;
}

void World::destroy(SceneObject& object, float delaySeconds) {
    if (delaySeconds > 0) {
        m_timedDestroys.push_back({m_time.time() + delaySeconds, object.handleId()});
        return;
    }
    if (object.m_destroyQueued) return;
    object.m_destroyQueued = true;
    m_destroyQueue.push_back(object.handleId());
}

void World::destroy(Component& component) {
    if (&component == &component.object().transform()) {
        Log::write(component.object().path() + ": a transform is destroyed only with its object");
        return;
    }
    if (component.m_destroyQueued) return;
    component.m_destroyQueued = true;
    m_destroyQueue.push_back(component.handleId());
}

void World::keepAcrossLoads(SceneObject& object) {
    SceneObject& root = object.root();
    if (&root != &object)
        Log::write(object.path() + ": only whole roots are kept across scene loads; keeping " + root.path());
    auto it = std::find_if(m_sceneRoots.begin(), m_sceneRoots.end(), [&](const auto& r) { return r.get() == &root; });
    if (it == m_sceneRoots.end()) return;   // kept already
    m_keptRoots.push_back(std::move(*it));
    m_sceneRoots.erase(it);
    structureChanged();
}

void World::build(const std::function<std::vector<SceneObject*>()>& buildObjects) {
    ++m_building;
    std::vector<HandleId> built;
    for (SceneObject* object : buildObjects()) built.push_back(object->handleId());
    --m_building;
    if (m_building > 0) return;   // the outermost build runs the steps
    for (HandleId id : built)
        if (auto* object = static_cast<SceneObject*>(resolveHandle(id))) refreshSubtree(*object);
}

std::vector<std::unique_ptr<SceneObject>>& World::siblingsOf(SceneObject& object) {
    if (object.m_parent) return object.m_parent->m_children;
    bool kept = std::any_of(m_keptRoots.begin(), m_keptRoots.end(), [&](const auto& r) { return r.get() == &object; });
    return kept ? m_keptRoots : m_sceneRoots;
}

std::unique_ptr<SceneObject> World::takeOut(SceneObject& object) {
    auto& siblings = siblingsOf(object);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
    std::unique_ptr<SceneObject> taken = std::move(*it);
    siblings.erase(it);
    structureChanged();
    return taken;
}

// --- lifecycle ----------------------------------------------------------------------------------

void World::componentAdded(Component& component) {
    structureChanged();
    if (!isBuilding()) refreshComponent(component);
}

void World::componentEnabledChanged(Component& component) {
    if (!isBuilding()) refreshComponent(component);
}

void World::objectActiveChanged(SceneObject& object) {
    if (!isBuilding()) refreshSubtree(object);
}

void World::refreshSubtree(SceneObject& object) {
    // By index: steps may add components and children as we go.
    HandleId self = object.handleId();
    for (std::size_t i = 0; i < object.m_componentList.size(); ++i) {
        refreshComponent(*object.m_componentList[i]);
        if (resolveHandle(self) != &object) return;
    }
    for (std::size_t i = 0; i < object.m_children.size(); ++i) refreshSubtree(*object.m_children[i]);
}

void World::refreshComponent(Component& c) {
    SceneObject& object = c.object();
    if (!object.activeInTree()) {
        if (c.m_live) {
            c.m_live = false;
            c.onDeactivate();
        }
        m_routines.stopOwnedBy(c.handleId());
        return;
    }
    if (!c.m_created) {
        c.m_created = true;
        c.onCreate();
    }
    // The creation step may have changed the object's state; look again.
    bool shouldLive = object.activeInTree() && c.m_enabled && !c.m_destroyQueued;
    if (shouldLive && !c.m_live) {
        c.m_live = true;
        c.onActivate();
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(c.handleId());
        }
    } else if (!shouldLive && c.m_live) {
        c.m_live = false;
        c.onDeactivate();
        if (!object.activeInTree()) m_routines.stopOwnedBy(c.handleId());
    }
}

// --- the frame ----------------------------------------------------------------------------------

void World::step(double unscaledSeconds) {
    m_inFrame = true;
    m_time.beginFrame(unscaledSeconds);
    if (m_dispatchDirty) rebuildDispatchList();

    runStartSteps();
    runFixedSteps();
    dispatch([](Component& c) { c.onFrame(); });
    for (WorldSystem* system : m_systems) system->frame(*this);
    bool timeRuns = m_time.timeScale() > 0;
    if (timeRuns) {
        m_timedCalls.runDue(m_time.time());
        m_routines.resumeDue(m_time);
    }
    dispatch([](Component& c) { c.onLateFrame(); });
    endFrame();
    m_inFrame = false;
}

void World::runStartSteps() {
    std::vector<HandleId> starting;
    starting.swap(m_startQueue);
    for (HandleId id : starting) {
        auto* c = static_cast<Component*>(resolveHandle(id));
        if (!c) continue;
        c->m_startQueued = false;
        // Deactivated before its first frame: it starts when it is next activated.
        if (!c->m_live || c->m_started) continue;
        c->m_started = true;
        c->onStart();
    }
}

void World::runFixedSteps() {
    int steps = m_time.takeFixedSteps();
    float seconds = m_time.fixedDeltaTime();
    for (int i = 0; i < steps; ++i) {
        dispatch([](Component& c) { c.onFixedStep(); });
        for (WorldSystem* system : m_systems) system->fixedStep(*this, seconds);
    }
}

template <class Step>
void World::dispatch(Step step) {
    // Nothing is freed during a frame before endFrame(), so the pointers stay valid; components
    // added during the frame are not started yet and join the list next frame.
    for (std::size_t i = 0; i < m_dispatchList.size(); ++i) {
        Component& c = *m_dispatchList[i];
        if (c.m_live && c.m_started && !c.m_destroyQueued) step(c);
    }
}

void World::rebuildDispatchList() {
    m_dispatchList.clear();
    forEachObject([this](SceneObject& object) {
        for (Component* c : object.m_componentList) m_dispatchList.push_back(c);
        return true;
    });
    m_dispatchDirty = false;
}

void World::endFrame() {
    runTimedDestroys();
    destroyQueued();
    advanceAsyncLoad();
    if (const SceneEntry* entry = std::exchange(m_pendingLoad, nullptr)) {
        performLoad(*entry);
    }
    for (WorldSystem* system : m_systems) system->endOfFrame(*this);
}

void World::runTimedDestroys() {
    double now = m_time.time();
    std::vector<TimedDestroy> due;
    std::erase_if(m_timedDestroys, [&](const TimedDestroy& d) {
        if (d.due > now) return false;
        due.push_back(d);
        return true;
    });
    for (const TimedDestroy& d : due)
        if (auto* object = static_cast<SceneObject*>(resolveHandle(d.object))) destroy(*object);
}

void World::destroyQueued() {
    // Exit steps may destroy more; those go in the same pass.
    while (!m_destroyQueue.empty()) {
        std::vector<HandleId> queue;
        queue.swap(m_destroyQueue);
        for (HandleId id : queue) {
            Tracked* target = resolveHandle(id);
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                destroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                SceneObject& owner = component->object();
                if (component->m_live) {
                    component->m_live = false;
                    component->onDeactivate();
                }
                m_routines.stopOwnedBy(component->handleId());
                if (component->m_created) component->onDestroy();
                std::erase(owner.m_componentList, component);
                std::erase_if(owner.m_components, [&](const auto& c) { return c.get() == component; });
                structureChanged();
            }
        }
    }
}

void World::runExitSteps(SceneObject& object) {
    object.m_destroyQueued = true;
    for (std::size_t i = 0; i < object.m_componentList.size(); ++i) {
        Component& c = *object.m_componentList[i];
        if (c.m_live) {
            c.m_live = false;
            c.onDeactivate();
        }
        m_routines.stopOwnedBy(c.handleId());
    }
    for (std::size_t i = 0; i < object.m_children.size(); ++i) runExitSteps(*object.m_children[i]);
}

void World::runDestroySteps(SceneObject& object) {
    for (std::size_t i = 0; i < object.m_componentList.size(); ++i) {
        Component& c = *object.m_componentList[i];
        if (std::exchange(c.m_created, false)) c.onDestroy();
    }
    for (std::size_t i = 0; i < object.m_children.size(); ++i) runDestroySteps(*object.m_children[i]);
}

// Every component below hears onDeactivate before any hears onDestroy, so a destruction step
// never meets a neighbour that is still running.
void World::destroyNow(SceneObject& object) {
    HandleId id = object.handleId();
    runExitSteps(object);
    runDestroySteps(object);
    auto* still = static_cast<SceneObject*>(resolveHandle(id));
    if (!still) return;
    takeOut(*still).reset();
}

// --- lookups ------------------------------------------------------------------------------------

namespace {

// What lookups see: active in the hierarchy and not on its way out.
bool isFindable(const SceneObject& object) { return object.activeInTree() && !object.isDestroyQueued(); }

}  // namespace

bool World::visit(SceneObject& object, const std::function<bool(SceneObject&)>& visitor) const {
    if (!visitor(object)) return false;
    for (std::size_t i = 0; i < object.m_children.size(); ++i)
        if (!visit(*object.m_children[i], visitor)) return false;
    return true;
}

void World::forEachObject(const std::function<bool(SceneObject&)>& visitor) const {
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (std::size_t i = 0; i < roots->size(); ++i)
            if (!visit(*(*roots)[i], visitor)) return;
}

Component* World::find(const TypeDesc& type) const {
    Component* found = nullptr;
    forEachActiveComponent([&](Component& c) {
        if (c.reflectedType().isA(type)) found = &c;
        return found == nullptr;
    });
    return found;
}

Component* World::findIncludingInactive(const TypeDesc& type) const {
    Component* found = nullptr;
    forEachObject([&](SceneObject& object) {
        if (!object.isDestroyQueued()) found = object.findComponent(type);
        return found == nullptr;
    });
    return found;
}

std::size_t World::countIncludingInactive(const TypeDesc& type) const {
    std::size_t count = 0;
    forEachObject([&](SceneObject& object) {
        if (object.isDestroyQueued()) return true;
        for (Component* c : object.m_componentList)
            if (c->reflectedType().isA(type) && !c->m_destroyQueued) ++count;
        return true;
    });
    return count;
}

SceneObject* World::findObject(std::string_view name) const {
    if (name.starts_with('/')) {
        SceneObject* object = objectAtPath(name);
        return object && isFindable(*object) ? object : nullptr;
    }
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& object) {
        if (object.name() == name && isFindable(object)) found = &object;
        return found == nullptr;
    });
    return found;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject([&](SceneObject& object) {
        if (object.tag() == tag && isFindable(object)) found = &object;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> all;
    forEachObject([&](SceneObject& object) {
        if (object.tag() == tag && isFindable(object)) all.push_back(&object);
        return true;
    });
    return all;
}

SceneObject* World::objectAtPath(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots)
            if (root->name() == rootName && !root->isDestroyQueued()) {
                if (SceneObject* found = root->findDescendant(rest)) return found;
            }
    return nullptr;
}

bool World::callByName(SceneObject& object, std::string_view method, std::span<const Value> args) {
    std::vector<Value> copied(args.begin(), args.end());
    return callByName(object, method, [&](const MethodDesc&) { return copied; });
}

bool World::callByName(SceneObject& object, std::string_view method,
                        const std::function<std::vector<Value>(const MethodDesc&)>& argumentsFor) {
    // Gathered first: a receiver may add or remove components of the object.
    std::vector<std::pair<Component*, const MethodDesc*>> receivers;
    for (Component* c : object.m_componentList)
        if (const MethodDesc* desc = c->reflectedType().findMethod(method)) receivers.emplace_back(c, desc);
    if (receivers.empty()) Log::write(object.path() + ": no component has a method " + std::string(method));
    bool received = false;
    for (auto [c, desc] : receivers) received = callMethod(*c, method, argumentsFor(*desc)) || received;
    return received;
}

// --- scenes -------------------------------------------------------------------------------------

int World::activeSceneIndex() const {
    const SceneEntry* entry = m_scenes.byName(m_activeScene);
    return entry ? entry->buildIndex : -1;
}

bool World::loadScene(std::string_view nameOrIndex) {
    const SceneEntry* entry = m_scenes.find(nameOrIndex);
    if (!entry) {
        Log::write("Scene '" + std::string(nameOrIndex) + "' is not in the scene list (" + m_scenes.describe() + ")");
        return false;
    }
    if (m_inFrame) {
        m_pendingLoad = entry;
        return true;
    }
    return performLoad(*entry);
}

bool World::loadScene(int buildIndex) { return loadScene(std::to_string(buildIndex)); }

std::unique_ptr<ScenePlan> World::readScene(const SceneEntry& entry) {
    if (!m_source) {
        Log::write("Scene " + entry.name + " cannot be loaded: no scene source is set");
        return nullptr;
    }
    std::vector<std::string> errors;
    std::unique_ptr<ScenePlan> plan = m_source->read(entry, errors);
    for (const std::string& error : errors) Log::write(error);
    if (!plan) Log::write("Scene " + entry.name + " was not loaded; the current scene stays");
    return plan;
}

bool World::performLoad(const SceneEntry& entry) {
    std::unique_ptr<ScenePlan> plan = readScene(entry);
    return plan && performLoad(entry, std::move(plan));
}

bool World::performLoad(const SceneEntry& entry, std::unique_ptr<ScenePlan> plan) {
    unloadScene();
    m_activeScene = entry.name;
    build([&] { return plan->build(*this); });
    return true;
}

void World::unloadScene() {
    while (!m_sceneRoots.empty()) destroyNow(*m_sceneRoots.back());
    m_timedDestroys.clear();
    destroyQueued();
}

std::shared_ptr<LoadOperation> World::loadSceneAsync(int buildIndex) {
    return startAsyncLoad(m_scenes.byIndex(buildIndex), std::to_string(buildIndex));
}

std::shared_ptr<LoadOperation> World::loadSceneAsync(std::string_view name) {
    return startAsyncLoad(m_scenes.find(name), name);
}

std::shared_ptr<LoadOperation> World::startAsyncLoad(const SceneEntry* entry, std::string_view asked) {
    auto operation = std::make_shared<LoadOperation>();
    if (!entry) {
        std::string error = "Scene '" + std::string(asked) + "' is not in the scene list (" + m_scenes.describe() + ")";
        Log::write(error);
        operation->fail(error);
        return operation;
    }
    m_asyncLoads.push_back({entry, operation, nullptr, 0});
    return operation;
}

// One stage per frame, so that a loading screen sees the progress move: read and check the
// file, then hold at 0.9 for a frame, then replace the scene.
void World::advanceAsyncLoad() {
    if (m_asyncLoads.empty()) return;
    AsyncLoad& load = m_asyncLoads.front();
    switch (load.stage++) {
        case 0:
            load.plan = readScene(*load.entry);
            if (!load.plan) {
                load.operation->fail("Scene " + load.entry->name + " could not be read");
                m_asyncLoads.erase(m_asyncLoads.begin());
                return;
            }
            load.operation->reportProgress(0.5f);
            return;
        case 1: load.operation->reportProgress(0.9f); return;
        default: {
            AsyncLoad finished = std::move(load);
            m_asyncLoads.erase(m_asyncLoads.begin());
            performLoad(*finished.entry, std::move(finished.plan));
            finished.operation->finish();
        }
    }
}

}  // namespace zandor
