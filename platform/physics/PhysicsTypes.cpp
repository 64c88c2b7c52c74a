/*
 * Registers four collider types, the rigid body, the character mover and the wheeled vehicle as
 * components in the registry it is given; it keeps no state of its own, so the result lives
 * entirely in that registry.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheeledVehicle.h"

namespace zandor {

void registerPhysicsTypes(TypeRegistry& registry) {
    registry.registerComponent<BoxCollider>();
    registry.registerComponent<SphereCollider>();
    registry.registerComponent<CapsuleCollider>();
    registry.registerComponent<MeshCollider>();
    registry.registerComponent<RigidBody>();
    registry.registerComponent<CharacterMover>();
    registry.registerComponent<WheeledVehicle>();
}

}  // namespace zandor
