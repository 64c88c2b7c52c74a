/*
 * Moves a world's agents over its mesh with a Detour crowd. An agent is listed by attach(), gets a
 * crowd slot from place() and a corridor from plan(), and loses the slot in unplace(); a slot of
 * -1 means it is listed but not in the crowd. Each frame takes in outside changes to transforms
 * and settings, advances the crowd, then writes the positions back. Crowd slots and filters belong
 * to one crowd, so a new mesh means a new crowd and placing every agent again.
 */
#include "platform/nav/Navigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavAgent.h"

namespace zandor {
namespace {

constexpr int kMaxPath = 256;        // polygons in a path; dtCrowd's corridors hold as many
constexpr int kMaxCorners = 128;     // corners counted along the remaining path
// A teleport: the transform moved by more than this since the agent wrote it (m).
constexpr float kTeleportDistance = 0.01f;
// Half the box searched around a destination for the mesh, across (m); up and down is the agent's height.
constexpr float kDestinationReach = 2;

Vec3 vec(const float* v) { return {v[0], v[1], v[2]}; }

}  // namespace

struct Navigation::Impl {
    std::shared_ptr<const NavMesh> mesh;
    dtCrowd* crowd = nullptr;
    int maxAgents = Navigation::kDefaultMaxAgents;
    std::vector<NavAgent*> agents;   // in the order they arrived
    int masks[DT_CROWD_MAX_QUERY_FILTER_TYPE] = {};
    int maskCount = 0;
    bool reportedFull = false;
    bool reportedMasks = false;

    // This body runs before the members are destroyed, so the crowd goes while the mesh it was set
    // up on is still held.
    ~Impl() { dtFreeCrowd(crowd); }

    // A crowd filter slot for an area mask; slot 0 lets everything through.
    unsigned char filterFor(int mask) {
        if (mask == kAllAreas) return 0;
        // Equal masks share a slot: the first agent with mask 5 takes slot 1, and the next one
        // with mask 5 finds it there. Slots are given back only when makeCrowd() starts over.
        for (int i = 1; i < maskCount; ++i)
            if (masks[i] == mask) return static_cast<unsigned char>(i);
        if (maskCount >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
            if (!reportedMasks) {
                reportedMasks = true;
                Log::write("Navigation: more than 16 different area masks; the rest walk on every area");
            }
            return 0;
        }
        masks[maskCount] = mask;
        if (dtQueryFilter* filter = crowd->getEditableFilter(maskCount))
            filter->setIncludeFlags(static_cast<unsigned short>(mask & 0xffff));
        return static_cast<unsigned char>(maskCount++);
    }

    // Turns the agent's public settings into values the crowd can work with, since they may hold
    // anything: a non-finite radius becomes 0.5 m and a radius of 5 is cut to 2, while a
    // non-finite or negative speed becomes 0. May claim a filter slot, so it needs a crowd.
    dtCrowdAgentParams paramsFor(const NavAgent& a) {
        dtCrowdAgentParams p{};
        p.radius = std::clamp(std::isfinite(a.radius) ? a.radius : 0.5f, 0.05f, Navigation::kMaxAgentRadius);
        p.height = std::isfinite(a.height) && a.height > 0.1f ? a.height : 2.0f;
        p.maxAcceleration = std::isfinite(a.acceleration) ? std::max(0.0f, a.acceleration) : 0;
        p.maxSpeed = std::isfinite(a.speed) ? std::max(0.0f, a.speed) : 0;
        // Both ranges grow with the agent: a radius of 0.5 m looks 6 m around for neighbours and
        // walls and 15 m ahead for shortcuts.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = filterFor(a.areaMask);
        return p;
    }

    // Compares just the values that paramsFor() takes from the agent. The two ranges follow from
    // the radius and the rest is constant; a new setting read there must be added here, or
    // changing it on a placed agent has no effect.
    static bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
        return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
               a.maxSpeed == b.maxSpeed && a.queryFilterType == b.queryFilterType;
    }

