#pragma once

#include "platform/core/Math.h"

namespace zandor {

class SceneObject;

// Makes a new root object that copies `original` and everything below it: names, tags, active
// flags, local poses, and every component with its described fields and writable properties.
// A reference to an object or component inside the copied branch points at its counterpart in
// the copy; one to anything outside stays as it was. State a component keeps to itself (timers,
// an animator's current state, a body's contacts) is not copied: the copy starts as content
// would. The root of the copy is placed at `position` and `rotation` (world space); it is built
// whole before any of its components hears its creation step, as a scene is.
SceneObject& copyObject(const SceneObject& original, Vec3 position, Quat rotation);

}  // namespace zandor
