#include "platform/render/PrimitiveMesh.h"

#include <cmath>

namespace zandor {

namespace {

constexpr float kPi = 3.14159265358979f;
// Facets round the axis and rings from pole to pole. In full, enough that a sphere filling a
// third of a 720-pixel screen still reads as round; coarse is for shadows, where only the outline
// counts and it is seen at a few texels.
struct Facets {
    int segments, rings;
};
constexpr Facets facetsOf(MeshDetail detail) { return detail == MeshDetail::Full ? Facets{24, 16} : Facets{8, 6}; }

void addVertex(MeshData& mesh, Vec3 p, Vec3 n, float u, float v) {
    mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
}

// A quad from four corners given counter-clockwise as seen from the side the normal points to;
// a's texture corner is (u0, v0), c's is (1 - u0, 1 - v0).
void addQuad(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, float u0 = 0, float v0 = 0) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    addVertex(mesh, a, normal, u0, v0);
    addVertex(mesh, b, normal, 1 - u0, v0);
    addVertex(mesh, c, normal, 1 - u0, 1 - v0);
    addVertex(mesh, d, normal, u0, 1 - v0);
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData box() {
    MeshData mesh;
    const float h = 0.5f;
    // For each face: its normal and two in-face axes whose cross product is that normal.
    struct Face {
        Vec3 normal, u, v;
    };
    const Face faces[] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                          {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        Vec3 centre = f.normal * h;
        Vec3 u = f.u * h, v = f.v * h;
        // Counter-clockwise by the right-hand rule runs to the left of a viewer who reads the
        // world as the game does (right() = up x forward), so the texture starts at b's corner.
        addQuad(mesh, centre - u - v, centre + u - v, centre + u + v, centre - u + v, f.normal, 1, 0);
    }
    return mesh;
}

// A surface of revolution about y from a profile of (radius, height, normal) points listed from
// the bottom up; consecutive points are joined into a band of quads.
struct ProfilePoint {
    float radius, y;
    float normalRadial, normalY;
    float v;
};

void revolve(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float angle = 2 * kPi * static_cast<float>(s) / segments;
            float cx = std::sin(angle), cz = std::cos(angle);
            // Seen from outside the angle grows to the viewer's left: u runs the other way.
            addVertex(mesh, {p.radius * cx, p.y, p.radius * cz},
                      normalized({p.normalRadial * cx, p.normalY, p.normalRadial * cz}),
                      1 - static_cast<float>(s) / segments, p.v);
        }
    for (std::uint32_t ring = 0; ring + 1 < profile.size(); ++ring)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = base + ring * columns + s, b = a + 1;
            std::uint32_t c = a + columns, d = b + columns;
            // Seen from outside, the angle grows to the right and the rings go up.
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
}

// Half a sphere's worth of profile points of radius r centred at height `centre`, from the
// equator (exclusive or inclusive) towards a pole; `up` picks the upper or lower half.
void addHemisphere(std::vector<ProfilePoint>& profile, float r, float centre, bool up, float v0, float v1,
                   int rings) {
    for (int i = 0; i <= rings; ++i) {
        int k = up ? i : rings - i;  // lower half runs from the pole up to the equator
        float phi = kPi / 2 * static_cast<float>(k) / rings;  // 0 at the equator
        float radial = k == rings ? 0.0f : std::cos(phi);     // exactly 0 at the pole
        float vertical = up ? std::sin(phi) : -std::sin(phi);
        float t = static_cast<float>(i) / rings;
        profile.push_back({r * radial, centre + r * vertical, radial, vertical, v0 + (v1 - v0) * t});
    }
}

MeshData sphere(Facets facets) {
    const int rings = facets.rings;
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = kPi * static_cast<float>(i) / rings;  // 0 at the bottom pole
        // Exactly 0 at the poles, so that their triangles close without slivers.
        float radial = i == 0 || i == rings ? 0.0f : std::sin(theta);
        float vertical = -std::cos(theta);
        profile.push_back({0.5f * radial, 0.5f * vertical, radial, vertical, static_cast<float>(i) / rings});
    }
    revolve(mesh, profile, facets.segments);
    return mesh;
}

MeshData capsule(Facets facets) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const int rings = facets.rings / 2;
    addHemisphere(profile, 0.5f, -0.5f, false, 0.0f, 0.25f, rings);
    addHemisphere(profile, 0.5f, 0.5f, true, 0.75f, 1.0f, rings);  // joined to the lower one by the side
    revolve(mesh, profile, facets.segments);
    return mesh;
}

void addDisc(MeshData& mesh, float y, bool facingUp, int segments) {
    auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    Vec3 n{0, facingUp ? 1.0f : -1.0f, 0};
    addVertex(mesh, {0, y, 0}, n, 0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * kPi * static_cast<float>(s) / segments;
        float cx = std::sin(angle), cz = std::cos(angle);
        addVertex(mesh, {0.5f * cx, y, 0.5f * cz}, n, 0.5f + 0.5f * cx, 0.5f + 0.5f * cz);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = centre + 1 + s, b = a + 1;
        // Seen from above, the angle (from +z towards +x) grows counter-clockwise.
        if (facingUp)
            mesh.indices.insert(mesh.indices.end(), {centre, a, b});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, b, a});
    }
}

MeshData cylinder(Facets facets) {
    MeshData mesh;
    revolve(mesh, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, facets.segments);
    addDisc(mesh, 1, true, facets.segments);
    addDisc(mesh, -1, false, facets.segments);
    return mesh;
}

MeshData plane() {
    MeshData mesh;
    // Seen from above with +z as up, the texture stands the right way round.
    addQuad(mesh, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {0, 1, 0}, 0, 1);
    return mesh;
}

}  // namespace

void describeEnum(TypeBuilder<PrimitiveShape>& type) {
    type.named("PrimitiveShape")
        .enumerator("Box", PrimitiveShape::Box)
        .enumerator("Sphere", PrimitiveShape::Sphere)
        .enumerator("Capsule", PrimitiveShape::Capsule)
        .enumerator("Cylinder", PrimitiveShape::Cylinder)
        .enumerator("Plane", PrimitiveShape::Plane);
}

MeshData buildPrimitive(PrimitiveShape shape, MeshDetail detail) {
    const Facets facets = facetsOf(detail);
    switch (shape) {
        case PrimitiveShape::Box:
            return box();
        case PrimitiveShape::Sphere:
            return sphere(facets);
        case PrimitiveShape::Capsule:
            return capsule(facets);
        case PrimitiveShape::Cylinder:
            return cylinder(facets);
        case PrimitiveShape::Plane:
            return plane();
    }
    return box();
}

}  // namespace zandor
