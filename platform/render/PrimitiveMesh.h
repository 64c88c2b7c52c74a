#pragma once

#include "platform/core/Reflection.h"

#include <cstdint>
#include <vector>

namespace zandor {

// The shapes a MeshRenderer or a model part can be. Sizes before the object's scale, in metres:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1, centred
//   Capsule   diameter 1, 2 high from end to end (y -1..1), hemispherical ends
//   Cylinder  diameter 1, 2 high (y -1..1), closed
//   Plane     1 x 1 in x and z, facing +y (seen from above only)
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane };
void describeEnum(TypeBuilder<PrimitiveShape>& type);

inline constexpr int kPrimitiveShapeCount = 5;

struct MeshVertex {
    float position[3];
    float normal[3];  // unit length, pointing out of the shape
    float uv[2];      // 0..1; v grows upwards on the surface
};

// Triangles wind counter-clockwise seen from outside the shape (right-hand rule on the normal).
// Textures read the right way round from outside, with the shape's +y as up (+z for faces that
// look up): u grows to the viewer's right as the game reads directions (Transform::right is
// up x forward), v grows upwards.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Round shapes in full for the eye, or coarse where only their outline counts (shadows).
enum class MeshDetail { Full, Coarse };
MeshData buildPrimitive(PrimitiveShape shape, MeshDetail detail = MeshDetail::Full);

}  // namespace zandor
