// Trigger and collision contacts: found after each step, queued, and delivered to listeners;
// and the pairs of colliders told to ignore each other.
#include "platform/physics/ConvexOverlap.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace zandor {

// Each overlap change becomes two events, one per side, so the listeners on both objects hear it
// with their own collider as self. The side passed first is told first.
void PhysicsWorld::Impl::queueTrigger(PendingEvent::Kind kind, const Ref<Collider>& a, const Ref<Collider>& b) {
    // Body, point, normal and velocity stay empty, since deliver() hands a trigger listener
    // nothing but the other collider.
    pending.push_back({kind, a, b, {}, {}, {}, {}});
    pending.push_back({kind, b, a, {}, {}, {}, {}});
}

// Forgets the pairs the entry takes part in, matched by its sequence. Overlaps queue an exit for
// both sides. Touches go without an event, as there is no collision exit kind, so a pair that
// touches again later counts as new.
void PhysicsWorld::Impl::dropPairsOf(const ColliderEntry& e) {
    // erase_if keeps the order of what remains, so both lists stay sorted by key for the binary
    // searches in the detect steps.
    std::erase_if(triggerPairs, [&](const TriggerPair& p) {
        if (p.key.first != e.sequence && p.key.second != e.sequence) return false;
        queueTrigger(PendingEvent::Kind::TriggerExit, p.first, p.second);
        return true;
    });
    std::erase_if(contactPairs, [&](const PairKey& k) { return k.first == e.sequence || k.second == e.sequence; });
}

// Empties the queue in order, including events that handlers add on the way. A call made from
// inside a handler returns at once, so such events run after the current one and not nested within
// it.
void PhysicsWorld::Impl::deliver() {
    if (delivering) return;   // the outer loop picks up what handlers queue
    delivering = true;
    // Handlers may queue more while this runs; the queue keeps its room for the next step.
    while (nextPending < pending.size()) {
        // The event is moved out and the index advanced before any handler runs, because a handler
        // that queues more can make the vector reallocate and would leave a reference into it
        // dangling.
        PendingEvent event = std::move(pending[nextPending++]);
        Collider* self = event.self.get();
        Collider* other = event.other.get();
        if (!self || !other) continue;
        // Listeners are walked on a copy of the component list, since a handler may add or remove
        // components on that very object. One shared copy is enough because deliver() does not
        // nest.
        receivers.assign(self->object().components().begin(), self->object().components().end());
        for (const Ref<Component>& ref : receivers) {
            Component* c = ref.get();
            // Checked again before each listener: an earlier one in this same loop may have
            // destroyed the component or either collider, and `other` and `self` are plain
            // pointers.
            if (!c || !c->isLive() || !event.self || !event.other) continue;
            auto* listener = dynamic_cast<ContactListener*>(c);
            if (!listener) continue;
            switch (event.kind) {
                case PendingEvent::Kind::TriggerEnter: listener->onTriggerEnter(*other); break;
                case PendingEvent::Kind::TriggerExit: listener->onTriggerExit(*other); break;
                case PendingEvent::Kind::CollisionEnter: {
                    Collision collision;
                    collision.collider = other;
                    collision.thisCollider = self;
                    collision.rigidBody = event.otherBody.get();
                    collision.point = event.point;
                    collision.normal = event.normal;
                    collision.relativeVelocity = event.relativeVelocity;
                    listener->onCollisionEnter(collision);
                    break;
                }
            }
        }
    }
    // Cleared once the loop has caught up, so nextPending and the queue go back to zero together.
    // Resetting one without the other would skip events or repeat them.
    pending.clear();
    nextPending = 0;
    delivering = false;
}

// Trigger volumes on moving objects are brought to the poses written back by the bodies.
void PhysicsWorld::Impl::refreshTriggerPoses() {
    for (ColliderEntry* each : triggers) {
        ColliderEntry& e = *each;
        if (!movable(e)) continue;
        // The version is a cheap first test that spares computing the pose for transforms nobody
        // has touched.
        std::uint64_t version = e.transform->poseVersion();
        if (version == e.poseVersion) continue;
        Pose pose = objectPose(e.collider->object());
        if (!isFinitePose(pose)) continue;   // the next fixed step takes it out
        // A transform can get a new version and still end at the same pose. The follower then
        // stays put, but the version is stored so the comparison is not repeated next time.
        if (!(pose == e.objectPose)) moveFollower(e, pose);
        e.poseVersion = version;
    }
}

