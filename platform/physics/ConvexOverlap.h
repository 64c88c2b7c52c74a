#pragma once

// Whether two of the module's convex Bullet shapes overlap, answered without Bullet's GJK and
// EPA wherever the answer is clear. The trigger pass asks this of every shape a trigger volume's
// bounds meet on every fixed step; a terrorist's detector zone (10 m across) stands in the walls,
// the crates and the other terrorists all the time, and Bullet's closest points of a penetrating
// pair (EPA) cost a few microseconds each. Only this module includes it.

#include <btBulletCollisionCommon.h>

namespace zandor::physics_detail {

enum class Overlap { Apart, Overlapping, Unsure };

// Bullet rounds each shape by its margin: a box is its inner box swept by a sphere of the margin,
// a sphere its centre swept by its radius, a capsule its segment swept by its radius, and two
// shapes overlap (touching counts) where those swept shapes meet. This answers Apart or
// Overlapping only when the answer holds with a clearance of `kOverlapTolerance` on the side it
// gives, far beyond Bullet's own error, so that it is Bullet's answer; pairs closer to touching,
// and shapes other than boxes, spheres and capsules, are Unsure and left to Bullet.
constexpr double kOverlapTolerance = 2e-3;   // m

Overlap classifyOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                        const btTransform& poseB);

}  // namespace zandor::physics_detail
