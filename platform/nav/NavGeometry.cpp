/*
 * Gathers the surfaces of a level's unmoving colliders into one list of world-space triangles,
 * walking the object tree from a root or from the world's roots. Boxes of positive size are built
 * here and, when upright, also noted as solids for the bake to carve; other colliders supply their
 * own triangles. Data is only appended, so indices already stored stay valid.
 */
#include "platform/nav/NavGeometry.h"

#include <cmath>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheeledVehicle.h"

namespace zandor {
namespace {

bool moves(const SceneObject& object) {
    return object.getComponent<RigidBody>() || object.getComponent<CharacterMover>() ||
           object.getComponent<WheeledVehicle>() || object.getComponent<NavAgent>();
}

// Boxes whose up axis stays within this of vertical count as upright solids (cos of ~2.5 degrees).
constexpr float kUpright = 0.999f;

}  // namespace

void NavGeometry::addTriangles(const std::vector<Vec3>& moreVertices, const std::vector<int>& moreTriangles) {
    // Taken before the insert: with 8 vertices present, an incoming index 2 becomes 10.
    int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), moreVertices.begin(), moreVertices.end());
    for (int i : moreTriangles) triangles.push_back(base + i);
}

void NavGeometry::addBox(Vec3 center, Vec3 size, Quat rotation) {
    Vec3 h = size * 0.5f;
    int base = static_cast<int>(vertices.size());
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i)
        vertices.push_back(center + rotation * Vec3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Outward faces, counter-clockwise seen from outside, as Collider::appendTriangles writes them.
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : kFaces) triangles.insert(triangles.end(), {base + f[0], base + f[1], base + f[2]});
    // The y of the turned up axis is the cosine of the tilt: 1 when upright, 0 on its side, -1
    // upside down.
    if ((rotation * Vec3{0, 1, 0}).y >= kUpright) {
        Solid s;
        // Corners 0, 4, 5 and 1 have bit 1 clear, so they form the bottom face, taken in order
        // around its rim; 0, 1, 4, 5 would cross itself.
        s.corners[0] = vertices[base + 0];
        s.corners[1] = vertices[base + 4];
        s.corners[2] = vertices[base + 5];
        s.corners[3] = vertices[base + 1];
        s.bottom = center.y - h.y;
        s.top = center.y + h.y;
        solids.push_back(s);
    }
}

NavGeometry NavGeometry::fromStaticColliders(const World& world, const SceneObject* root) {
    NavGeometry geometry;
    std::function<void(const SceneObject&)> visit = [&](const SceneObject& object) {
        // Returning here also skips the children, so whatever hangs below a moving or inactive
        // object is left out.
        if (!object.activeInTree() || object.isDestroyQueued() || moves(object)) return;
        for (Component* c : object.components()) {
            auto* collider = dynamic_cast<Collider*>(c);
            if (!collider || !collider->isLive() || collider->isTrigger) continue;
            auto* box = dynamic_cast<BoxCollider*>(collider);
            const Transform& t = object.transform();
            Vec3 scale = t.lossyScale();
            // Flat, mirrored or NaN-sized boxes fail these tests and take the general way below,
            // without a solid.
            if (box && isFinite(t.position()) && scale.x > 0 && scale.y > 0 && scale.z > 0 && box->size.x > 0 &&
                box->size.y > 0 && box->size.z > 0) {
                Quat rotation = t.rotation();
                // The box's centre is in the object's own units, so it is scaled, then turned,
                // then moved.
                geometry.addBox(t.position() + rotation * zandor::scale(box->center, scale),
                                zandor::scale(box->size, scale), rotation);
            } else {
                std::vector<Vec3> v;
                std::vector<int> i;
                collider->appendTriangles(v, i);
                geometry.addTriangles(v, i);
            }
        }
        for (const auto& child : object.children()) visit(*child);
    };
    if (root) {
        visit(*root);
    } else {
        // Without a root, the kept roots are visited as well as the scene's.
        for (const auto* roots : {&world.sceneRoots(), &world.keptRoots()})
            for (const auto& r : *roots) visit(*r);
    }
    return geometry;
}

}  // namespace zandor
