// Trigger and collision contacts: found after each step, queued, and delivered to listeners;
// and the pairs of colliders told to ignore each other.
#include "platform/physics/PhysicsWorldImpl.h"

namespace zandor {

void PhysicsWorld::Impl::queueTrigger(PendingEvent::Kind kind, const Ref<Collider>& a, const Ref<Collider>& b) {
    pending.push_back({kind, a, b, {}, {}, {}, {}});
    pending.push_back({kind, b, a, {}, {}, {}, {}});
}

void PhysicsWorld::Impl::dropPairsOf(const ColliderEntry& e) {
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        if (it->first.first == e.sequence || it->first.second == e.sequence) {
            queueTrigger(PendingEvent::Kind::TriggerExit, it->second.first, it->second.second);
            it = triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(contactPairs, [&](const PairKey& k) { return k.first == e.sequence || k.second == e.sequence; });
}

void PhysicsWorld::Impl::deliver() {
    if (delivering) return;   // the outer loop picks up what handlers queue
    delivering = true;
    while (!pending.empty()) {
        PendingEvent event = std::move(pending.front());
        pending.pop_front();
        Collider* self = event.self.get();
        Collider* other = event.other.get();
        if (!self || !other) continue;
        std::vector<Ref<Component>> receivers(self->object().components().begin(),
                                              self->object().components().end());
        for (const Ref<Component>& ref : receivers) {
            Component* c = ref.get();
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
    delivering = false;
}

// Trigger volumes on moving objects are brought to the poses written back by the bodies.
void PhysicsWorld::Impl::refreshTriggerPoses() {
    for (auto& [seq, owned] : colliders) {
        ColliderEntry& e = *owned;
        if (!e.trigger || !e.follower || !movable(e)) continue;
        Pose pose = objectPose(e.collider->object());
        if (isFinitePose(pose) && !(pose == e.objectPose)) moveFollower(e, pose);
    }
}

void PhysicsWorld::Impl::detectTriggers() {
    std::map<PairKey, std::pair<Ref<Collider>, Ref<Collider>>> current;
    struct Overlaps : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        ColliderEntry* trigger;
        std::vector<ColliderEntry*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object->getUserIndex() == kFollowerTag || object->getUserIndex() == kBodyTag;
        }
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
    for (auto& [seq, owned] : colliders) {
        ColliderEntry& t = *owned;
        if (!t.trigger || !t.follower) continue;
        Overlaps overlaps;
        overlaps.impl = this;
        overlaps.trigger = &t;
        dynamics.contactTest(t.follower.get(), overlaps);
        for (ColliderEntry* e : overlaps.found) {
            if (!e->built() || isIgnored(t, *e)) continue;
            if (!movable(t) && !movable(*e)) continue;
            if (related(t.collider->object(), e->collider->object())) continue;
            PairKey key = pairKey(t.sequence, e->sequence);
            if (current.count(key)) continue;
            current[key] = t.sequence < e->sequence ? std::pair{Ref<Collider>(t.collider), Ref<Collider>(e->collider)}
                                                    : std::pair{Ref<Collider>(e->collider), Ref<Collider>(t.collider)};
        }
    }
    for (const auto& [key, refs] : triggerPairs)
        if (!current.count(key)) queueTrigger(PendingEvent::Kind::TriggerExit, refs.first, refs.second);
    for (const auto& [key, refs] : current)
        if (!triggerPairs.count(key)) queueTrigger(PendingEvent::Kind::TriggerEnter, refs.first, refs.second);
    triggerPairs = std::move(current);
}

void PhysicsWorld::Impl::detectContacts() {
    struct Touch {
        ColliderEntry* a;
        ColliderEntry* b;
        Vec3 point, normal;   // normal from b toward a
    };
    std::map<PairKey, Touch> fresh;
    std::set<PairKey> current;
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) continue;
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        int deepest = 0;
        for (int p = 1; p < manifold->getNumContacts(); ++p)
            if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        ColliderEntry* a = resolve(body0, body0->getUserIndex() == kBodyTag ? point.m_index0 : -1);
        ColliderEntry* b = resolve(body1, body1->getUserIndex() == kBodyTag ? point.m_index1 : -1);
        if (!a || !b || a->trigger || b->trigger) continue;
        bool dynamic = (a->owner->isDynamic() && a->part >= 0) || (b->owner->isDynamic() && b->part >= 0);
        if (!dynamic) continue;
        PairKey key = pairKey(a->sequence, b->sequence);
        if (contactPairs.count(key)) {
            current.insert(key);
        } else if (point.getDistance() <= kTouchDistance) {
            current.insert(key);
            fresh[key] = {a, b, vec(point.getPositionWorldOnB()), vec(point.m_normalWorldOnB)};
        }
    }
    contactPairs = std::move(current);
    for (const auto& [key, touch] : fresh) {
        ColliderEntry* first = touch.a->sequence < touch.b->sequence ? touch.a : touch.b;
        ColliderEntry* second = first == touch.a ? touch.b : touch.a;
        Vec3 normalTowardFirst = first == touch.a ? touch.normal : -touch.normal;
        Vec3 relative = velocityOf(*first) - velocityOf(*second);
        pending.push_back({PendingEvent::Kind::CollisionEnter, first->collider, second->collider,
                           second->owner->rigidBody, touch.point, normalTowardFirst, relative});
        pending.push_back({PendingEvent::Kind::CollisionEnter, second->collider, first->collider,
                           first->owner->rigidBody, touch.point, -normalTowardFirst, -relative});
    }
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    // The last moment both sides of its exits can still be read.
    m_impl->deliver();
    if (!c.m_sequence) return;
    std::erase_if(m_impl->ignored, [&](const PairKey& k) { return k.first == c.m_sequence || k.second == c.m_sequence; });
}

// --- contacts --------------------------------------------------------------------------------------

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& impl = *m_impl;
    if (&a == &b) return;
    if (!a.m_sequence) a.m_sequence = g_nextSequence++;
    if (!b.m_sequence) b.m_sequence = g_nextSequence++;
    PairKey key = pairKey(a.m_sequence, b.m_sequence);
    if (ignore == (impl.ignored.count(key) > 0)) return;
    ColliderEntry* ea = impl.entryOf(a);
    ColliderEntry* eb = impl.entryOf(b);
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
            oa->setIgnoreCollisionCheck(ob, false);
            ob->setIgnoreCollisionCheck(oa, false);
        }
    }
    auto pair = impl.triggerPairs.find(key);
    if (ignore && pair != impl.triggerPairs.end()) {
        impl.queueTrigger(PendingEvent::Kind::TriggerExit, pair->second.first, pair->second.second);
        impl.triggerPairs.erase(pair);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return a.m_sequence && b.m_sequence && m_impl->ignored.count(pairKey(a.m_sequence, b.m_sequence)) > 0;
}


}  // namespace zandor
