#pragma once

#include "platform/core/Component.h"
#include "platform/render/Rgba.h"

namespace zandor {

class World;

// A point of view of the 3D scene, looking along its object's forward (+z). Of the cameras that
// are enabled and active in the hierarchy, the one with the highest depth renders (the first in
// hierarchy order on a tie); the others are ignored, so switching views is enabling one camera
// and disabling another. Where nothing is drawn the sky colour shows.
class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees [1, 179]
    float nearClip = 0.1f;   // metres, > 0
    float farClip = 1000;    // metres, > nearClip
    Rgba skyColor{0.55f, 0.7f, 0.88f, 1};
    int depth = 0;

    // Linear distance fog from fogStart to fogEnd (metres), towards fogColor.
    bool fog = false;
    Rgba fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogStart = 40;
    float fogEnd = 250;

    // The camera that renders the world now, or nullptr.
    static Camera* current(const World& world);

    static void describe(TypeBuilder<Camera>& type);
};

}  // namespace zandor
