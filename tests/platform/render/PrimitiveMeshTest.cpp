#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zandor {
namespace {

Vec3 position(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vec3 normal(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

struct ShapeCase {
    PrimitiveShape shape;
    const char* name;
    Vec3 min, max;  // the documented unscaled bounds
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
                ++degenerate;  // the poles of a sphere close with zero-area slivers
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

// The rate at which a texture coordinate grows along a direction across a triangle.
float gradientAlong(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c, int coordinate,
                    Vec3 direction) {
    Vec3 e1 = position(b) - position(a), e2 = position(c) - position(a);
    float d1 = b.uv[coordinate] - a.uv[coordinate], d2 = c.uv[coordinate] - a.uv[coordinate];
    float g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2);
    float det = g11 * g22 - g12 * g12;
    float x = (d1 * g22 - d2 * g12) / det, y = (d2 * g11 - d1 * g12) / det;
    return dot(e1 * x + e2 * y, direction);
}

// A poster on a box or a label round a barrel must not come out mirrored: looking at a face from
// outside, u grows to the right as the game reads it (right = up x forward) and v grows upwards.
TEST(PrimitiveMesh, TexturesReadTheRightWayRoundFromOutside) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        MeshData mesh = buildPrimitive(c.shape);
        int checked = 0, wrong = 0;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& d = mesh.vertices[mesh.indices[i + 2]];
            Vec3 n = normalized(normal(a) + normal(b) + normal(d));
            if (length(cross(position(b) - position(a), position(d) - position(a))) < 1e-9f) continue;
            Vec3 up, right;
            if (std::fabs(n.y) < 0.1f) {
                up = {0, 1, 0};  // a side: the shape's +y is up
            } else if (n.y > 0.999f && normal(a).y > 0.999f && normal(b).y > 0.999f && normal(d).y > 0.999f) {
                up = {0, 0, 1};  // a flat top, seen from above with +z as up
            } else {
                continue;
            }
            // Looking at the face means looking along -n; right = up x forward.
            right = cross(up, -n);
            ++checked;
            if (gradientAlong(a, b, d, 0, right) <= 0 || gradientAlong(a, b, d, 1, up) <= 0) ++wrong;
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace zandor