    void makeCrowd() {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        // Slot 0 is reserved for kAllAreas, so the masks of agents are numbered from 1.
        maskCount = 1;
        if (!mesh) return;
        crowd = dtAllocCrowd();
        if (!crowd->init(maxAgents, Navigation::kMaxAgentRadius, mesh->detourMesh())) {
            Log::write("Navigation: the crowd could not be set up; agents will not move");
            dtFreeCrowd(crowd);
            crowd = nullptr;
            return;
        }
        // Detour's "medium" avoidance: good enough for soldiers passing in the street, and a
        // hundred agents stay well inside a millisecond.
        dtObstacleAvoidanceParams avoidance;
        // Starts from the crowd's own values so that the fields not set below keep their defaults.
        // Preset 0 is the one paramsFor() selects for the agents.
        std::memcpy(&avoidance, crowd->getObstacleAvoidanceParams(0), sizeof avoidance);
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        if (dtQueryFilter* all = crowd->getEditableFilter(0)) all->setIncludeFlags(0xffff);
    }
};

Navigation::Navigation(World& world, int maxAgents) : m_world(world), m_impl(std::make_unique<Impl>()) {
    m_impl->maxAgents = std::max(1, maxAgents);
    m_world.setService<Navigation>(this);
    m_world.addSystem(*this);
    // Agents that went live before this service existed found nothing to attach to, so they are
    // collected here. There is no crowd yet: place() only notes where they stand, without logging,
    // and setMesh() places them later.
    m_world.forEachObject([this](SceneObject& object) {
        for (Component* c : object.components())
            if (auto* agent = dynamic_cast<NavAgent*>(c); agent && agent->isLive()) attach(*agent);
        return true;
    });
}

Navigation::~Navigation() {
    m_world.removeSystem(*this);
    // Another Navigation may have taken over the service since; its registration is left alone.
    if (m_world.service<Navigation>() == this) m_world.setService<Navigation>(nullptr);
    // Agents can outlive the service. With the pointer cleared, their later calls and their
    // deactivation do not reach a destroyed object.
    for (NavAgent* agent : m_impl->agents) {
        agent->m_navigation = nullptr;
        agent->m_slot = -1;
    }
}

const NavMesh* Navigation::mesh() const { return m_impl->mesh.get(); }

bool Navigation::bakeLevel(const SceneObject* root, const NavBakeSettings& settings,
                           const std::filesystem::path& cacheFolder, bool* fromCache) {
    std::unique_ptr<NavMesh> baked =
        NavMesh::bakeCached(NavGeometry::fromStaticColliders(m_world, root), settings, cacheFolder, fromCache);
    if (!baked) return false;
    setMesh(std::move(baked));
    return true;
}

void Navigation::setMesh(std::shared_ptr<const NavMesh> mesh) {
    // The slots number agents of the old crowd. Were they kept, place() would begin by removing
    // whichever agent has that number in the new one.
    for (NavAgent* agent : m_impl->agents) agent->m_slot = -1;
    m_impl->mesh = std::move(mesh);
    m_impl->makeCrowd();
    for (NavAgent* agent : m_impl->agents) {
        if (!place(*agent, agent->transform().position())) continue;
        // A destination the new mesh cannot reach is dropped. An agent that could not be placed
        // keeps its own, so that it can be planned once the agent is moved onto the mesh.
        if (agent->m_hasDestination && !plan(*agent, agent->m_destination)) agent->m_hasDestination = false;
    }
}

NavSample Navigation::samplePosition(Vec3 point, float maxDistance, int areaMask) const {
    if (!m_impl->mesh) return {false, point};
    return m_impl->mesh->samplePosition(point, maxDistance, areaMask);
}

bool Navigation::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    // Emptied here as well, so that without a mesh the caller does not read the corners of an
    // earlier path.
    corners.clear();
    return m_impl->mesh && m_impl->mesh->findPath(from, to, corners);
}

// --- agents ----------------------------------------------------------------------------------------

void Navigation::attach(NavAgent& agent) {
    if (agent.m_navigation == this) return;
    agent.m_navigation = this;
    m_impl->agents.push_back(&agent);
    // The result is not needed: an agent that finds no place stays listed and is tried again when
    // it is moved or the mesh is replaced.
    place(agent, agent.transform().position());
}

void Navigation::detach(NavAgent& agent) {
    unplace(agent);
    agent.m_navigation = nullptr;
    std::erase(m_impl->agents, &agent);
}

