/*
 * Looks up each physics component in a registry filled by registerPhysicsTypes, creates one and
 * checks that the listed field names resolve. Names are matched as strings, so renaming a
 * registered type or field fails here even though the code still compiles.
 */
#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"

namespace zandor {
namespace {

TEST(PhysicsTypes, EachComponentIsRegisteredUnderItsContentNameWithTheFieldsSceneFilesSet) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    // The lists need not be complete: an extra registered field passes, a missing one fails.
    const Case cases[] = {
        {"BoxCollider", {"enabled", "isTrigger", "center", "layer", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"CapsuleCollider", {"isTrigger", "radius", "height", "direction"}},
        {"MeshCollider", {"isTrigger", "vertices", "triangles"}},
        {"RigidBody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "velocity", "freezeRotation"}},
        {"CharacterMover", {"slopeLimit", "stepOffset", "skinWidth", "walkVelocity", "isGrounded"}},
        {"WheeledVehicle", {"wheels", "engineForce", "brakeForce", "steering", "holdSpeed", "speed"}},
    };
    TypeRegistry registry;
    registerPhysicsTypes(registry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeDesc* type = registry.findComponent(c.type);
        // Must be an ASSERT, because the following lines dereference the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_NE(type->createComponent(), nullptr);
        for (const char* field : c.fields) EXPECT_NE(type->findField(field), nullptr) << field;
    }
}

}  // namespace
}  // namespace zandor
