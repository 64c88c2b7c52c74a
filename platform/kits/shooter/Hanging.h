#pragma once

namespace zandor {

class SceneObject;

// Moves `object` under `parent` (nullptr: a root of the scene) where it is in the world: same
// position, rotation and size, whatever the new parent's pose and scale.
void hangOn(SceneObject& object, SceneObject* parent);

}  // namespace zandor