void Navigation::unplace(NavAgent& agent) {
    if (agent.m_slot >= 0 && m_impl->crowd) m_impl->crowd->removeAgent(agent.m_slot);
    agent.m_slot = -1;
}

// Takes the agent out of the crowd and adds it at `position`, then moves its transform onto the
// mesh point found. On failure the transform stays as it was and the slot is -1.
bool Navigation::place(NavAgent& agent, Vec3 position) {
    Impl& impl = *m_impl;
    unplace(agent);
    // Noted even when placing fails, so that frame() does not search again for an agent that stays
    // where it is. After a failed warp the transform differs from this point, and the next frame
    // places the agent back where it stands.
    agent.m_written = position;
    agent.m_remaining = -1;
    if (!impl.crowd) return false;
    bool placed = false;
    if (isFinite(position)) {
        const float at[3] = {position.x, position.y - agent.baseOffset, position.z};
        dtCrowdAgentParams params = impl.paramsFor(agent);
        int slot = impl.crowd->addAgent(at, &params);
        if (slot < 0) {
            if (!impl.reportedFull) {
                impl.reportedFull = true;
                Log::write("Navigation: the crowd is full; " + agent.object().path() + " will not move");
            }
            return false;
        }
        // dtCrowd hands out a slot even when it finds no polygon near the point, and marks the
        // agent invalid. The slot must be given back or it would stay taken.
        if (impl.crowd->getAgent(slot)->state == DT_CROWDAGENT_STATE_INVALID)
            impl.crowd->removeAgent(slot);
        else {
            agent.m_slot = slot;
            placed = true;
        }
    }
    if (!placed && !agent.m_reportedOffMesh) {
        agent.m_reportedOffMesh = true;
        Log::write(agent.object().path() + ": the agent is not on the navigation mesh; it waits where it is");
    }
    if (placed) {
        agent.m_reportedOffMesh = false;
        const dtCrowdAgent* a = impl.crowd->getAgent(agent.m_slot);
        agent.m_written = vec(a->npos) + Vec3{0, agent.baseOffset, 0};
        agent.transform().setPosition(agent.m_written);
        // Read back rather than assumed: if the transform returns a slightly different position,
        // frame() must not take the difference for a teleport.
        agent.m_written = agent.transform().position();
    }
    return placed;
}

// Finds the path at once and installs it in the agent's corridor. Each check that can fail comes
// before the first write, so a refused target leaves the old path and destination in force.
bool Navigation::plan(NavAgent& agent, Vec3 target) {
    Impl& impl = *m_impl;
    if (agent.m_slot < 0 || !impl.crowd) return false;
    dtCrowdAgent* a = impl.crowd->getEditableAgent(agent.m_slot);
    dtNavMeshQuery* query = impl.mesh->detourQuery();
    const dtQueryFilter* filter = impl.crowd->getFilter(a->params.queryFilterType);
    const float goal[3] = {target.x, target.y, target.z};
    const float reach[3] = {kDestinationReach, std::max(a->params.height, 1.0f), kDestinationReach};
    dtPolyRef endRef = 0;
    float end[3];
    // A search that finds nothing still succeeds in Detour and leaves the reference 0, so both are
    // tested.
    if (dtStatusFailed(query->findNearestPoly(goal, reach, filter, &endRef, end)) || !endRef) return false;
    dtPolyRef path[kMaxPath];
    int count = 0;
    dtStatus status = query->findPath(a->corridor.getFirstPoly(), endRef, a->npos, end, filter, path, &count, kMaxPath);
    if (dtStatusFailed(status) || count == 0) return false;
    // An unreachable target: go as near as the path gets.
    bool partial = path[count - 1] != endRef;
    if (partial) query->closestPointOnPoly(path[count - 1], end, end, nullptr);

    // What dtCrowd does when its own path request completes, done at once so that the destination
    // and the remaining distance can be read straight away.
    a->corridor.setCorridor(end, path, count);
    a->boundary.reset();
    a->partial = partial;
    a->targetRef = path[count - 1];
    dtVcopy(a->targetPos, end);
    a->targetPathqRef = DT_PATHQ_INVALID;
    a->targetReplan = false;
    a->targetReplanTime = 0;
    a->targetState = DT_CROWDAGENT_TARGET_VALID;

    // Two ends are kept: the point asked for, which setDestination() compares with and replanning
    // starts from, and the point the path really reaches, from which the remaining distance is
    // measured.
    agent.m_destination = target;
    agent.m_pathEnd = vec(end);
    agent.m_pathEndPolygon = path[count - 1];
    agent.m_hasDestination = true;
    agent.m_arrived = false;
    agent.m_remaining = -1;
    // A stopped agent may be given a destination; it then knows its way but does not walk until
    // resumed.
    if (agent.m_stopped) hold(agent);
    return true;
}

