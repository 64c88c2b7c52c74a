#pragma once

#include "platform/core/Component.h"
#include "platform/render/Rgba.h"

#include <string>

namespace zandor {

class World;

// A point of view of the 3D scene, looking along its object's forward (+z). Of the cameras that
// are enabled and active in the hierarchy, the one with the highest depth renders (the first in
// hierarchy order on a tie); the others are ignored, so switching views is enabling one camera
// and disabling another. Where nothing is drawn the sky shows: skyColor at the horizon (the fog
// colour when there is fog, so that far ground and sky meet without a seam) turning to
// zenithColor overhead, or skyTexture wrapped round the dome, with the sun's disc where the light
// comes from.
class Camera final : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees [1, 179]
    float nearClip = 0.1f;   // metres, > 0
    float farClip = 1000;    // metres, > nearClip
    Rgba skyColor{0.55f, 0.7f, 0.88f, 1};
    Rgba zenithColor{0.3f, 0.5f, 0.85f, 1};
    std::string skyTexture;  // "folder/name", its top row overhead; empty: the colours above
    float sunSize = 1.5f;    // the sun disc's radius in degrees; 0: no disc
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
