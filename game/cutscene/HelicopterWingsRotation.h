#pragma once

#include "platform/core/Component.h"

namespace zandor {

class SceneObject;

// Spins the two rotors every frame: the main rotor about its own z axis, the tail rotor about its
// own x axis. The step is per frame on purpose, not per second, so a slower device spins slower.
class HelicopterWingsRotation final : public Component {
public:
    Ref<SceneObject> HeliCopterWing1;
    Ref<SceneObject> HeliCopterWing2;
    int yAxisSpeed = 100;   // degrees per frame, HeliCopterWing1
    int xAxisSpeed = 100;   // degrees per frame, HeliCopterWing2

    static void describe(TypeBuilder<HelicopterWingsRotation>& type);

protected:
    void onFrame() override;
};

}  // namespace zandor