// Stops steering but keeps the corridor, which still tells the remaining distance.
void Navigation::hold(NavAgent& agent) {
    if (agent.m_slot >= 0 && m_impl->crowd) m_impl->crowd->resetMoveTarget(agent.m_slot);
}

// Measures along the path, not through walls, and caches the result in m_remaining, where a
// negative value means unknown. If no path can be measured it falls back to the straight distance.
float Navigation::remainingDistance(const NavAgent& agent) const {
    const Impl& impl = *m_impl;
    if (!agent.m_hasDestination) return 0;
    if (agent.m_remaining >= 0) return agent.m_remaining;
    Vec3 from = agent.transform().position() - Vec3{0, agent.baseOffset, 0};
    float straight = distance(from, agent.m_pathEnd);
    if (agent.m_slot < 0 || !impl.crowd) return agent.m_remaining = straight;
    const dtCrowdAgent* a = impl.crowd->getAgent(agent.m_slot);
    dtNavMeshQuery* query = impl.mesh->detourQuery();
    const float goal[3] = {agent.m_pathEnd.x, agent.m_pathEnd.y, agent.m_pathEnd.z};
    const dtPolyRef* path = a->corridor.getPath();
    int pathCount = a->corridor.getPathCount();
    // The crowd cuts a held agent's corridor back to the polygon it stands on; the way from there
    // is found again, so that stopping does not change how far it has to go.
    dtPolyRef replanned[kMaxPath];
    auto endPolygon = static_cast<dtPolyRef>(agent.m_pathEndPolygon);
    if (pathCount > 0 && path[pathCount - 1] != endPolygon && endPolygon) {
        int found = 0;
        // path[0] is the polygon the agent stands on, so the search starts from there with the
        // agent's own filter and obeys the same area mask as its walking.
        dtStatus planned = query->findPath(path[0], endPolygon, a->npos, goal,
                                           impl.crowd->getFilter(a->params.queryFilterType), replanned, &found, kMaxPath);
        if (dtStatusSucceed(planned) && found > 0) {
            path = replanned;
            pathCount = found;
        }
    }
    float corners[kMaxCorners * 3];
    int count = 0;
    dtStatus status =
        query->findStraightPath(a->npos, goal, path, pathCount, corners, nullptr, nullptr, &count, kMaxCorners);
    if (dtStatusFailed(status) || count == 0) return agent.m_remaining = straight;
    // The first corner is the start itself and adds 0. From (0,0,0) by (3,0,0) to (3,0,4) the sum
    // is 0 + 3 + 4 = 7 m, and the stretch added after the loop is then 0.
    float total = 0;
    Vec3 previous = vec(a->npos);
    for (int i = 0; i < count; ++i) {
        Vec3 corner = vec(&corners[i * 3]);
        total += distance(previous, corner);
        previous = corner;
    }
    // A corridor cut short (more corners than counted) still owes the last stretch.
    total += distance(previous, agent.m_pathEnd);
    return agent.m_remaining = total;
}

// This is the velocity after obstacle avoidance but before the acceleration limit; velocity()
// gives the one the agent really moves with.
Vec3 Navigation::desiredVelocity(const NavAgent& agent) const {
    if (agent.m_slot < 0 || !m_impl->crowd) return {};
    return vec(m_impl->crowd->getAgent(agent.m_slot)->nvel);
}

Vec3 Navigation::velocity(const NavAgent& agent) const {
    if (agent.m_slot < 0 || !m_impl->crowd) return {};
    return vec(m_impl->crowd->getAgent(agent.m_slot)->vel);
}

