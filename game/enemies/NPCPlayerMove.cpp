/*
 * Runs a scripted hand-over from a running figure to a helicopter. Each frame sends the agent
 * toward the target when needed; entering the stop zone ends the run animation, opens a door and
 * starts a routine that swaps figures and cameras behind a fade. Objects and animators are fetched
 * through helpers that skip a step when its piece is absent. Each missing thing has a bit in one
 * shared mask, so it is logged once and the rest of the sequence still plays.
 */
#include "game/enemies/NPCPlayerMove.h"

#include <array>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"

namespace zandor {

namespace {

constexpr const char* kStopTag = "stopeAgent";
constexpr const char* kDoorTag = "doorOpen";

// Bits of NPCPlayerMove::m_reported, one per thing that can be missing.
enum Missing : std::uint32_t {
    kNoAgent = 1u << 0,
    kNoTarget = 1u << 1,
    kNoDoor = 1u << 2,
    kNoDoorAnimator = 1u << 3,
    // The six fields take two bits each from bit 4 on, so bits 4 to 15 are used and the 32-bit
    // mask has room for eight more fields.
    kFirstField = 4,   // then two bits per referenced field: unset, no animator
};

constexpr std::array<const char*, 6> kFields{"player1", "player2", "helicopter", "helicopterCamera", "fadeImage",
                                             "startCamera"};

// For example, "helicopter" has index 2, so its unset bit is 4 + 2 * 2 = 8 and its no-animator bit
// is 9. A name that is not in kFields gives 0, which reportOnce cannot remember, so its line would
// be logged on every call; a new field must be added to the list.
std::uint32_t fieldBit(const char* field, bool animator) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (std::string_view(kFields[i]) == field) return 1u << (kFirstField + 2 * i + (animator ? 1 : 0));
    return 0;
}

}  // namespace

void NPCPlayerMove::onStart() {
    agent = object().getComponent<NavAgent>();
    if (!agent) reportOnce(kNoAgent, "has no navigation agent; the runner stays where it is");
    if (Animator* figure = animatorOf(player1, "player1")) {
        figure->setBool("idle", true);
        figure->setBool("run", true);
    }
}

// The destination follows the target, which may move; it is sent again only when it changed,
// since the agent keeps heading for the last one and never stops on its own.
void NPCPlayerMove::onFrame() {
    NavAgent* runner = agent.get();
    if (!runner) return;
    Transform* goal = target.get();
    if (!goal) {
        reportOnce(kNoTarget, "has no target to run to");
        return;
    }
    Vec3 destination = goal->position();
    // All three must hold to skip the send: an agent that has no path gets the destination again
    // even when the target stood still.
    if (m_sent && destination == m_sentDestination && runner->hasPath()) return;
    m_sent = true;
    m_sentDestination = destination;
    runner->setDestination(destination);
}

void NPCPlayerMove::onTriggerEnter(Collider& other) {
    if (other.object().tag() != kStopTag) return;
    if (Animator* figure = animatorOf(player1, "player1")) figure->setBool("run", false);
    SceneObject* door = world().findWithTag(kDoorTag);
    if (!door)
        reportOnce(kNoDoor, std::string("finds no object tagged \"") + kDoorTag + "\"; no door opens");
    else if (auto* animator = door->getComponent<Animator>())
        animator->setEnabled(true);
    else
        reportOnce(kNoDoorAnimator, door->path() + " has no animator; the door stays shut");
    startRoutine(faidImageDelay());
}

// Suspends for kFadeSeconds and goes on in a later frame. The references are looked up again after
// the wait, since an object may have gone in the meantime.
Routine NPCPlayerMove::faidImageDelay() {
    if (Animator* fade = animatorOf(fadeImage, "fadeImage")) fade->setBool("fade", true);
    co_await waitSeconds(kFadeSeconds);
    setActive(player2, "player2", true);
    setActive(player1, "player1", false);
    if (Animator* fade = animatorOf(fadeImage, "fadeImage")) fade->setBool("fade", false);
    // The new camera goes on before the old one goes off, so with both set there is no step at
    // which neither is active.
    setActive(helicopterCamera, "helicopterCamera", true);
    setActive(startCamera, "startCamera", false);
    if (Animator* lift = animatorOf(helicopter, "helicopter")) lift->setBool("flyNow", true);
}

Animator* NPCPlayerMove::animatorOf(const Ref<SceneObject>& figure, const char* field) {
    SceneObject* o = figure.get();
    if (!o) {
        reportOnce(fieldBit(field, false), std::string("has no ") + field + "; that step is skipped");
        return nullptr;
    }
    auto* animator = o->getComponent<Animator>();
    if (!animator) reportOnce(fieldBit(field, true), std::string("finds no animator on ") + field + " " + o->path());
    return animator;
}

void NPCPlayerMove::setActive(const Ref<SceneObject>& figure, const char* field, bool active) {
    if (SceneObject* o = figure.get())
        o->setActive(active);
    else
        reportOnce(fieldBit(field, false), std::string("has no ") + field + "; that step is skipped");
}

void NPCPlayerMove::reportOnce(std::uint32_t what, const std::string& line) {
    if (m_reported & what) return;
    m_reported |= what;
    Log::write(object().path() + ": NPCPlayerMove " + line);
}

// A value given to `agent` by name is replaced in onStart by the agent on the component's own
// object.
void NPCPlayerMove::describe(TypeBuilder<NPCPlayerMove>& type) {
    type.named("NPCPlayerMove")
        .field("target", &NPCPlayerMove::target)
        .field("agent", &NPCPlayerMove::agent)
        .field("player1", &NPCPlayerMove::player1)
        .field("player2", &NPCPlayerMove::player2)
        .field("helicopter", &NPCPlayerMove::helicopter)
        .field("helicopterCamera", &NPCPlayerMove::helicopterCamera)
        .field("fadeImage", &NPCPlayerMove::fadeImage)
        .field("startCamera", &NPCPlayerMove::startCamera);
}

}  // namespace zandor
