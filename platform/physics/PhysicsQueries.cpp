// Ray casts, sphere overlaps, capsule sweeps and penetration, on our own exact shape maths.
#include "platform/physics/PhysicsWorldImpl.h"

namespace zandor {

namespace {

// Keeps the nearest triangle hit. The best distance so far becomes the maximum for the next
// triangle, so farther ones drop out early; at equal distance the first one found stays.
struct MeshRay : btTriangleCallback {
    Vec3 origin, direction;
    float maxDistance;
    std::optional<shapes::RayResult> best;
    void processTriangle(btVector3* tri, int, int) override {
        auto hit = shapes::rayTriangle(origin, direction, best ? best->distance : maxDistance, vec(tri[0]),
                                       vec(tri[1]), vec(tri[2]));
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
};

struct MeshSphere : btTriangleCallback {
    Vec3 center;
    float radius;
    bool touched = false;
    void processTriangle(btVector3* tri, int, int) override {
        // Bullet goes on feeding triangles after a hit, so the rest return here without any maths.
        if (touched) return;
        Vec3 d = center - shapes::closestPointOnTriangle(center, vec(tri[0]), vec(tri[1]), vec(tri[2]));
        touched = dot(d, d) <= radius * radius;
    }
};

// Tests the ray against one collider in the shape's own frame. Rotation and translation keep
// lengths, so the distance found there holds in the world too, and just the normal has to be
// turned back. The direction must be a unit vector for that distance to be a length; callers take
// it from checkRay.
std::optional<shapes::RayResult> rayEntry(ColliderEntry& e, Vec3 origin, Vec3 direction, float maxDistance) {
    Vec3 o = shapes::inverseRotate(e.pose.rotation, origin - e.pose.position);
    Vec3 d = shapes::inverseRotate(e.pose.rotation, direction);
    std::optional<shapes::RayResult> local;
    switch (e.shape.kind) {
        case ColliderShape::Kind::Box: local = shapes::rayBox(o, d, maxDistance, e.shape.halfExtents); break;
        case ColliderShape::Kind::Sphere: local = shapes::raySphere(o, d, maxDistance, e.shape.radius); break;
        case ColliderShape::Kind::Capsule:
            local = shapes::rayCapsule(o, d, maxDistance, e.shape.halfSegment, e.shape.radius);
            break;
        case ColliderShape::Kind::Mesh: {
            auto* mesh = static_cast<btBvhTriangleMeshShape*>(e.btShape.get());
            MeshRay ray;
            ray.origin = o;
            ray.direction = d;
            ray.maxDistance = maxDistance;
            // Bullet's tree picks candidate triangles between the two end points; the exact test
            // and the choice of the nearest happen in MeshRay.
            mesh->performRaycast(&ray, bt(o), bt(o + d * maxDistance));
            local = ray.best;
            break;
        }
    }
    if (local) local->normal = e.pose.rotation * local->normal;
    return local;
}

// Exact test of a sphere against one collider, made in the shape's own frame. Merely touching
// counts for a sphere collider: radii 1 and 0.5 with centres 1.5 apart give true.
bool sphereTouches(ColliderEntry& e, Vec3 center, float radius) {
    Vec3 c = shapes::inverseRotate(e.pose.rotation, center - e.pose.position);
    switch (e.shape.kind) {
        case ColliderShape::Kind::Box: return shapes::sphereOverlapsBox(c, radius, e.shape.halfExtents);
        case ColliderShape::Kind::Sphere: return length(c) <= radius + e.shape.radius;
        case ColliderShape::Kind::Capsule:
            return shapes::sphereOverlapsCapsule(c, radius, e.shape.halfSegment, e.shape.radius);
        case ColliderShape::Kind::Mesh: {
            MeshSphere sphere;
            sphere.center = c;
            sphere.radius = radius;
            btVector3 r(radius, radius, radius);
            // The box around the sphere selects the triangles, and its corners reach farther than
            // the radius, so MeshSphere still measures the real distance to each candidate.
            static_cast<btConcaveShape*>(e.btShape.get())->processAllTriangles(&sphere, bt(c) - r, bt(c) + r);
            return sphere.touched;
        }
    }
    return false;
}

}  // namespace

// Walks Bullet's bounding-volume trees along a ray, nearer boxes first, skipping every box that
// starts beyond `limit`; `visit` may shorten `limit` as it finds hits. Bullet's own ray walk reads
// its limit once, which makes a closest-hit query look at everything along the whole ray.
template <class Visit>
void PhysicsWorld::Impl::walkRay(Vec3 origin, Vec3 direction, float& limit, Visit visit) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    // The 0 for a zero component is a placeholder that is not used: entry() handles that axis
    // before it reads the inverse.
    const float inv[3] = {d[0] != 0 ? 1 / d[0] : 0, d[1] != 0 ? 1 / d[1] : 0, d[2] != 0 ? 1 / d[2] : 0};
    // Where the ray enters the node's box, or -1 when it misses it before `limit`.
    auto entry = [&](const btDbvtNode* node) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        // Starting at 0 makes a box that contains the origin report entry 0, and drops boxes that
        // lie wholly behind it. `limit` is read afresh at each call, so boxes tested after a hit
        // are held to the shorter ray.
        float near = 0, far = limit;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                // Along an axis the ray doesn't move on, it is either between the two planes for
                // its whole length or outside them for good.
                if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
                continue;
            }
            float t0 = (lo[i] - o[i]) * inv[i], t1 = (hi[i] - o[i]) * inv[i];
            // A ray going down an axis meets the upper plane first. From 10 toward a box from 2 to
            // 4 with direction -1, the values are 8 and 6 and are swapped to 6 and 8.
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return -1.0f;
        }
        return near;
    };
    rayStack.clear();
    // Bullet's broadphase keeps two trees, and either may be empty. Both roots share one stack.
    for (const btDbvt& set : broadphase.m_sets)
        if (set.m_root) {
            float t = entry(set.m_root);
            if (t >= 0) rayStack.push_back({set.m_root, t});
        }
    while (!rayStack.empty()) {
        RayNode item = rayStack.back();
        rayStack.pop_back();
        // The limit may have shrunk since this node was pushed: one entered at 7 is dropped once a
        // hit at 4 is known. A box that starts exactly at the limit is still opened, so a collider
        // at an equal distance gets its chance in the tie-break.
        if (item.entry > limit) continue;
        if (item.node->isleaf()) {
            auto* proxy = static_cast<const btBroadphaseProxy*>(item.node->data);
            forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject), visit);
            continue;
        }
        float t0 = entry(item.node->childs[0]), t1 = entry(item.node->childs[1]);
        // The nearer child goes on top, to be opened first.
        if (t0 >= 0 && t1 >= 0 && t0 < t1) {
            rayStack.push_back({item.node->childs[1], t1});
            rayStack.push_back({item.node->childs[0], t0});
        } else {
            // Covers a single child hit, or the second being as near or nearer; pushed last, the
            // second is then opened first.
            if (t0 >= 0) rayStack.push_back({item.node->childs[0], t0});
            if (t1 >= 0) rayStack.push_back({item.node->childs[1], t1});
        }
    }
}

