#pragma once

#include "platform/core/Component.h"

#include <filesystem>

namespace zandor {

// Bakes the navigation mesh of one level when the level is switched on: the static colliders below
// its object's parent (the level's root), through the world's Navigation service, with the bake
// cached on disk. Placed in a level before its agents, it bakes before they join, so they land on
// the new mesh at once. A level that is never switched on costs nothing.
class LevelNavigation final : public Component {
public:
    // Where bakes are kept: $XDG_CACHE_HOME/zandor/navmesh, else ~/.cache/zandor/navmesh, else the
    // temporary folder's zandor-navmesh.
    static std::filesystem::path cacheFolder();

    bool baked() const { return m_baked; }

    static void describe(TypeBuilder<LevelNavigation>& type);

protected:
    void onActivate() override;

private:
    bool m_baked = false;
};

}  // namespace zandor
