#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class Navigation;

// Walks its object over the navigation mesh of the world's Navigation service, steering around
// other agents. Each frame, after the frame steps, the agent moves and writes its position (on the
// mesh, raised by `baseOffset`) to its transform; moving the transform from outside teleports it.
//
// Paths are found at once, so destination(), remainingDistance() and hasPath() answer right after
// setDestination(). The destination reads back exactly as it was set, so a caller can tell
// whether it is still heading where it was sent; the agent itself heads for the nearest point
// of the mesh, pathEnd(). Stopping keeps the path; resuming follows it again. An agent or a destination
// off the mesh is logged once and leaves the agent where it is.
class NavAgent final : public Component {
public:
    float speed = 3.5f;           // top speed (m/s)
    float acceleration = 8;       // m/s^2
    float angularSpeed = 120;     // degrees/s when turning its object toward its motion
    float stoppingDistance = 0;   // m from the destination at which it stops
    float radius = 0.5f;          // m; [Limit: <= 2]
    float height = 2;             // m
    float baseOffset = 0;         // m between the mesh and the object's origin
    bool updateRotation = true;   // turn the object about y toward its motion
    int areaMask = -1;            // areas it may walk on (bit n: area n)

    // Plans a path to the point of the mesh nearest `target` (within 2 m across and `height`
    // up or down) and follows it, unless stopped. False when there is no such point or the agent
    // is not on the mesh; the previous destination stays then.
    bool setDestination(Vec3 target);
    Vec3 destination() const;          // the target last set; its position without one
    Vec3 pathEnd() const;              // the point of the mesh it heads for; its position without one
    // Along the path, from its position to the destination (m); 0 without a destination.
    float remainingDistance() const;
    bool hasPath() const { return m_hasDestination; }
    bool pathPending() const { return false; }   // paths are found at once
    void resetPath();

    Vec3 desiredVelocity() const;      // where steering would take it, avoidance included (m/s)
    Vec3 velocity() const;             // m/s
    void setVelocity(Vec3 metresPerSecond);

    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }

    bool isOnNavMesh() const;
    // Puts the agent at the point of the mesh nearest `position`; false when there is none near.
    bool warp(Vec3 position);

    static void describe(TypeBuilder<NavAgent>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    friend class Navigation;
    Navigation* m_navigation = nullptr;
    int m_slot = -1;                 // index in the crowd; -1 while off the mesh
    Vec3 m_destination;              // as it was set, so that it reads back unchanged
    Vec3 m_pathEnd;                  // the point of the mesh it heads for
    std::uint64_t m_pathEndPolygon = 0;   // the polygon holding it
    bool m_hasDestination = false;
    bool m_stopped = false;
    bool m_arrived = false;          // held within stoppingDistance
    Vec3 m_written;                  // the position it last wrote to its transform
    bool m_reportedOffMesh = false;
    bool m_reportedBadDestination = false;
    mutable float m_remaining = -1;  // cached until the agent next moves; < 0: not known
};

}  // namespace zandor
