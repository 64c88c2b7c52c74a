/*
 * When a level is switched on, asks the world's navigation service to bake it and remembers
 * whether a mesh came of it. A missing service or an empty result is only logged, and the baked
 * flag then tells the outcome.
 */
#include "platform/nav/LevelNavigation.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

#include <cstdlib>

namespace zandor {

std::filesystem::path LevelNavigation::cacheFolder() {
    // An empty variable counts as unset; otherwise the relative path zandor/navmesh would land in
    // the working directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::filesystem::path(cache) / "zandor" / "navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "zandor" / "navmesh";
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    // Without a temporary folder either, bakes go below the working directory.
    return (error ? std::filesystem::path(".") : temp) / "zandor-navmesh";
}

void LevelNavigation::onActivate() {
    auto* navigation = world().service<Navigation>();
    if (!navigation) {
        Log::write(object().path() + ": no navigation in this world; the level is not baked");
        return;
    }
    // Without a parent the object itself serves as the level's root.
    const SceneObject* level = object().parent() ? object().parent() : &object();
    m_baked = navigation->bakeLevel(level, {}, cacheFolder());
    if (!m_baked) Log::write(object().path() + ": nothing walkable below " + level->path() + "; no navigation mesh");
}

void LevelNavigation::describe(TypeBuilder<LevelNavigation>& type) {
    type.named("LevelNavigation").property<bool>("baked", [](const LevelNavigation& n) { return n.baked(); });
}

}  // namespace zandor
