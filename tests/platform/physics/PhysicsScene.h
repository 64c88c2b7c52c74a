#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace zandor::testing {

// Writes every contact event it hears into a shared journal as "Receiver<Other:kind", kind one of
// enter, exit, hit. An optional action runs on trigger enter, so that a case can act in a handler.
class ContactJournal : public Component, public ContactListener {
public:
    static inline std::vector<std::string>* journal = nullptr;
    std::function<void(ContactJournal&, Collider&)> onEnter;

    void onTriggerEnter(Collider& other) override {
        note(other, "enter");
        if (onEnter) onEnter(*this, other);
    }
    void onTriggerExit(Collider& other) override { note(other, "exit"); }
    void onCollisionEnter(const Collision& collision) override { note(*collision.collider, "hit"); }

    static void describe(TypeBuilder<ContactJournal>& type) { type.named("ContactJournal"); }

private:
    void note(Collider& other, const char* kind) {
        if (journal) journal->push_back(object().name() + "<" + other.object().name() + ":" + kind);
    }
};

// A world with a physics world and a few builders. Fixed step 0.02 s, one per frame.
class PhysicsScene {
public:
    static constexpr float kStep = 0.02f;

    PhysicsScene() {
        Log::setEcho(false);
        Log::clear();
        ContactJournal::journal = &journal;
    }
    ~PhysicsScene() { ContactJournal::journal = nullptr; }

    SceneObject& object(const std::string& name, Vec3 position, Quat rotation = {}, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent);
        o.transform().setPosition(position);
        o.transform().setRotation(rotation);
        return o;
    }

    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size, Quat rotation = {}) {
        auto& b = object(name, position, rotation).addComponent<BoxCollider>();
        b.size = size;
        return b;
    }

    SphereCollider& sphere(const std::string& name, Vec3 position, float radius) {
        auto& s = object(name, position).addComponent<SphereCollider>();
        s.radius = radius;
        return s;
    }

    // Ground whose top face is at y = 0.
    BoxCollider& ground(float extent = 200) {
        BoxCollider& g = box("Ground", {0, -0.5f, 0}, {extent, 1, extent});
        g.object().setTag("Terrain");
        return g;
    }

    // Adds a ContactJournal to the component's object.
    template <class T>
    T& listen(T& component, std::function<void(ContactJournal&, Collider&)> onEnter = {}) {
        component.object().template addComponent<ContactJournal>().onEnter = std::move(onEnter);
        return component;
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) world.step(kStep);
    }

    // Steps until `done` holds or `limit` steps have run; returns the steps taken.
    int stepsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            world.step(kStep);
            if (done()) return i;
        }
        return limit + 1;
    }

    static std::size_t logLinesContaining(const std::string& text) {
        std::size_t count = 0;
        for (const std::string& line : Log::lines())
            if (line.find(text) != std::string::npos) ++count;
        return count;
    }

    std::vector<std::string> journal;
    World world;
    PhysicsWorld physics{world};
};

}  // namespace zandor::testing
