// Scene loading of the world: single-mode loads, asked for at once, during a frame or under a
// guard, and asynchronous loads that move one stage per frame.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {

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
    if (m_inFrame || isGuarded()) {
        m_askedLoad = entry;   // the last one asked for wins
        return true;
    }
    std::unique_ptr<ScenePlan> plan = readScene(*entry);
    if (!plan) return false;
    m_readyLoad = {entry, std::move(plan), nullptr};
    settle();
    return true;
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

// One queued load, if there is one: a finished asynchronous load first, then the last load asked
// for. Called only while settling, so the guards taken here never settle in the middle of it.
bool World::performQueuedLoad() {
    if (!m_readyLoad.entry) {
        const SceneEntry* asked = std::exchange(m_askedLoad, nullptr);
        if (!asked) return false;
        m_readyLoad = {asked, readScene(*asked), nullptr};
        if (!m_readyLoad.plan) {
            m_readyLoad = {};
            return true;   // logged; look again, another load may be queued
        }
    }
    ReadyLoad load = std::exchange(m_readyLoad, {});
    performLoad(*load.entry, std::move(load.plan));
    if (load.operation) load.operation->finish();
    return true;
}

void World::performLoad(const SceneEntry& entry, std::unique_ptr<ScenePlan> plan) {
    {
        Guard guard(*this);
        // Until no scene root is left: exit steps may make new ones.
        while (std::any_of(m_sceneRoots.begin(), m_sceneRoots.end(), [](const auto& r) { return !r->m_retired; }))
            retireRoots(m_sceneRoots);
        destroyQueued();   // what those steps destroyed goes with them
    }
    freeRetired();
    // Timed destructions of objects that went with the scene are dropped; those of kept objects stay.
    std::erase_if(m_timedDestroys, [](const TimedDestroy& d) { return resolveHandle(d.object) == nullptr; });
    m_activeScene = entry.name;
    ++m_scenesLoaded;
    // The step is the world's and outlives the scene that set it: a scene that names none keeps it.
    if (std::optional<float> seconds = plan->fixedStep()) m_time.setFixedDeltaTime(*seconds);
    build([&] { return plan->build(*this); });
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
// file, then hold at 0.9 for a frame, then replace the scene when the frame's guard is released.
void World::advanceAsyncLoad() {
    if (m_asyncLoads.empty() || m_readyLoad.entry) return;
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
            m_readyLoad = {finished.entry, std::move(finished.plan), finished.operation};
        }
    }
}

}  // namespace zandor
