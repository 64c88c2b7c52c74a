#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace zandor {

World::World() = default;

World::~World() {
    // Components may reach the world from their destruction steps, so they go while it stands.
    // Steps that make new objects on the way out see them go in the next round.
    m_tearingDown = true;
    m_routines.stopAll();
    while (!m_sceneRoots.empty() || !m_keptRoots.empty()) {
        Guard guard(*this);
        retireRoots(m_sceneRoots);
        retireRoots(m_keptRoots);
    }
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
    Guard guard(*this);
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

void World::structureChanged() {
    m_stepListsDirty = true;
    m_typeIndex.invalidate();
}

// --- lifecycle ----------------------------------------------------------------------------------

void World::componentAdded(Component& component) {
    auto known = m_typeLacksSteps.find(&typeid(component));
    if (known != m_typeLacksSteps.end()) component.m_lacksSteps = known->second;
    structureChanged();
    if (isBuilding()) return;
    Guard guard(*this);
    refreshComponent(component);
}

void World::componentEnabledChanged(Component& component) {
    if (isBuilding()) return;
    Guard guard(*this);
    refreshComponent(component);
}

void World::objectActiveChanged(SceneObject& object) {
    if (isBuilding()) return;
    Guard guard(*this);
    refreshSubtree(object);
}

void World::typeLacksStep(Component& component, std::uint8_t step) {
    m_typeLacksSteps[&typeid(component)] |= step;
    m_stepListsDirty = true;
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
            turn(c, false);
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
        turn(c, true);
        c.onActivate();
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(c.handleId());
        }
    } else if (!shouldLive && c.m_live) {
        turn(c, false);
        c.onDeactivate();
        if (!object.activeInTree()) m_routines.stopOwnedBy(c.handleId());
    }
}

// A component switched off keeps its place in the step lists, and one switched on again finds
// its place there still, unless the lists were rebuilt while its branch could not be entered.
// A pass over a list already running goes on with the components as they were when it began.
void World::turn(Component& c, bool live) {
    if (m_inPass && c.m_turnedInPass != m_pass) {
        c.m_turnedInPass = m_pass;
        c.m_liveAtPassStart = c.m_live;
    }
    c.m_live = live;
    if (!c.m_started) return;
    if (!live) {
        c.m_offSince = m_pass;
        markHoldsSwitchedOff(c.object());
    } else if (c.m_listedIn != m_stepListsGeneration) {
        m_stepListsDirty = true;
    }
}

// An object marked has its ancestors marked, so the walk up stops at the first one marked.
void World::markHoldsSwitchedOff(SceneObject& object) {
    for (SceneObject* o = &object; o && !o->m_holdsSwitchedOff; o = o->m_parent) o->m_holdsSwitchedOff = true;
}

// --- the frame ----------------------------------------------------------------------------------

void World::step(double unscaledSeconds) {
    {
        Guard frame(*this);
        m_inFrame = true;
        m_time.beginFrame(unscaledSeconds);
        runStartSteps();
        runFixedSteps();
        dispatch(kFrameList, &Component::onFrame);
        for (WorldSystem* system : m_systems) system->frame(*this);
        if (m_time.timeScale() > 0) {
            m_timedCalls.runDue(m_time.time());
            m_routines.resumeDue(m_time);
        }
        dispatch(kLateList, &Component::onLateFrame);
        runTimedDestroys();
        destroyQueued();
        advanceAsyncLoad();
        m_inFrame = false;
    }   // released: what was destroyed is freed, and a load asked for happens
    Guard systems(*this);
    for (WorldSystem* system : m_systems) system->endOfFrame(*this);
}

void World::runStartSteps() {
    m_starting.swap(m_startQueue);
    for (HandleId id : m_starting) {
        auto* c = static_cast<Component*>(resolveHandle(id));
        if (!c) continue;
        c->m_startQueued = false;
        // Deactivated before its first frame: it starts when it is next activated.
        if (!c->m_live || c->m_started) continue;
        c->m_started = true;
        m_stepListsDirty = true;
        c->onStart();
    }
    m_starting.clear();
}

