#pragma once

namespace zandor {

class TypeRegistry;

// Registers the vehicle kit's components: CarController, VehicleManager, ChaseCamera,
// DrivingControls, DriveButton and SteeringPad.
void registerVehicleKitTypes(TypeRegistry& registry);

}  // namespace zandor
