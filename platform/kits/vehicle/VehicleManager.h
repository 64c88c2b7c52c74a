#pragma once

#include "platform/core/Component.h"
#include "platform/kits/vehicle/CarController.h"

namespace zandor {


// The scene's one record of which car the player drives or is about to drive. Game code and the
// driving controls find it by type; the vehicle is a checked handle, so a car destroyed meanwhile
// reads as none.
class VehicleManager final : public Component {
public:
    Ref<CarController> activePlayerVehicle;

    CarController* activeVehicle() const { return activePlayerVehicle.get(); }
    void setActivePlayerVehicle(CarController* vehicle) { activePlayerVehicle = vehicle; }

    static void describe(TypeBuilder<VehicleManager>& type);
};

}  // namespace zandor