// Whether trigger volume `t` overlaps collider `e`, which is not part of a body: as in the last
// step when neither moved since, else without Bullet where the shapes answer clearly, else as
// Bullet's contact test answers. The answer goes into freshVerdicts, to be kept for the next step.
bool PhysicsWorld::Impl::overlapsFollower(ColliderEntry& t, ColliderEntry& e, btCollisionWorld::ContactResultCallback& bullet) {
    const btCollisionObject& other = *e.follower;
    const std::size_t hint = freshVerdicts.size();
    const ColliderEntry::Verdict* kept = nullptr;
    if (hint < t.verdicts.size() && t.verdicts[hint].other == &other) {
        kept = &t.verdicts[hint];   // the bounds meet the same colliders in the same order, mostly
    } else {
        auto found = std::find_if(t.verdicts.begin(), t.verdicts.end(), [&](const auto& v) { return v.other == &other; });
        if (found != t.verdicts.end()) kept = &*found;
    }
    bool meets = false;
    if (kept && kept->moves == t.moves && kept->otherMoves == e.moves) {
        meets = kept->overlapping;
    } else {
        btRigidBody& volume = *t.follower;
        switch (classifyOverlap(*volume.getCollisionShape(), volume.getWorldTransform(), *other.getCollisionShape(),
                                other.getWorldTransform())) {
            case Overlap::Apart: meets = false; break;
            case Overlap::Overlapping: meets = true; break;
            case Overlap::Unsure: {
                dynamics.contactPairTest(&volume, e.follower.get(), bullet);
                meets = std::find(overlapping.begin(), overlapping.end(), &e) != overlapping.end();
                break;
            }
        }
    }
    freshVerdicts.push_back({&other, t.moves, e.moves, meets});
    return meets;
}

