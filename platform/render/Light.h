#pragma once

#include "platform/core/Component.h"
#include "platform/render/Rgba.h"

namespace zandor {

enum class LightKind { Directional };
void describeEnum(TypeBuilder<LightKind>& type);

// The sun of the scene: light travelling along its object's forward (+z), with an ambient term
// that lights the faces turned away from it. The first one enabled and active in the hierarchy
// lights the scene; without one, the scene is lit by a default sun from above and in front.
class Light final : public Component {
public:
    LightKind kind = LightKind::Directional;
    Rgba color{1, 0.97f, 0.9f, 1};
    float intensity = 1;                  // multiplies color, >= 0
    Rgba ambient{0.38f, 0.4f, 0.45f, 1};  // added to every lit surface
    bool shadows = true;                  // opaque things cast shadows (where the renderer draws them)

    static Light* current(const World& world);

    static void describe(TypeBuilder<Light>& type);
};

}  // namespace zandor
