/*
 * Drives the drag of a falling body and plays out its landing. The pointer handlers set a flag and
 * the drag at once, and the frame update writes the drag again from that flag. On creation the rig
 * tagged "Flyer" is looked up and kept. The first contact with "Terrain" latches the landing, puts
 * the rig's animator into its landing pose and then shows a panel or loads a scene, depending on
 * the selected level.
 */
#include "game/cutscene/RemoveableScript.h"

#include <functional>

#include "game/progression/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace zandor {

namespace {

constexpr float kDrag = 1;
constexpr float kBoostDrag = 0.3f;
constexpr const char* kRigTag = "Flyer";
constexpr int kHowToPlayPanel = 4;   // child of "Canvas" shown after landing on the first level

// Depth first: a child is tested before its own descendants, and the first match wins. The object
// passed in is not tested itself.
SceneObject* taggedBelow(const SceneObject& object, const char* tag) {
    for (const auto& child : object.children()) {
        if (child->tag() == tag) return child.get();
        if (SceneObject* found = taggedBelow(*child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

// An ancestor wins over a descendant: the subtree is searched only when the way up holds no rig.
// If both fail, m_rig stays empty and rig() searches the world later.
void RemoveableScript::onCreate() {
    for (SceneObject* o = object().parent(); o; o = o->parent())
        if (o->tag() == kRigTag) {
            m_rig = o;
            return;
        }
    m_rig = taggedBelow(object(), kRigTag);
}

// Written each frame from the flag, so a change of `boost` from outside takes effect without a
// pointer event.
void RemoveableScript::onFrame() { setDrag(boost ? kBoostDrag : kDrag); }

void RemoveableScript::OnPointerDown() {
    setDrag(kBoostDrag);
    boost = true;
    Log::write("OnPointerDown called.");
}

void RemoveableScript::OnPointerUp() {
    setDrag(kDrag);
    boost = false;
    Log::write("OnPointerUp called.");
}

void RemoveableScript::setDrag(float drag) {
    if (auto* body = object().getComponent<RigidBody>()) body->drag = drag;
}

// Only the first touch of the ground counts: a figure that bounces must not load the next scene
// twice or open the panel again.
void RemoveableScript::onCollisionEnter(const Collision& collision) {
    if (m_landed || collision.object().tag() != "Terrain") return;
    m_landed = true;
    settleRig();
    if (readKey(ProgressKeys::SelectedLevel) == 0) {
        SceneObject* canvas = world().findObject("Canvas");
        // Index 4 needs at least five children, so the size is checked before the access.
        if (canvas && kHowToPlayPanel < static_cast<int>(canvas->children().size()))
            canvas->children()[kHowToPlayPanel]->setActive(true);
        else
            Log::write(object().path() + ": landed, but there is no child " + std::to_string(kHowToPlayPanel) +
                       " of \"Canvas\" to show");
    } else {
        world().loadScene("Loading 1");
    }
}

// The rig went dark when the parachute opened, so it is looked for with inactive objects too.
void RemoveableScript::settleRig() {
    SceneObject* freeFall = nullptr;
    // The free-fall figure is taken to be the rig's first child, so the order of the rig's
    // children matters.
    if (SceneObject* found = rig(); found && !found->children().empty()) freeFall = found->children()[0].get();
    auto* animator = freeFall ? freeFall->getComponent<Animator>() : nullptr;
    if (!animator) {
        Log::write(object().path() + ": landed; no free-fall figure with an animator under \"" + kRigTag +
                   "\", its landing pose is skipped");
        return;
    }
    animator->setEnabled(true);
    animator->setBool("idle", true);
    animator->setBool("jump", true);
}

SceneObject* RemoveableScript::rig() const {
    // The rig kept from creation is used while it lives; once it is gone or queued for
    // destruction, the first other object with the tag stands in.
    if (SceneObject* own = m_rig.get(); own && !own->isDestroyQueued()) return own;
    SceneObject* found = nullptr;
    world().forEachObject([&](SceneObject& o) {
        // True goes on to the next object, false ends the search.
        if (o.isDestroyQueued() || o.tag() != kRigTag) return true;
        found = &o;
        return false;
    });
    return found;
}

void RemoveableScript::describe(TypeBuilder<RemoveableScript>& type) {
    type.named("RemoveableScript")
        .field("boost", &RemoveableScript::boost)
        .property<bool>("landed", [](const RemoveableScript& r) { return r.landed(); })
        .method("OnPointerDown", &RemoveableScript::OnPointerDown)
        .method("OnPointerUp", &RemoveableScript::OnPointerUp);
}

}  // namespace zandor
