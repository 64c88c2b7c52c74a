/*
 * Chooses the camera a frame is drawn from in one pass over the world's cameras, and registers the
 * camera's fields by name.
 */
#include "platform/render/Camera.h"

#include "platform/core/World.h"

namespace zandor {

Camera* Camera::current(const World& world) {
    Camera* best = nullptr;
    world.forEach<Camera>([&](Camera& camera) {
        // The null test admits the first camera even at a negative depth. The strict comparison
        // keeps the earlier one on a tie: depths 0, 5, 5 select the second.
        if (!best || camera.depth > best->depth) best = &camera;
    });
    return best;
}

void Camera::describe(TypeBuilder<Camera>& type) {
    type.named("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("skyColor", &Camera::skyColor)
        .field("zenithColor", &Camera::zenithColor)
        .field("skyTexture", &Camera::skyTexture)
        .field("sunSize", &Camera::sunSize)
        .field("depth", &Camera::depth)
        .field("fog", &Camera::fog)
        .field("fogColor", &Camera::fogColor)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd);
}

}  // namespace zandor