// Shared gate of the ray queries. It writes the normalized direction to `unit` and returns false
// for a ray that can hit nothing, logging that just the first time so a bad caller does not flood
// the log each frame.
bool PhysicsWorld::Impl::checkRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit) {
    unit = normalized(direction);
    // A usable unit vector has a length near 1, so 0.5 separates it clearly from a direction that
    // was zero. An infinite maxDistance is let through because the callers clamp it; NaN would
    // survive the clamp.
    if (!isFinite(origin) || !isFinite(direction) || length(unit) < 0.5f || std::isnan(maxDistance)) {
        if (!reportedBadRay) {
            reportedBadRay = true;
            Log::write("PhysicsWorld::raycast: a ray with a non-finite or zero part misses everything");
        }
        return false;
    }
    // Has to come before the caller walks the trees, and is skipped for a rejected ray.
    flushStructure();
    return true;
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) {
    std::vector<RayHit> out;
    raycastAll(origin, direction, maxDistance, out, filter);
    return out;
}

void PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RayHit>& out,
                              const QueryFilter& filter) {
    // Cleared before the check, so a rejected ray leaves an empty list and not the hits of an
    // earlier query.
    out.clear();
    Impl& impl = *m_impl;
    Vec3 dir;
    if (!impl.checkRay(origin, direction, maxDistance, dir)) return;
    // A negative length becomes 0 and an infinite one kMaxRayDistance.
    float limit = std::clamp(maxDistance, 0.0f, kMaxRayDistance);
    // The visitor leaves `limit` alone here, unlike in raycast, because a nearer hit must not hide
    // the ones behind it.
    const float reach = limit;
    auto& hits = impl.rayHits;
    hits.clear();
    impl.walkRay(origin, dir, limit, [&](ColliderEntry& e) {
        if (!impl.passes(e, filter, false)) return;
        if (auto hit = rayEntry(e, origin, dir, reach)) {
            RayHit h;
            h.collider = e.collider;
            h.distance = hit->distance;
            h.point = origin + dir * hit->distance;
            h.normal = hit->normal;
            // The sequence travels along so that hits at equal distance can be ordered by who
            // joined first, not by the order in which the tree was walked.
            hits.emplace_back(h, e.sequence);
        }
    });
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.first.distance != b.first.distance ? a.first.distance < b.first.distance : a.second < b.second;
    });
    out.reserve(hits.size());
    for (auto& [hit, seq] : hits) out.push_back(hit);
}