void PhysicsWorld::Impl::detectTriggers() {
    std::vector<TriggerPair>& current = currentTriggers;
    current.clear();
    // What meets a trigger volume's bounds, as Bullet's own contact test would walk it.
    struct Candidates final : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        std::vector<const btCollisionObject*>& found;
        explicit Candidates(std::vector<const btCollisionObject*>& into) : found(into) {}
        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object != self) found.push_back(object);
            return true;
        }
    };
    // Bullet's answer for the pairs left to it.
    struct Overlaps final : btCollisionWorld::ContactResultCallback {
        ColliderEntry* trigger = nullptr;
        std::vector<ColliderEntry*>& found;
        explicit Overlaps(std::vector<ColliderEntry*>& into) : found(into) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            bool firstIsTrigger = w0->getCollisionObject() == trigger->follower.get();
            const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
            int child = firstIsTrigger ? i1 : i0;
            if (other->getUserIndex() != kBodyTag) child = -1;
            ColliderEntry* e = resolve(other, child);
            if (e && e != trigger && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
            return 0;
        }
    };
    for (ColliderEntry* each : triggers) {
        ColliderEntry& t = *each;
        btRigidBody& volume = *t.follower;
        overlapping.clear();
        Overlaps overlaps(overlapping);
        overlaps.trigger = &t;
        triggerCandidates.clear();
        freshVerdicts.clear();
        if (t.verdictsGeneration != bulletObjectsGeneration) {
            t.verdicts.clear();
            t.verdictsGeneration = bulletObjectsGeneration;
        }
        Candidates candidates(triggerCandidates);
        candidates.self = &volume;
        btVector3 low, high;
        volume.getCollisionShape()->getAabb(volume.getWorldTransform(), low, high);
        dynamics.getBroadphase()->aabbTest(low, high, candidates);
        for (const btCollisionObject* object : triggerCandidates) {
            if (object->getUserIndex() != kFollowerTag && object->getUserIndex() != kBodyTag) continue;
            // Pairs told to ignore each other skip the narrow phase: a zone round a figure would
            // otherwise measure its overlap with the figure's own parts every step.
            if (!volume.checkCollideWith(object)) continue;
            if (object->getUserIndex() == kBodyTag) {
                // A body none of whose parts the volume hears needs no contact test.
                const auto& parts = static_cast<const ObjectEntry*>(object->getUserPointer())->parts;
                if (std::none_of(parts.begin(), parts.end(), [&](const ColliderEntry* part) { return hear(t, *part); }))
                    continue;
                dynamics.contactPairTest(&volume, const_cast<btCollisionObject*>(object), overlaps);
                continue;
            }
            // A collider that is not part of a body is a Bullet object of its own: the pairs the loop
            // below drops are dropped before their narrow phase, which most of them (a fixed volume
            // on fixed ground) never need.
            ColliderEntry* e = resolve(object, -1);
            if (!e || e == &t || !pairCanCount(t, *e)) continue;
            if (overlapsFollower(t, *e, overlaps) &&
                std::find(overlapping.begin(), overlapping.end(), e) == overlapping.end())
                overlapping.push_back(e);
        }
        t.verdicts.swap(freshVerdicts);
        freshVerdicts.clear();
        for (ColliderEntry* e : overlapping) {
            if (!pairCanCount(t, *e)) continue;
            bool tFirst = t.sequence < e->sequence;
            current.push_back({pairKey(t.sequence, e->sequence), tFirst ? t.collider : e->collider,
                               tFirst ? e->collider : t.collider});
        }
    }
    // Two triggers that overlap find each other twice; both finds say the same.
    auto byKey = [](const TriggerPair& a, const TriggerPair& b) { return a.key < b.key; };
    std::sort(current.begin(), current.end(), byKey);
    current.erase(std::unique(current.begin(), current.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
                  current.end());
    // Both lists are sorted by key: one walk of each against the other.
    auto queueMissing = [&](const std::vector<TriggerPair>& pairs, const std::vector<TriggerPair>& in,
                            PendingEvent::Kind kind) {
        auto at = in.begin();
        for (const TriggerPair& p : pairs) {
            while (at != in.end() && at->key < p.key) ++at;
            if (at == in.end() || p.key < at->key) queueTrigger(kind, p.first, p.second);
        }
    };
    queueMissing(triggerPairs, current, PendingEvent::Kind::TriggerExit);
    queueMissing(current, triggerPairs, PendingEvent::Kind::TriggerEnter);
    triggerPairs.swap(current);
}

