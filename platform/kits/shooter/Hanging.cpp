#include "platform/kits/shooter/Hanging.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace zandor {

namespace {

float inverseOf(float scale) { return std::fabs(scale) > 1e-6f ? 1 / scale : 1; }

}  // namespace

void hangOn(SceneObject& object, SceneObject* parent) {
    Transform& t = object.transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const Vec3 size = t.lossyScale();
    object.setParent(parent);
    t.setPosition(position);
    t.setRotation(rotation);
    // A parent scaled unevenly would stretch the object; its own scale undoes that along the
    // parent's axes, which is exact for an object lined up with them and close for a small one.
    const Vec3 above = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
    t.localScale = {size.x * inverseOf(above.x), size.y * inverseOf(above.y), size.z * inverseOf(above.z)};
}

}  // namespace zandor
