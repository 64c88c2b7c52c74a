#pragma once

#include "platform/core/Component.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Rgba.h"

#include <string>

namespace zandor {

// Draws one primitive shape at its object's pose, lit by the scene's light. The shape's size comes
// from the object's scale (see PrimitiveShape for the unscaled sizes).
class MeshRenderer final : public Component {
public:
    PrimitiveShape mesh = PrimitiveShape::Box;
    Rgba color;
    // A sprite of the content ("folder/name"), multiplied with the colour; empty: none. A name
    // that does not load is logged once and drawn in the plain colour.
    std::string texture;
    float tiling = 1;  // repeats of the texture across each face
    // Metres of the world one repeat of the texture covers, laid on each face from its world
    // position (floors from x and z, walls from their side and y), so walls and floors of any size
    // show bricks and slabs at one scale and neighbouring pieces line up. 0: `tiling` per face.
    float tileSize = 0;
    // Drawn after everything opaque, blended by alpha and without hiding what is behind.
    bool transparent = false;

    static void describe(TypeBuilder<MeshRenderer>& type);
};

}  // namespace zandor