// Finds the nearest hit by shortening the ray as it goes. The visitor and walkRay share the same
// `limit` variable, so a hit prunes both the boxes still to be opened and the shape tests still to
// come.
std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    Vec3 dir;
    if (!impl.checkRay(origin, direction, maxDistance, dir)) return std::nullopt;
    float limit = std::clamp(maxDistance, 0.0f, kMaxRayDistance);
    ColliderEntry* best = nullptr;
    shapes::RayResult bestHit;
    impl.walkRay(origin, dir, limit, [&](ColliderEntry& e) {
        if (!impl.passes(e, filter, false)) return;
        auto hit = rayEntry(e, origin, dir, limit);
        if (!hit) return;
        // Equal distances go to the collider that joined first, as in raycastAll.
        if (best && (hit->distance > bestHit.distance || (hit->distance == bestHit.distance && e.sequence > best->sequence)))
            return;
        best = &e;
        bestHit = *hit;
        // With a reach of 100 and a hit at 12, a box entered at 12.5 is no longer opened.
        limit = hit->distance;
    });
    if (!best) return std::nullopt;
    // The world point and the result are built for the winner alone, not for each candidate that
    // was beaten on the way.
    RayHit out;
    out.collider = best->collider;
    out.distance = bestHit.distance;
    out.point = origin + dir * bestHit.distance;
    out.normal = bestHit.normal;
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, filter);
    return out;
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const QueryFilter& filter) {
    out.clear();
    Impl& impl = *m_impl;
    // A radius of 0 is allowed and asks which colliders contain or touch the point.
    if (!isFinite(center) || !std::isfinite(radius) || radius < 0) {
        if (!impl.reportedBadOverlap) {
            impl.reportedBadOverlap = true;
            Log::write("PhysicsWorld::overlapSphere: a non-finite centre or a bad radius overlaps nothing");
        }
        return;
    }
    impl.flushStructure();
    struct Candidates : btBroadphaseAabbCallback {
        Impl* impl;
        const QueryFilter* filter;
        Vec3 center;
        float radius;
        std::vector<ColliderEntry*>* found;
        bool process(const btBroadphaseProxy* proxy) override {
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](ColliderEntry& e) {
                // The broadphase compares boxes only, so each candidate is put through the filter
                // and then the exact shape test, the costlier of the two.
                if (impl->passes(e, *filter, false) && sphereTouches(e, center, radius)) found->push_back(&e);
            });
            return true;
        }
    } candidates;
    candidates.impl = &impl;
    candidates.filter = &filter;
    candidates.center = center;
    candidates.radius = radius;
    candidates.found = &impl.overlapFound;
    impl.overlapFound.clear();
    btVector3 r(radius, radius, radius);
    impl.broadphase.aabbTest(bt(center) - r, bt(center) + r, candidates);
    // Sorting by sequence gives callers an order that does not depend on how the broadphase tree
    // is built.
    std::sort(impl.overlapFound.begin(), impl.overlapFound.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->sequence < b->sequence; });
    out.reserve(impl.overlapFound.size());
    for (ColliderEntry* e : impl.overlapFound) out.push_back(e->collider);
}

