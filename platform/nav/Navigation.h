#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"

namespace zandor {

class NavAgent;
class SceneObject;

// The navigation of one world: its mesh, the agents on it (moved together by Detour's crowd, so
// that they steer around each other) and point sampling. It installs itself as the world's
// Navigation service and as one of its systems, and takes in the agents already active. Agents
// move once per frame, after the frame steps, by the frame's game time (none while paused).
class Navigation final : public WorldSystem {
public:
    static constexpr int kDefaultMaxAgents = 256;
    static constexpr float kMaxAgentRadius = 2;   // m; larger agents are treated as this large

    explicit Navigation(World& world, int maxAgents = kDefaultMaxAgents);
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;
    ~Navigation() override;

    // Bakes the static colliders below `root` (the whole world when null), or loads the bake
    // cached for the same geometry and settings in `cacheFolder`, and puts the agents on it. False
    // when no mesh came out (the previous one, if any, stays).
    bool bakeLevel(const SceneObject* root, const NavBakeSettings& settings,
                   const std::filesystem::path& cacheFolder, bool* fromCache = nullptr);
    // Replaces the mesh; every agent is placed again where it stands and replans its destination.
    void setMesh(std::shared_ptr<const NavMesh> mesh);
    const NavMesh* mesh() const;

    // See NavMesh::samplePosition; without a mesh it misses.
    NavSample samplePosition(Vec3 point, float maxDistance, int areaMask = kAllAreas) const;
    // See NavMesh::findPath; without a mesh there is no way.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;

    void frame(World& world) override;

private:
    friend class NavAgent;
    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    bool place(NavAgent& agent, Vec3 position);
    void unplace(NavAgent& agent);
    bool plan(NavAgent& agent, Vec3 target);
    void hold(NavAgent& agent);
    float remainingDistance(const NavAgent& agent) const;
    Vec3 desiredVelocity(const NavAgent& agent) const;
    Vec3 velocity(const NavAgent& agent) const;
    void setVelocity(NavAgent& agent, Vec3 velocity);

    struct Impl;
    World& m_world;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zandor
