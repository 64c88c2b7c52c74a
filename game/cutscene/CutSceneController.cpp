/*
 * Sequences the cutscene with two timed routines. The first starts with the scene, waits out the
 * opening flight, fades and swaps to the level's helicopter, then offers the jump; the second
 * starts from jumpNow and carries the figure through the leaving and the free fall to the
 * parachute. The buttons and the second routine share openParachuteClick, so the timeout does not
 * open a parachute already open. Parts of the helicopter are looked up by tag and child index at
 * the step that needs them, so the order of children in the scene matters.
 */
#include "game/cutscene/CutSceneController.h"

#include <string>

#include "game/cutscene/RemoveableScript.h"
#include "game/progression/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectCopy.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/PointerBindings.h"

namespace zandor {

namespace {

constexpr float kOpeningFlightSeconds = 25;
constexpr float kFadeSeconds = 1;
constexpr float kJumpSeconds = 0.4f;      // from the jump to the "helifly" animation
constexpr float kLeaveSeconds = 1;        // from there to the free-fall rig
// Counted from the moment the rig is shown, so the parachute opens by itself 0.4 + 1 + 15 = 16.4 s
// after the jump button.
constexpr float kFreeFallSeconds = 15;    // then the parachute opens by itself
constexpr float kFallDrag = 1;

void setActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

void setAnimatorBool(SceneObject* object, const std::string& parameter, bool value) {
    // A null object passes silently: where it came from tagged or childOf, the line has been
    // written there.
    if (!object) return;
    if (auto* animator = object->getComponent<Animator>())
        animator->setBool(parameter, value);
    else
        Log::write(object->path() + ": no animator to set \"" + parameter + "\" on");
}

void CutSceneController::onStart() {
    // Read before the routine starts, which uses it for the pose some 26 s later.
    selectedLevel = readKey(ProgressKeys::SelectedLevel);
    startRoutine(openParachute());
    applySkipRule();
}

// A first level never offers the skip; any other does once some cutscene has been watched, and
// otherwise keeps the button as the scene has it. Every viewing counts as watched.
void CutSceneController::applySkipRule() {
    if (readKey(ProgressKeys::SelectedLevel) == 0)
        setActive(skipButton, false);
    else if (readKey(ProgressKeys::skip) == 1)
        setActive(skipButton, true);
    // Written after the check above; the other way round, a first viewing of a later level would
    // already offer the skip.
    writeKey(ProgressKeys::skip, 1);
}

// Despite its name this ends the opening flight and offers the jump; the parachute itself is
// opened by openParachuteButton.
Routine CutSceneController::openParachute() {
    co_await waitSeconds(kOpeningFlightSeconds);
    setAnimatorBool(fadeImage.get(), "fade", true);
    co_await waitSeconds(kFadeSeconds);
    // From here on nothing waits, so the helicopters, cameras and jump button change over together
    // as the fade is told to lift.
    setAnimatorBool(fadeImage.get(), "fade", false);
    setActive(flyHelicopter, true);
    placeHelicopterAtLevelPose();
    setActive(jumpButton, true);
    // The tag search finds active objects, so it follows the activation and the copy. Child 1 is
    // also the one jumpAndFly asks for as the jumper.
    setAnimatorBool(childOf(tagged("helicop", "the idle pose"), 1, "the idle pose"), "idle", true);
    setActive(helicopterCamera, false);
    setActive(helicopter, false);
    setActive(camera1, false);
}

// A saved level beyond the poses (a catalogue that grew, a hand-edited store) flies from the
// first pose rather than leaving the player without a helicopter.
void CutSceneController::placeHelicopterAtLevelPose() {
    SceneObject* original = flyHelicopter.get();
    if (!original) {
        Log::write(object().path() + ": no flyHelicopter to place at the level's pose");
        return;
    }
    int index = selectedLevel;
    if (index < 0 || index >= static_cast<int>(playerPositions.size())) {
        Log::write(object().path() + ": no pose for level " + std::to_string(selectedLevel) + " among " +
                   std::to_string(playerPositions.size()) + "; the helicopter flies from pose 0");
        index = 0;
    }
    // The second bounds check is for an empty list: level 7 among 5 poses has become 0 and is in
    // range, but among none 0 is still outside and the copy uses flyHelicopter's own place.
    SceneObject* pose = index < static_cast<int>(playerPositions.size()) ? playerPositions[index].get() : nullptr;
    Transform& at = pose ? pose->transform() : original->transform();
    if (!pose) Log::write(object().path() + ": pose " + std::to_string(index) + " is missing; the copy stays where flyHelicopter is");
    m_levelHelicopter = &copyObject(*original, at.position(), at.rotation());
}

SceneObject* CutSceneController::levelHelicopter() const { return m_levelHelicopter.get(); }

void CutSceneController::jumpNow() {
    // Hidden at once, so a second tap cannot start the routine twice.
    setActive(jumpButton, false);
    setActive(openParachuteBtn, true);
    startRoutine(jumpAndFly());
}

Routine CutSceneController::jumpAndFly() {
    SceneObject* figure = childOf(tagged("helicop", "the jump"), 1, "the jump");
    if (figure) {
        RigidBody* body = figure->getComponent<RigidBody>();
        // The figure gets a body at the jump if the scene gave it none; the drag applies either
        // way.
        if (!body) body = &figure->addComponent<RigidBody>();
        body->drag = kFallDrag;
        if (auto* script = figure->getComponent<RemoveableScript>()) script->setEnabled(true);
        setAnimatorBool(figure, "jump", true);
    }
    // Held through a Ref across the wait instead of as a raw pointer; setAnimatorBool accepts a
    // null from it.
    Ref<SceneObject> jumper = figure;
    co_await waitSeconds(kJumpSeconds);
    setAnimatorBool(jumper.get(), "helifly", true);
    co_await waitSeconds(kLeaveSeconds);
    if (SceneObject* part = childOf(tagged("helicop", "the leaving"), 2, "the leaving")) part->setActive(false);
    if (SceneObject* freeFall = childOf(tagged("Flyer", "the free fall"), 0, "the free fall")) freeFall->setActive(true);
    co_await waitSeconds(kFreeFallSeconds);
    // The player may have opened the parachute during the fall; the flag keeps it from being done
    // twice.
    if (!openParachuteClick) openParachuteButton();
}

// The order matters: the rig leaves the figure before the helicopter (and the figure with it)
// goes dark, and the canopy figure leaves the rig before the rig goes dark.
void CutSceneController::openParachuteButton() {
    openParachuteClick = true;
    setActive(openParachuteBtn, false);
    setActive(boost, true);
    SceneObject* rig = tagged("Flyer", "the parachute");
    if (rig) rig->setParentKeepingWorldPose(nullptr);
    if (SceneObject* heli = tagged("helicop", "the parachute")) heli->setActive(false);
    // Without a rig childOf returns nullptr, so the canopy and the boost wiring are skipped,
    // though the buttons have already changed.
    if (SceneObject* canopy = childOf(rig, 1, "the parachute")) {
        canopy->setActive(true);
        canopy->setParentKeepingWorldPose(nullptr);
        wireBoostTo(*canopy);
    }
    if (rig) rig->setActive(false);
}

// The canopy figure is part of the copy made at the level's pose, which did not exist when the
// scene was read; so the boost button learns its target when the canopy opens.
void CutSceneController::wireBoostTo(SceneObject& parachuteFigure) {
    auto* bindings = boost ? boost->getComponent<PointerBindings>() : nullptr;
    if (!bindings) return;
    // Press and release are both redirected, and bindings to other components keep their target.
    for (auto* list : {&bindings->pointerDown, &bindings->pointerUp})
        for (Binding& binding : *list)
            if (binding.component == "RemoveableScript") binding.target = &parachuteFigure;
}

void CutSceneController::parachuteController() {
    // Does nothing once the parachute is open, whereas openParachuteButton runs its steps on each
    // call.
    if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::SkipButton() { world().loadScene("Loading 1"); }

SceneObject* CutSceneController::tagged(std::string_view tag, std::string_view step) const {
    SceneObject* found = world().findWithTag(tag);
    if (!found)
        Log::write(object().path() + ": nothing active is tagged \"" + std::string(tag) + "\"; " + std::string(step) +
                   " goes without it");
    return found;
}

SceneObject* CutSceneController::childOf(SceneObject* parent, int index, std::string_view step) const {
    // A null parent gets no line here, as tagged has already reported it. Below, index 1 needs at
    // least two children; the callers pass 0, 1 or 2, so the lower end is not tested.
    if (!parent) return nullptr;
    if (index < static_cast<int>(parent->children().size())) return parent->children()[index].get();
    Log::write(parent->path() + " has no child " + std::to_string(index) + "; " + std::string(step) + " goes without it");
    return nullptr;
}

void CutSceneController::describe(TypeBuilder<CutSceneController>& type) {
    type.named("CutSceneController")
        .field("playerPositions", &CutSceneController::playerPositions)
        .field("flyHelicopter", &CutSceneController::flyHelicopter)
        .field("fadeImage", &CutSceneController::fadeImage)
        .field("helicopterCamera", &CutSceneController::helicopterCamera)
        .field("helicopter", &CutSceneController::helicopter)
        .field("jumpButton", &CutSceneController::jumpButton)
        .field("openParachuteBtn", &CutSceneController::openParachuteBtn)
        .field("camera1", &CutSceneController::camera1)
        .field("skipButton", &CutSceneController::skipButton)
        .field("boost", &CutSceneController::boost)
        .field("openParachuteClick", &CutSceneController::openParachuteClick)
        .field("selectedLevel", &CutSceneController::selectedLevel)
        .property<Ref<SceneObject>>("levelHelicopter", [](const CutSceneController& c) { return c.m_levelHelicopter; })
        .method("jumpNow", &CutSceneController::jumpNow)
        .method("openParachuteButton", &CutSceneController::openParachuteButton)
        .method("parachuteController", &CutSceneController::parachuteController)
        .method("SkipButton", &CutSceneController::SkipButton);
}

}  // namespace zandor
