/*
 * Moves the rig once a frame towards a point behind and above the target car, then turns it to
 * look at a point over the car. The eased place is checked against the physics world before it is
 * used, so the rig does not wait for the easing when something is in the way. The level heading is
 * remembered between frames.
 */
#include "platform/kits/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace zandor {

Camera* ChaseCamera::rigCamera(const SceneObject& rig) {
    if (rig.children().empty()) return nullptr;
    const SceneObject& arm = *rig.children().front();
    if (arm.children().empty()) return nullptr;
    return arm.children().front()->getComponent<Camera>();
}

// A share of 1 covers the whole way at once.
void ChaseCamera::onActivate() { follow(1); }

void ChaseCamera::onLateFrame() {
    float dt = world().time().deltaTime();
    // The exponential makes the easing independent of the frame rate: at rate 5, one frame of 0.1
    // s covers about 39% of the way, and two frames of 0.05 s cover the same.
    follow(1 - std::exp(-std::max(0.0f, followRate) * dt));
}

Vec3 ChaseCamera::wantedPlace(const Transform& car) const {
    return car.position() - m_heading * distance + Vec3{0, height, 0};
}

// A ray from the aim point to the wanted place, ignoring the car itself and trigger volumes.
Vec3 ChaseCamera::clearOfWalls(const CarController& car, Vec3 aim, Vec3 place) const {
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    Vec3 along = place - aim;
    float reach = length(along);
    // The negated test also catches a NaN reach, and a tiny one would spoil the division below.
    if (!physics || !(reach > 1e-3f)) return place;
    QueryFilter filter;
    filter.ignoreBelow = &car.object();
    std::optional<RayHit> hit = physics->raycast(aim, along, reach, filter);
    if (!hit) return place;
    // A hit at 4 m with a margin of 0.3 puts the rig 3.7 m from the aim point. The lower bound of
    // 0 keeps a very near hit from putting it on the far side of that point.
    return aim + along * (std::max(0.0f, hit->distance - wallMargin) / reach);
}

void ChaseCamera::follow(float share) {
    CarController* car = target.get();
    if (!car) return;
    const Transform& body = car->transform();
    Vec3 forward = body.forward();
    Vec3 level{forward.x, 0, forward.z};
    // A nearly vertical car has hardly any level direction, so the last heading stays and the rig
    // does not swing about.
    if (length(level) > 0.2f) m_heading = normalized(level);

    Vec3 aim = body.position() + Vec3{0, lookHeight, 0};
    Vec3 now = transform().position();
    Vec3 place = now + (wantedPlace(body) - now) * std::clamp(share, 0.0f, 1.0f);
    // Without this, one non-finite position would be carried into every later frame, as each
    // starts from the last place.
    if (!isFinite(place)) place = wantedPlace(body);
    place = clearOfWalls(*car, aim, place);
    transform().setPosition(place);
    Vec3 view = aim - place;
    if (length(view) > 1e-3f) transform().setRotation(Quat::lookAlong(normalized(view)));
}

void ChaseCamera::describe(TypeBuilder<ChaseCamera>& type) {
    type.named("ChaseCamera")
        .field("target", &ChaseCamera::target)
        .field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("followRate", &ChaseCamera::followRate)
        .field("wallMargin", &ChaseCamera::wallMargin);
}

}  // namespace zandor