// Reads the touching pairs from Bullet's contact manifolds and queues a CollisionEnter for those
// that were not in contactPairs after the previous call.
void PhysicsWorld::Impl::detectContacts() {
    std::vector<FreshContact>& fresh = freshTouches;
    std::vector<PairKey>& current = currentContacts;
    fresh.clear();
    current.clear();
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        // The smallest distance is the deepest point: of 0.01, -0.02 and -0.005 the second is
        // taken. It stands for the whole manifold.
        int deepest = 0;
        for (int p = 1; p < manifold->getNumContacts(); ++p)
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        ColliderEntry* a = resolve(body0, body0->getUserIndex() == kBodyTag ? point.m_index0 : -1);
        ColliderEntry* b = resolve(body1, body1->getUserIndex() == kBodyTag ? point.m_index1 : -1);
        if (!a || !b || a->trigger || b->trigger) continue;
        // At least one side must be a part of a dynamic body, or the touch is left out.
        bool dynamic = (a->owner->isDynamic() && a->part >= 0) || (b->owner->isDynamic() && b->part >= 0);
        if (!dynamic) continue;
        PairKey key = pairKey(a->sequence, b->sequence);
        // A known pair remains as long as its manifold has a point, even beyond kTouchDistance,
        // while a new pair must come within that distance. Without this difference a body hovering
        // around the limit would enter again and again.
        if (std::binary_search(contactPairs.begin(), contactPairs.end(), key)) {
            current.push_back(key);
        } else if (point.getDistance() <= kTouchDistance) {
            current.push_back(key);
            fresh.push_back({key, i, a, b, vec(point.getPositionWorldOnB()), vec(point.m_normalWorldOnB)});
        }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    contactPairs.swap(current);
    // Of two touches of one pair (two manifolds of a compound), the later one counts.
    std::sort(fresh.begin(), fresh.end(),
              [](const FreshContact& a, const FreshContact& b) { return a.key != b.key ? a.key < b.key : a.order < b.order; });
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (i + 1 < fresh.size() && fresh[i + 1].key == fresh[i].key) continue;
        const FreshContact& touch = fresh[i];
        ColliderEntry* first = touch.a->sequence < touch.b->sequence ? touch.a : touch.b;
        ColliderEntry* second = first == touch.a ? touch.b : touch.a;
        // Bullet's normal points from b toward a, so it is turned round when b is the side with
        // the lower sequence.
        Vec3 normalTowardFirst = first == touch.a ? touch.normal : -touch.normal;
        Vec3 relative = velocityOf(*first) - velocityOf(*second);
        // The two events mirror each other: the normal points toward the receiver, and the
        // velocity is the receiver's relative to the other. At speeds 3 and 1 along one axis, the
        // first hears 2 and the second -2.
        pending.push_back({PendingEvent::Kind::CollisionEnter, first->collider, second->collider,
                           second->owner->rigidBody, touch.point, normalTowardFirst, relative});
        pending.push_back({PendingEvent::Kind::CollisionEnter, second->collider, first->collider,
                           first->owner->rigidBody, touch.point, -normalTowardFirst, -relative});
    }
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    // The last moment both sides of its exits can still be read.
    m_impl->deliver();
    // Zero means no number was handed out, so no ignored pair can name this collider.
    if (!c.m_sequence) return;
    std::erase_if(m_impl->ignored, [&](const PairKey& k) { return k.first == c.m_sequence || k.second == c.m_sequence; });
}

// --- contacts --------------------------------------------------------------------------------------

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& impl = *m_impl;
    if (&a == &b) return;
    // Ignored pairs are keyed by sequence, so a collider without a number gets one here, even if
    // it has no entry in the world yet.
    if (!a.m_sequence) a.m_sequence = g_nextSequence++;
    if (!b.m_sequence) b.m_sequence = g_nextSequence++;
    PairKey key = pairKey(a.m_sequence, b.m_sequence);
    if (ignore == (impl.ignored.count(key) > 0)) return;
    ColliderEntry* ea = impl.entryOf(a);
    ColliderEntry* eb = impl.entryOf(b);
    // The set changes between the two applyIgnores calls: the first runs while it still holds the
    // old state, the second once it holds the new one.
    if (ea) impl.applyIgnores(*ea, false);
    if (ignore)
        impl.ignored.insert(key);
    else
        impl.ignored.erase(key);
    if (ea) impl.applyIgnores(*ea, true);
    if (eb && !ignore) {
        btCollisionObject* ob = Impl::bulletOf(*eb);
        btCollisionObject* oa = ea ? Impl::bulletOf(*ea) : nullptr;
        if (oa && ob) {
            // Bullet keeps an ignore list on each object and checkCollideWith reads just its own,
            // so both directions have to be cleared.
            oa->setIgnoreCollisionCheck(ob, false);
            ob->setIgnoreCollisionCheck(oa, false);
        }
    }
    auto pair = std::lower_bound(impl.triggerPairs.begin(), impl.triggerPairs.end(), key,
                                 [](const TriggerPair& p, const PairKey& k) { return p.key < k; });
    // A pair overlapping at this moment gets its exit now. Erasing it keeps the next
    // detectTriggers from queueing a second exit.
    if (ignore && pair != impl.triggerPairs.end() && pair->key == key) {
        impl.queueTrigger(PendingEvent::Kind::TriggerExit, pair->first, pair->second);
        impl.triggerPairs.erase(pair);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return a.m_sequence && b.m_sequence && m_impl->ignored.count(pairKey(a.m_sequence, b.m_sequence)) > 0;
}


}  // namespace zandor
