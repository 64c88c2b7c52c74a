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
    registry.registerComponent<BoxCollider>("BoxCollider");
    registry.registerComponent<SphereCollider>("SphereCollider");
    registry.registerComponent<CapsuleCollider>("CapsuleCollider");
    registry.registerComponent<MeshCollider>("MeshCollider");
    registry.registerComponent<RigidBody>("RigidBody");
    registry.registerComponent<CharacterMover>("CharacterMover");
    registry.registerComponent<WheeledVehicle>("WheeledVehicle");
}

}  // namespace zandor
