#pragma once

// A Detour crowd made directly on the library, set up as Navigation sets up its own (Detour's
// "medium" avoidance quality), for benchmarks that measure the bare library work beside ours.

#include <memory>

#include <DetourCrowd.h>

namespace zandor {

struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};
using BareCrowd = std::unique_ptr<dtCrowd, CrowdDeleter>;

inline BareCrowd makeBareCrowd(int maxAgents, float maxAgentRadius, dtNavMesh* mesh) {
    BareCrowd crowd(dtAllocCrowd());
    crowd->init(maxAgents, maxAgentRadius, mesh);
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    return crowd;
}

}  // namespace zandor