std::optional<SweepHit> PhysicsWorld::sweepCapsule(Vec3 center, float radius, float height, Vec3 direction,
                                                   float distance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    Vec3 dir = normalized(direction);
    if (!isFinite(center) || !isFinite(direction) || !std::isfinite(distance) || !std::isfinite(radius) ||
        !std::isfinite(height) || !(radius > 0)) {
        if (!impl.reportedBadSweep) {
            impl.reportedBadSweep = true;
            Log::write("PhysicsWorld::sweepCapsule: a sweep with a non-finite or degenerate part touches nothing");
        }
        return std::nullopt;
    }
    // No direction or no distance is an ordinary case, such as a figure standing still, so it
    // returns without a log entry.
    if (length(dir) < 0.5f || !(distance > 0)) return std::nullopt;
    impl.flushStructure();

    struct Sweep : btCollisionWorld::ConvexResultCallback {
        Impl* impl;
        const QueryFilter* filter;
        btVector3 direction;
        ColliderEntry* hit = nullptr;
        btVector3 normal;
        btVector3 point;
        // An object is let in if at least one of its colliders passes. Others on the same object
        // may not, which is why addSingleResult filters again by collider.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            bool any = false;
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                               [&](ColliderEntry& e) { any = any || impl->passes(e, *filter, true); });
            return any;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* object = r.m_hitCollisionObject;
            // For a compound shape Bullet puts the index of the child in m_triangleIndex.
            int child = object->getUserIndex() == kBodyTag && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = Impl::resolve(object, child);
            // Returning the fraction unchanged leaves the sweep as open as before, so a rejected
            // hit cannot hide a valid one farther on.
            if (!e || !impl->passes(*e, *filter, true)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // For a sweep along x, a wall with normal (-1, 0, 0) gives -1 and counts, while a
            // floor with normal (0, 1, 0) gives 0 and is passed over. Without this a capsule
            // resting on the floor would be stopped by it at distance 0.
            if (n.dot(direction) > -1e-4f) return m_closestHitFraction;   // touching, but moving away
            // The lowered fraction makes Bullet drop later hits that lie farther along.
            m_closestHitFraction = r.m_hitFraction;
            hit = e;
            normal = n;
            point = r.m_hitPointLocal;   // world space for convex sweeps, despite the name
            return r.m_hitFraction;
        }
    } sweep;
    sweep.impl = &impl;
    sweep.filter = &filter;
    sweep.direction = bt(dir);
    // `height` includes both round ends, while Bullet wants the length between their centres:
    // height 1.8 and radius 0.4 give 1.0. A height below twice the radius is held at 0, which
    // leaves a sphere.
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    btTransform from(btQuaternion::getIdentity(), bt(center));
    btTransform to(btQuaternion::getIdentity(), bt(center + dir * distance));
    impl.dynamics.convexSweepTest(&capsule, from, to, sweep);
    if (!sweep.hit) return std::nullopt;
    SweepHit out;
    out.collider = sweep.hit->collider;
    out.point = vec(sweep.point);
    out.normal = normalized(vec(sweep.normal));
    // The fraction is a share of the path from start to end: 0.25 of a sweep of 8 is a distance of
    // 2.
    out.distance = sweep.m_closestHitFraction * distance;
    return out;
}

// Returns the push that would move an upright capsule out of what it overlaps: the deepest contact
// of each collider, added together. Bad input gives a zero vector, the same as touching nothing.
Vec3 PhysicsWorld::capsulePenetration(Vec3 center, float radius, float height, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    if (!isFinite(center) || !std::isfinite(radius) || !std::isfinite(height) || !(radius > 0)) return {};
    impl.flushStructure();
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    // The probe lives on the stack and is not added to the world; contactTest takes such an object
    // for a single query.
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));

    struct Depths : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        const QueryFilter* filter;
        const btCollisionObject* probe;
        std::vector<std::pair<std::uint64_t, std::pair<float, Vec3>>>* deepest;   // per collider: depth, push
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            bool any = false;
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                               [&](ColliderEntry& e) { any = any || impl->passes(e, *filter, true); });
            return any;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet gives overlap as a negative distance, so -0.03 is a depth of 0.03. Points
            // with a gap or mere touch push nothing.
            float depth = -cp.getDistance();
            if (depth <= 0) return 0;
            bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            int child = other->getUserIndex() == kBodyTag ? (probeFirst ? i1 : i0) : -1;
            ColliderEntry* e = Impl::resolve(other, child);
            if (!e || !impl->passes(*e, *filter, true)) return 0;
            // The normal on B points from B toward A.
            Vec3 n = vec(cp.m_normalWorldOnB) * (probeFirst ? 1.0f : -1.0f);
            // One slot per collider, holding its deepest point. A floor met at 0.02 and 0.05
            // pushes by 0.05; adding its points would lift the capsule by 0.07, too far.
            auto slot = std::find_if(deepest->begin(), deepest->end(), [&](const auto& d) { return d.first == e->sequence; });
            if (slot == deepest->end())
                deepest->push_back({e->sequence, {depth, n * depth}});
            else if (depth > slot->second.first)
                slot->second = {depth, n * depth};
            return 0;
        }
    } depths;
    depths.impl = &impl;
    depths.filter = &filter;
    depths.probe = &probe;
    depths.deepest = &impl.depths;
    impl.depths.clear();
    impl.dynamics.contactTest(&probe, depths);
    // Summed in the order the colliders joined, so that the result never depends on Bullet's.
    std::sort(impl.depths.begin(), impl.depths.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Pushes of different colliders add up, so a floor and a wall both have their say. Float
    // addition rounds differently in another order, which is what the sort above guards against.
    Vec3 push;
    for (const auto& [seq, d] : impl.depths) push += d.second;
    return push;
}

}  // namespace zandor
