#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace zandor {

class SceneObject;
class World;

// The level as the navigation bake sees it: world-space triangles, plus the solid boxes among
// them. A closed box leaves an empty space inside that would bake as a walkable island; the bake
// carves the boxes' insides away and keeps their roofs.
struct NavGeometry {
    // An upright box (turned about y only): its corners on the ground plane and its height range.
    struct Solid {
        Vec3 corners[4];   // y ignored
        float bottom = 0, top = 0;
        friend bool operator==(const Solid&, const Solid&) = default;
    };

    std::vector<Vec3> vertices;
    std::vector<int> triangles;   // three indices into `vertices` per triangle
    std::vector<Solid> solids;

    void addTriangles(const std::vector<Vec3>& moreVertices, const std::vector<int>& moreTriangles);
    // A box turned by `rotation`; it is carved as a solid when it stands upright.
    void addBox(Vec3 center, Vec3 size, Quat rotation = {});

    // The enabled solid colliders of the objects active below `root` (the whole world when null)
    // that nothing moves: objects with a RigidBody, CharacterMover, WheeledVehicle or NavAgent,
    // and everything below them, are left out.
    static NavGeometry fromStaticColliders(const World& world, const SceneObject* root = nullptr);

    bool empty() const { return triangles.empty(); }
};

}  // namespace zandor