void World::runFixedSteps() {
    int steps = m_time.takeFixedSteps();
    float seconds = m_time.fixedDeltaTime();
    m_time.setInFixedStep(true);
    for (int i = 0; i < steps; ++i) {
        dispatch(kFixedList, &Component::onFixedStep);
        for (WorldSystem* system : m_systems) system->fixedStep(*this, seconds);
    }
    m_time.setInFixedStep(false);
}

void World::dispatch(std::size_t list, void (Component::*run)()) {
    if (m_stepListsDirty) rebuildStepLists();
    // Nothing is freed while the frame's guard is held, so the pointers stay valid; a component
    // that joins during the pass is called from the next pass on, one that leaves is skipped.
    const std::vector<Component*>& components = m_stepLists[list];
    ++m_pass;
    m_inPass = true;
    constexpr std::size_t kAhead = 64;  // a list mixes types, whose pools lie apart: fetch a few ahead
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i + kAhead < components.size()) __builtin_prefetch(components[i + kAhead]);
        Component& c = *components[i];
        bool wasLive = c.m_turnedInPass == m_pass ? c.m_liveAtPassStart : c.m_live;
        if (c.m_live && wasLive && c.m_started && !c.m_destroyQueued) (c.*run)();
    }
    m_inPass = false;
}

void World::rebuildStepLists() {
    for (auto& list : m_stepLists) list.clear();
    ++m_stepListsGeneration;
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots) collectSteppers(*root);
    m_stepListsDirty = false;
}

// Inactive branches are entered only where a component was switched off (a branch where nothing
// ever ran, such as an inactive level, is not), and what was switched off long ago is left out:
// a pool of effects resting for the most part costs the passes nothing, and one switched on again
// is put back by a rebuild. Returns whether it kept a switched-off component, which is what the
// object's mark then says.
bool World::collectSteppers(SceneObject& object) {
    if (!object.m_active && !object.m_holdsSwitchedOff) return false;
    bool keptOff = false;
    for (Component* c : object.m_componentList) {
        if (!c->m_started || c->m_destroyQueued) continue;
        if (!c->m_live) {
            if (m_pass - c->m_offSince > kRecentPasses) continue;
            keptOff = true;
        }
        c->m_listedIn = m_stepListsGeneration;
        if (!(c->m_lacksSteps & Component::kFixedStep)) m_stepLists[kFixedList].push_back(c);
        if (!(c->m_lacksSteps & Component::kFrame)) m_stepLists[kFrameList].push_back(c);
        if (!(c->m_lacksSteps & Component::kLateFrame)) m_stepLists[kLateList].push_back(c);
    }
    for (const auto& child : object.m_children) keptOff = collectSteppers(*child) || keptOff;
    object.m_holdsSwitchedOff = keptOff;
    return keptOff;
}

// --- destruction --------------------------------------------------------------------------------

void World::runTimedDestroys() {
    double now = m_time.time();
    m_dueDestroys.clear();
    std::erase_if(m_timedDestroys, [&](const TimedDestroy& d) {
        if (d.due > now) return false;
        m_dueDestroys.push_back(d.object);
        return true;
    });
    for (HandleId id : m_dueDestroys)
        if (auto* object = static_cast<SceneObject*>(resolveHandle(id))) destroy(*object);
}

void World::destroyQueued() {
    // Exit steps may destroy more; those go in the same pass.
    while (!m_destroyQueue.empty()) {
        m_destroying.swap(m_destroyQueue);
        for (HandleId id : m_destroying) {
            Tracked* target = resolveHandle(id);
            if (auto* object = dynamic_cast<SceneObject*>(target))
                retire(*object);
            else if (auto* component = dynamic_cast<Component*>(target))
                retire(*component);
        }
        m_destroying.clear();
    }
}

