/*
 * Keeps an agent's destination and stopped state, and passes planning, steering and placement on
 * to the Navigation service. Activation attaches the agent; later calls go through m_navigation,
 * and m_slot tells whether the agent is on the mesh. Without a service the setters still record
 * what they can, and the queries answer with zero, false or the agent's own position.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/Navigation.h"

namespace zandor {

void NavAgent::onActivate() {
    if (auto* navigation = world().service<Navigation>()) navigation->attach(*this);
}

void NavAgent::onDeactivate() {
    // Uses the stored pointer rather than looking the service up, so an agent that was not
    // attached has nothing to detach.
    if (m_navigation) m_navigation->detach(*this);
}

bool NavAgent::setDestination(Vec3 target) {
    auto refuse = [this](const char* why) {
        // Logs the first refusal only, so a caller that retries each frame does not flood the log;
        // an accepted plan arms the message again.
        if (!m_reportedBadDestination) {
            m_reportedBadDestination = true;
            Log::write(object().path() + ": " + why + "; the agent keeps its destination");
        }
        return false;
    };
    if (!isFinite(target)) return refuse("non-finite destination");
    if (!m_navigation || m_slot < 0) return refuse("setDestination on an agent that is not on the navigation mesh");
    // Compares with the target as set, not with pathEnd(), so repeating an accepted target each
    // frame costs no new plan.
    if (m_hasDestination && target == m_destination) return true;
    if (!m_navigation->plan(*this, target)) return refuse("the destination is not on or near the navigation mesh");
    m_reportedBadDestination = false;
    return true;
}

Vec3 NavAgent::destination() const {
    // An object at height 1.5 with a baseOffset of 0.5 answers 1, the height of the mesh under it.
    return m_hasDestination ? m_destination : transform().position() - Vec3{0, baseOffset, 0};
}

Vec3 NavAgent::pathEnd() const {
    return m_hasDestination ? m_pathEnd : transform().position() - Vec3{0, baseOffset, 0};
}

float NavAgent::remainingDistance() const {
    return m_navigation ? m_navigation->remainingDistance(*this) : 0;
}

void NavAgent::resetPath() {
    // hold() also serves stopping, where the destination is kept, so it has to be forgotten here.
    // m_stopped is untouched: a stopped agent stays stopped.
    m_hasDestination = false;
    m_arrived = false;
    if (m_navigation) m_navigation->hold(*this);
}

Vec3 NavAgent::desiredVelocity() const { return m_navigation ? m_navigation->desiredVelocity(*this) : Vec3{}; }

Vec3 NavAgent::velocity() const { return m_navigation ? m_navigation->velocity(*this) : Vec3{}; }

void NavAgent::setVelocity(Vec3 metresPerSecond) {
    if (m_navigation) m_navigation->setVelocity(*this, metresPerSecond);
}

void NavAgent::setStopped(bool stopped) {
    // Repeated stop() or resume() calls end here, without another hold or plan.
    if (m_stopped == stopped) return;
    m_stopped = stopped;
    if (!m_navigation) return;
    if (stopped)
        m_navigation->hold(*this);
    else if (m_hasDestination)
        m_navigation->plan(*this, m_destination);
}

bool NavAgent::isOnNavMesh() const { return m_navigation && m_slot >= 0; }

bool NavAgent::warp(Vec3 position) {
    if (!m_navigation) return false;
    if (!m_navigation->place(*this, position)) return false;
    // The old route began elsewhere, so it is planned anew from the new place. The result tells
    // only that the agent was placed, not that this plan succeeded.
    if (m_hasDestination) m_navigation->plan(*this, m_destination);
    return true;
}

void NavAgent::describe(TypeBuilder<NavAgent>& type) {
    // Assigning the destination property drops the answer of setDestination(); call the method to
    // learn whether the target was accepted.
    type.named("NavAgent")
        .field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angularSpeed", &NavAgent::angularSpeed)
        .field("stoppingDistance", &NavAgent::stoppingDistance)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("baseOffset", &NavAgent::baseOffset)
        .field("updateRotation", &NavAgent::updateRotation)
        .field("areaMask", &NavAgent::areaMask)
        .property<Vec3>("destination", [](const NavAgent& a) { return a.destination(); },
                        [](NavAgent& a, Vec3 d) { a.setDestination(d); })
        .property<Vec3>("pathEnd", [](const NavAgent& a) { return a.pathEnd(); })
        .property<float>("remainingDistance", [](const NavAgent& a) { return a.remainingDistance(); })
        .property<Vec3>("desiredVelocity", [](const NavAgent& a) { return a.desiredVelocity(); })
        .property<Vec3>("velocity", [](const NavAgent& a) { return a.velocity(); },
                        [](NavAgent& a, Vec3 v) { a.setVelocity(v); })
        .property<bool>("isStopped", [](const NavAgent& a) { return a.isStopped(); },
                        [](NavAgent& a, bool s) { a.setStopped(s); })
        .property<bool>("hasPath", [](const NavAgent& a) { return a.hasPath(); })
        .property<bool>("isOnNavMesh", [](const NavAgent& a) { return a.isOnNavMesh(); })
        .method("setDestination", &NavAgent::setDestination)
        .method("stop", &NavAgent::stop)
        .method("resume", &NavAgent::resume)
        .method("resetPath", &NavAgent::resetPath)
        .method("warp", &NavAgent::warp);
}

}  // namespace zandor
