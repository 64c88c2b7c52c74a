#pragma once

#include "platform/core/Component.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/core/Math.h"

namespace zandor {

class Camera;
class SceneObject;

// Follows a car from behind and above: on the rig's object, whose first child's first child
// carries the Camera (the rig turns, the camera sits on it). The rig eases towards its place
// behind the car and looks at a point above the car; where a wall or the ground stands between
// the car and that place, the rig comes in to just short of it. The camera and this component are
// enabled and disabled on their own: on being enabled it jumps to its place at once.
class ChaseCamera final : public Component {
public:
    Ref<CarController> target;
    float distance = 7;            // m behind the car
    float height = 2.6f;           // m above it
    float lookHeight = 1.1f;       // m above the car's origin that the view aims at
    float followRate = 5;          // 1/s: the share of the way to its place it covers per second
    float wallMargin = 0.3f;       // m kept from what stands in the way

    // The camera of a chase rig laid out as above, or nullptr.
    static Camera* rigCamera(const SceneObject& rig);

    static void describe(TypeBuilder<ChaseCamera>& type);

protected:
    void onActivate() override;
    void onLateFrame() override;

private:
    Vec3 wantedPlace(const Transform& car) const;
    Vec3 clearOfWalls(const CarController& car, Vec3 aim, Vec3 place) const;
    void follow(float share);

    Vec3 m_heading{0, 0, 1};   // the car's last level forward, kept while it points up or down
};

}  // namespace zandor
