#pragma once

#include "platform/core/Math.h"
#include "platform/render/Matrix.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Rgba.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zandor {

class World;

// One primitive to draw: its shape, its pose in the world and how it looks.
struct DrawItem {
    PrimitiveShape mesh = PrimitiveShape::Box;
    Mat4 model;
    Rgba color;
    // "folder/name", empty: none. It reads the name kept by the component or model the item came
    // from, so it holds while the world stays as it was when the list was built.
    std::string_view texture;
    float tiling = 1;
    float tileSize = 0;      // metres per repeat laid from world positions; 0: `tiling` per face
    bool unlit = false;      // effects glow in their own colour
    float viewDistance = 0;  // metres from the eye to the item's origin, for sorting
};

// Everything the 3D pass of a frame needs, read from the world without any GL: the renderer of
// the desktop front end draws it, tests look at it. What is not active in the hierarchy (or
// waits for destruction) is not in it.
struct DrawList {
    bool hasCamera = false;  // without one only the sky colour is shown
    Vec3 eye;
    Mat4 view, projection;
    Rgba sky{0, 0, 0, 1};  // at the horizon
    Rgba zenith{0, 0, 0, 1};
    std::string_view skyTexture;  // a view of the camera's name, as for items' textures
    float sunSize = 0;            // degrees
    bool fog = false;
    Rgba fogColor;
    float fogStart = 0, fogEnd = 1;

    Vec3 lightDirection{0, -1, 0};  // unit, the way the light travels
    Rgba lightColor{1, 1, 1, 1};    // already multiplied by the intensity
    Rgba ambient{0.4f, 0.4f, 0.4f, 1};
    bool shadows = false;  // the light casts shadows of the opaque items

    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;  // farthest first, so that blending stacks right

    // What building the list uses on the way (poses of a model's joints and parts), kept so that
    // a list refilled every frame allocates nothing once its buffers have grown.
    std::vector<Mat4> jointPoses, partPoses;

    // Back to an empty list without a camera, keeping the buffers.
    void clear();

    // Where a world point lands in a viewport of that many pixels: x and y in pixels from the
    // lower-left corner, z the distance along the view (metres). Nullopt behind the eye.
    std::optional<Vec3> toScreen(Vec3 world, float width, float height) const;
};

// Refills `list` with the world as it is now. aspect: width / height of the viewport [limit: > 0]
void buildDrawList(const World& world, float aspect, DrawList& list);
// The same into a new list (tests, one-off pictures); a renderer keeps one list and refills it.
DrawList buildDrawList(const World& world, float aspect);

}  // namespace zandor
