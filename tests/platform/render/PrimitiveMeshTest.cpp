#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/PrimitiveMesh.h"

namespace zandor {
namespace {

Vec3 position(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vec3 normal(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

struct ShapeCase {
    PrimitiveShape shape;
    const char* name;
    Vec3 min, max;   // the documented unscaled bounds
};

const ShapeCase kShapes[] = {
    {PrimitiveShape::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveShape::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveShape::Plane, "Plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
};

// The renderer culls faces by their winding: a triangle wound the wrong way is invisible from
// outside, and a normal pointing in lights the face from behind.
TEST(PrimitiveMesh, EveryTriangleFacesOutwardAndAgreesWithItsNormals) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        MeshData mesh = buildPrimitive(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        int wrong = 0, degenerate = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            ASSERT_LT(*std::max_element(mesh.indices.begin() + static_cast<long>(i),
                                        mesh.indices.begin() + static_cast<long>(i) + 3),
                      mesh.vertices.size());
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
            Vec3 face = cross(position(b) - position(a), position(d) - position(a));
            if (length(face) < 1e-9f) {
                ++degenerate;   // the poles of a sphere close with zero-area slivers
                continue;
            }
            Vec3 normals = normal(a) + normal(b) + normal(d);
            Vec3 centre = (position(a) + position(b) + position(d)) / 3;
            if (dot(face, normals) <= 0) ++wrong;
            // Outward: for these shapes, all convex around the origin, away from the centre.
            if (c.shape != PrimitiveShape::Plane && dot(face, centre) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LE(degenerate, static_cast<int>(mesh.indices.size() / 3 / 8));
        for (const MeshVertex& v : mesh.vertices) EXPECT_NEAR(length(normal(v)), 1.0f, 1e-4f);
    }
}

TEST(PrimitiveMesh, ShapesHaveTheirDocumentedSizes) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        MeshData mesh = buildPrimitive(c.shape);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : mesh.vertices) {
            Vec3 p = position(v);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            EXPECT_GE(v.uv[0], 0.0f);
            EXPECT_LE(v.uv[0], 1.0f);
        }
        // Round shapes touch their bounds only at some facets: allow the facets' inset.
        EXPECT_NEAR(lo.x, c.min.x, 0.02f);
        EXPECT_NEAR(lo.y, c.min.y, 1e-5f);
        EXPECT_NEAR(lo.z, c.min.z, 0.02f);
        EXPECT_NEAR(hi.x, c.max.x, 0.02f);
        EXPECT_NEAR(hi.y, c.max.y, 1e-5f);
        EXPECT_NEAR(hi.z, c.max.z, 0.02f);
    }
}

}  // namespace
}  // namespace zandor
