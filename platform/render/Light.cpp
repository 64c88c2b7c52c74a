/*
 * Leaves the choice of light to the world's own lookup, without the ranking by depth that cameras
 * have, and registers the light's fields and kind by name.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"

namespace zandor {

void describeEnum(TypeBuilder<LightKind>& type) {
    type.named("LightKind").enumerator("Directional", LightKind::Directional);
}

Light* Light::current(const World& world) { return world.find<Light>(); }

void Light::describe(TypeBuilder<Light>& type) {
    type.named("Light")
        .field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("shadows", &Light::shadows);
}

}  // namespace zandor
