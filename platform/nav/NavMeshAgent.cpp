/*
 * Gives a scene object an agent that the world's Navigation moves: activation attaches it,
 * deactivation detaches it, and the calls in between are passed on to the service. The destination
 * and the stopped flag live in the agent itself, so they outlast a lost place on the mesh. While
 * no Navigation is attached, the velocities and the remaining distance read as zero and requests
 * for a path or a placement fail.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace zandor {

void NavMeshAgent::onActivate() {
    if (auto* navigation = world().service<Navigation>()) navigation->attach(*this);
}

void NavMeshAgent::onDeactivate() {
    if (m_navigation) m_navigation->detach(*this);
}

bool NavMeshAgent::setDestination(Vec3 target) {
    // The first refusal is logged and later ones are silent until a target has been planned, so a
    // caller that retries each frame does not fill the log.
    auto refuse = [this](const char* why) {
        if (!m_reportedBadDestination) {
            m_reportedBadDestination = true;
            Log::write(object().path() + ": " + why + "; the agent keeps its destination");
        }
        return false;
    };
    if (!isFinite(target)) return refuse("non-finite destination");
    if (!m_navigation || m_slot < 0) return refuse("setDestination on an agent that is not on the navigation mesh");
    // Asking for the same point again costs no path search, so a fixed target may be set every
    // frame.
    if (m_hasDestination && target == m_destination) return true;
    if (!m_navigation->plan(*this, target)) return refuse("the destination is not on or near the navigation mesh");
    m_reportedBadDestination = false;
    return true;
}

// Without a destination the answer is the agent's own foot point: a transform at y 1.5 with a
// baseOffset of 0.5 gives y 1.0.
Vec3 NavMeshAgent::destination() const {
    return m_hasDestination ? m_destination : transform().position() - Vec3{0, baseOffset, 0};
}

float NavMeshAgent::remainingDistance() const {
    return m_navigation ? m_navigation->remainingDistance(*this) : 0;
}

void NavMeshAgent::resetPath() {
    m_hasDestination = false;
    m_arrived = false;
    if (m_navigation) m_navigation->hold(*this);
}

Vec3 NavMeshAgent::desiredVelocity() const { return m_navigation ? m_navigation->desiredVelocity(*this) : Vec3{}; }

Vec3 NavMeshAgent::velocity() const { return m_navigation ? m_navigation->velocity(*this) : Vec3{}; }

void NavMeshAgent::setVelocity(Vec3 metresPerSecond) {
    if (m_navigation) m_navigation->setVelocity(*this, metresPerSecond);
}

void NavMeshAgent::setStopped(bool stopped) {
    if (m_stopped == stopped) return;
    // Set before plan() runs, because plan() ends by holding an agent whose flag is still set.
    // hold() drops the crowd's target but leaves m_destination, so resuming plans to it afresh.
    m_stopped = stopped;
    if (!m_navigation) return;
    if (stopped)
        m_navigation->hold(*this);
    else if (m_hasDestination)
        m_navigation->plan(*this, m_destination);
}

bool NavMeshAgent::isOnNavMesh() const { return m_navigation && m_slot >= 0; }

// True tells only that the agent was placed; the new path may still fail. After a failed placement
// the agent is out of the crowd but keeps its destination.
bool NavMeshAgent::warp(Vec3 position) {
    if (!m_navigation) return false;
    if (!m_navigation->place(*this, position)) return false;
    if (m_hasDestination) m_navigation->plan(*this, m_destination);
    return true;
}

void NavMeshAgent::describe(TypeBuilder<NavMeshAgent>& type) {
    // Settings are bound straight to their members. Live state goes through accessors, so writing
    // `destination` plans a path, and its bool result is dropped.
    type.named("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .field("areaMask", &NavMeshAgent::areaMask)
        .property<Vec3>("destination", [](const NavMeshAgent& a) { return a.destination(); },
                        [](NavMeshAgent& a, Vec3 d) { a.setDestination(d); })
        .property<float>("remainingDistance", [](const NavMeshAgent& a) { return a.remainingDistance(); })
        .property<Vec3>("desiredVelocity", [](const NavMeshAgent& a) { return a.desiredVelocity(); })
        .property<Vec3>("velocity", [](const NavMeshAgent& a) { return a.velocity(); },
                        [](NavMeshAgent& a, Vec3 v) { a.setVelocity(v); })
        .property<bool>("isStopped", [](const NavMeshAgent& a) { return a.isStopped(); },
                        [](NavMeshAgent& a, bool s) { a.setStopped(s); })
        .property<bool>("hasPath", [](const NavMeshAgent& a) { return a.hasPath(); })
        .property<bool>("isOnNavMesh", [](const NavMeshAgent& a) { return a.isOnNavMesh(); })
        .method("setDestination", &NavMeshAgent::setDestination)
        .method("stop", &NavMeshAgent::stop)
        .method("resume", &NavMeshAgent::resume)
        .method("resetPath", &NavMeshAgent::resetPath)
        .method("warp", &NavMeshAgent::warp);
}

}  // namespace zandor