void Navigation::setVelocity(NavAgent& agent, Vec3 v) {
    if (agent.m_slot < 0 || !m_impl->crowd || !isFinite(v)) return;
    dtCrowdAgent* a = m_impl->crowd->getEditableAgent(agent.m_slot);
    // Overwrites the crowd's current velocity, not its goal: the next update steers from here
    // towards the wanted velocity at no more than the agent's acceleration.
    dtVset(a->vel, v.x, v.y, v.z);
}

// --- the frame -------------------------------------------------------------------------------------

void Navigation::frame(World& world) {
    Impl& impl = *m_impl;
    if (!impl.crowd) return;
    float dt = world.time().deltaTime();
    for (std::size_t i = 0; i < impl.agents.size(); ++i) {
        NavAgent& agent = *impl.agents[i];
        Vec3 at = agent.transform().position();
        // Moved from outside: put it where it was moved to (an agent off the mesh tries again
        // only then, so that it is not searched for every frame).
        bool moved = distance(at, agent.m_written) > kTeleportDistance;
        if (moved) {
            // The path is planned again because place() gave the agent a fresh corridor. Its
            // settings were handed over there too, so the rest of the pass can be skipped.
            if (place(agent, at) && agent.m_hasDestination) plan(agent, agent.m_destination);
            continue;
        }
        if (agent.m_slot < 0) continue;
        dtCrowdAgentParams wanted = impl.paramsFor(agent);
        const dtCrowdAgent* a = impl.crowd->getAgent(agent.m_slot);
        if (!Impl::sameParams(wanted, a->params)) impl.crowd->updateAgentParameters(agent.m_slot, &wanted);
        // Braking starts early enough to come to rest at the stopping distance.
        if (agent.m_hasDestination && !agent.m_stopped && !agent.m_arrived && agent.stoppingDistance > 0) {
            float speed = length(vec(a->vel));
            // Stopping from speed v takes v * v / (2 * a): at 4 m/s and 8 m/s² that is 1 m, so a
            // stoppingDistance of 2 m begins braking 3 m before the end. An acceleration of 0
            // would divide by zero and counts as no braking distance.
            float braking = a->params.maxAcceleration > 0 ? speed * speed / (2 * a->params.maxAcceleration) : 0;
            if (remainingDistance(agent) <= agent.stoppingDistance + braking) {
                // Keeps the agent from being held again every frame; the next plan() clears it.
                agent.m_arrived = true;
                hold(agent);
            }
        }
    }
    // While paused the crowd stands still, but teleports and changed settings have already been
    // taken in above.
    if (dt > 0) impl.crowd->update(dt, nullptr);

    for (NavAgent* agent : impl.agents) {
        if (agent->m_slot < 0) continue;
        const dtCrowdAgent* a = impl.crowd->getAgent(agent->m_slot);
        Transform& t = agent->transform();
        Vec3 before = agent->m_written;
        t.setPosition(vec(a->npos) + Vec3{0, agent->baseOffset, 0});
        agent->m_written = t.position();
        // A held agent that stood still still has as far to go as it had.
        if (!agent->m_stopped || agent->m_written != before) agent->m_remaining = -1;
        // Only the horizontal part counts, so walking up a slope does not tilt the figure. Below
        // 0.1 m/s the direction is too unsteady to turn to.
        Vec3 v{a->vel[0], 0, a->vel[2]};
        if (agent->updateRotation && dt > 0 && length(v) > 0.1f && std::isfinite(agent->angularSpeed)) {
            constexpr float kRadians = 3.14159265358979f / 180.0f;
            Vec3 forward = t.forward();
            float current = std::atan2(forward.x, forward.z);
            float wanted = std::atan2(v.x, v.z);
            // Brings the difference into half a turn either way: from 170° to -170° it is 20°, not
            // -340°.
            float turn = std::remainder(wanted - current, 2 * 3.14159265358979f);
            // At 120° per second and a frame of 1/60 s the limit is 2°, so that turn of 20° takes
            // ten frames. A negative speed counts as 0.
            float most = std::max(0.0f, agent->angularSpeed) * kRadians * dt;
            t.setRotation(Quat::axisAngle({0, 1, 0}, current + std::clamp(turn, -most, most)));
        }
    }
}

}  // namespace zandor
