/*
 * Makes the vehicle kit's components known to a type registry, and holds the field description of
 * VehicleManager, whose other methods are inline in its header.
 */
#include "platform/kits/vehicle/VehicleKitTypes.h"

#include "platform/core/Reflection.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/ChaseCamera.h"
#include "platform/kits/vehicle/DriveButton.h"
#include "platform/kits/vehicle/DrivingControls.h"
#include "platform/kits/vehicle/VehicleManager.h"

namespace zandor {

void VehicleManager::describe(TypeBuilder<VehicleManager>& type) {
    type.named("VehicleManager").field("activePlayerVehicle", &VehicleManager::activePlayerVehicle);
}

void registerVehicleKitTypes(TypeRegistry& registry) {
    // Each type registered here has a static describe that gives its name and fields; a new
    // component of the kit needs both.
    registry.registerComponent<CarController>();
    registry.registerComponent<VehicleManager>();
    registry.registerComponent<ChaseCamera>();
    registry.registerComponent<DrivingControls>();
    registry.registerComponent<DriveButton>();
    registry.registerComponent<SteeringPad>();
}

}  // namespace zandor