// Every component below hears onDeactivate before any hears onDestroy, so a destruction step
// never meets a neighbour that is still running. The object is freed later, in freeRetired().
void World::retire(SceneObject& object) {
    if (object.m_retired) return;
    runExitSteps(object);
    runDestroySteps(object);
    object.m_retired = true;
    m_retiredObjects.push_back(object.handleId());
    structureChanged();
}

void World::retire(Component& component) {
    if (component.m_retired) return;
    if (component.m_live) {
        component.m_live = false;
        component.onDeactivate();
    }
    m_routines.stopOwnedBy(component.handleId());
    if (std::exchange(component.m_created, false)) component.onDestroy();
    component.m_retired = true;
    m_retiredComponents.push_back(component.handleId());
    structureChanged();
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

// From the last root to the first, as the old scene unwinds; by index, because steps may add
// roots as we go (those are retired in the caller's next round).
void World::retireRoots(std::vector<std::unique_ptr<SceneObject>>& roots) {
    for (std::size_t i = roots.size(); i-- > 0;)
        if (i < roots.size()) retire(*roots[i]);
}

// Frees what retire() left, each list of siblings swept once, so tearing down a scene of n roots
// costs n, not n squared.
void World::freeRetired() {
    for (HandleId id : m_retiredComponents) {
        auto* component = static_cast<Component*>(resolveHandle(id));
        if (!component) continue;
        SceneObject& owner = component->object();
        std::erase(owner.m_componentList, component);
        std::erase_if(owner.m_components, [&](const auto& c) { return c.get() == component; });
    }
    m_retiredComponents.clear();

    std::vector<std::vector<std::unique_ptr<SceneObject>>*> lists;
    for (HandleId id : m_retiredObjects) {
        auto* object = static_cast<SceneObject*>(resolveHandle(id));
        if (!object) continue;
        bool freedWithAnAncestor = false;
        for (const SceneObject* p = object->m_parent; p && !freedWithAnAncestor; p = p->m_parent)
            freedWithAnAncestor = p->m_retired;
        if (!freedWithAnAncestor) lists.push_back(&siblingsOf(*object));
    }
    m_retiredObjects.clear();
    std::sort(lists.begin(), lists.end());
    lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
    std::vector<std::unique_ptr<SceneObject>> freed;
    for (auto* siblings : lists) {
        std::size_t kept = 0;
        for (auto& sibling : *siblings) {
            if (sibling->m_retired)
                freed.push_back(std::move(sibling));
            else
                (*siblings)[kept++] = std::move(sibling);
        }
        siblings->resize(kept);
    }
    if (!freed.empty()) structureChanged();
    freed.clear();   // children and components go with their objects; their handles retire
}

// Runs when the outermost guard is released: the changes that had to wait for every walk to end.
void World::settle() {
    if (m_settling) return;
    m_settling = true;
    do {
        freeRetired();
        m_routines.collect();
    } while (!m_inFrame && !m_tearingDown && performQueuedLoad());
    m_settling = false;
}

// --- calls by method name -------------------------------------------------------------------------

bool World::callByName(SceneObject& object, std::string_view method, std::span<const Value> args) {
    std::vector<Value> copied(args.begin(), args.end());
    return callByName(object, method, [&](const MethodDesc&) { return copied; });
}

bool World::callByName(SceneObject& object, std::string_view method,
                        const std::function<std::vector<Value>(const MethodDesc&)>& argumentsFor) {
    Guard guard(*this);
    // Gathered first: a receiver may add or remove components of the object.
    std::vector<std::pair<Component*, const MethodDesc*>> receivers;
    for (Component* c : object.m_componentList)
        if (const MethodDesc* desc = c->reflectedType().findMethod(method)) receivers.emplace_back(c, desc);
    if (receivers.empty()) Log::write(object.path() + ": no component has a method " + std::string(method));
    bool received = false;
    for (auto [c, desc] : receivers) received = callMethod(*c, method, argumentsFor(*desc)) || received;
    return received;
}

}  // namespace zandor
