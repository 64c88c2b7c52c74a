/*
 * Carries out the change between walking and driving when the get-in and get-out buttons call in.
 * Each change writes the saved keys, then swaps the driving canvas, the on-foot controls and the
 * two buttons, and turns the chase camera rig on or off. The buggy flag and the exit point's name
 * come from PlayerCollisionDetection, so a buggy has to be readied there before getting in.
 * Getting out also moves the player, to the exit point or else beside the active vehicle.
 */
#include "game/player/PlayerControlsController.h"

#include "game/player/PlayerCollisionDetection.h"
#include "game/progression/Callees.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/ChaseCamera.h"
#include "platform/kits/vehicle/VehicleManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {

// The look pad's colour after every exit: black, nearly transparent (alpha 10 of 255).
constexpr Color kLookPadColour{0, 0, 0, 10.0f / 255.0f};
// How far beside a vehicle the player is put when its exit point cannot be found (m).
constexpr float kBesideClearance = 1.0f;

// A field left empty in the scene is passed over, so one absent object does not stop the rest of a
// switch.
void setActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

void PlayerControlsController::onStart() {
    playerCollisionDetection = world().findIncludingInactive<PlayerCollisionDetection>();
    if (!playerCollisionDetection) reportAbsent(world(), "PlayerCollisionDetection", "the vehicle trigger handling");
}

void PlayerControlsController::EnableZeltControls() {
    writeKey(ProgressKeys::CarSelected, 1);
    writeKey(ProgressKeys::PlayerSelected, 0);
    writeKey(ProgressKeys::EnimiHealthDead, 1);
    setActive(ZeltCanvas1, true);
    // The flag is used up here, while the saved buggy key stays at 1 for DisableZeltControls to
    // read. The flag is set again when a buggy next enters the player's volume.
    if (buggy) {
        switchChaseCamera(true);
        buggy = false;
    }
    if (jeepActive) {
        switchChaseCamera(true);
        jeepActive = false;
    }
    for (const Ref<SceneObject>& control : firstPersonControls) setActive(control, false);
    setActive(EnableZelt, false);
    setActive(disabelZelt, true);
}

void PlayerControlsController::DisableZeltControls() {
    writeKey(ProgressKeys::PlayerSelected, 1);
    writeKey(ProgressKeys::CarSelected, 0);
    // An empty name or one that no object bears leaves exitPoint null, and placePlayerAtExit then
    // falls back on the active vehicle.
    std::string exitName = readKey(ProgressKeys::positionName);
    SceneObject* exitPoint = exitName.empty() ? nullptr : world().findObject(exitName);
    Log::write("position name " + std::string(exitPoint ? exitPoint->name() : "null"));
    writeKey(ProgressKeys::EnimiHealthDead, 0);
    setActive(ZeltCanvas1, false);
    // Has to be read before the key is set to 0 further down; after that the chase camera would
    // stay on.
    if (readKey(ProgressKeys::buggy) == 1) switchChaseCamera(false);
    for (const Ref<SceneObject>& control : firstPersonControls) setActive(control, true);
    placePlayerAtExit(exitPoint);
    writeKey(ProgressKeys::jeep, 0);
    writeKey(ProgressKeys::buggy, 0);
    if (SceneObject* look = mouseLook.get()) {
        if (auto* image = look->getComponent<Image>())
            image->color = kLookPadColour;
        else
            Log::write(look->path() + ": the look pad has no image to colour");
    }
    setActive(disabelZelt, false);
    Log::write("dead value in player script " + std::to_string(readKey(ProgressKeys::EnimiHealthDead)));
}

// The camera and the ChaseCamera that steers it are separate components and are switched together.
// If one is absent it is logged and the other is still switched.
void PlayerControlsController::switchChaseCamera(bool on) {
    SceneObject* rig = ZeltCamera1.get();
    if (!rig) {
        Log::write(object().path() + ": no chase camera rig (ZeltCamera1); the view stays as it is");
        return;
    }
    if (Camera* camera = ChaseCamera::rigCamera(*rig))
        camera->setEnabled(on);
    else
        Log::write(rig->path() + ": no camera on the first child of its first child");
    if (auto* chase = rig->getComponent<ChaseCamera>())
        chase->setEnabled(on);
    else
        Log::write(rig->path() + ": no ChaseCamera on the rig");
}

// Where the stored exit point cannot be found, the player is put beside the active vehicle, to
// its left and clear of its colliders, rather than left inside it.
void PlayerControlsController::placePlayerAtExit(SceneObject* exitPoint) {
    Transform* who = player.get();
    if (!who) {
        Log::write(object().path() + ": no player to place");
        return;
    }
    if (exitPoint) {
        who->setPosition(exitPoint->transform().position());
        return;
    }
    // The active vehicle is the one readyVehicle handed to the manager; releaseVehicle clears it,
    // and then the player is not moved.
    auto* manager = world().findIncludingInactive<VehicleManager>();
    CarController* car = manager ? manager->activeVehicle() : nullptr;
    if (!car) {
        Log::write(object().path() + ": no exit point named \"" + readKey(ProgressKeys::positionName) +
                   "\" and no active vehicle; the player stays where he is");
        return;
    }
    // Half the vehicle's width in metres, from its box and world scale: a box 1.8 wide at scale
    // 1.5 gives 1.35, so the player stands 2.35 m from the vehicle's origin. Without a box
    // collider the half width stays 1 and the distance is 2 m.
    float halfWidth = 1;
    if (auto* collider = car->object().getComponent<Collider>()) {
        ColliderShape shape = collider->shape();
        if (shape.kind == ColliderShape::Kind::Box) halfWidth = shape.size.x * car->transform().lossyScale().x / 2;
    }
    const Transform& body = car->transform();
    // The height is taken out of the direction before it is brought back to length 1, so a vehicle
    // tilted on a slope still puts the player the full distance away, measured level.
    Vec3 left = normalized(Vec3{-body.right().x, 0, -body.right().z});
    Vec3 place = body.position() + left * (halfWidth + kBesideClearance);
    // The player is never put lower than he already is: with the vehicle's origin at 0.4 and the
    // player at 1.1, he stays at 1.1. A higher vehicle lifts him to its own height.
    place.y = std::max(place.y, who->position().y);
    who->setPosition(place);
    Log::write(object().path() + ": no exit point named \"" + readKey(ProgressKeys::positionName) +
               "\"; the player is put beside " + car->object().path());
}

// The scene's data and the button bindings refer to these strings, so a C++ member may be renamed
// but its string must stay.
void PlayerControlsController::describe(TypeBuilder<PlayerControlsController>& type) {
    type.named("PlayerControlsController")
        .field("EnableZelt", &PlayerControlsController::EnableZelt)
        .field("disabelZelt", &PlayerControlsController::disabelZelt)
        .field("mouseLook", &PlayerControlsController::mouseLook)
        .field("ZeltCamera1", &PlayerControlsController::ZeltCamera1)
        .field("ZeltCanvas1", &PlayerControlsController::ZeltCanvas1)
        .field("playerNewPosition", &PlayerControlsController::playerNewPosition)
        .field("player", &PlayerControlsController::player)
        .field("firstPersonControls", &PlayerControlsController::firstPersonControls)
        .field("jeepActive", &PlayerControlsController::jeepActive)
        .field("buggy", &PlayerControlsController::buggy)
        .field("playerCollisionDetection", &PlayerControlsController::playerCollisionDetection)
        .method("EnableZeltControls", &PlayerControlsController::EnableZeltControls)
        .method("DisableZeltControls", &PlayerControlsController::DisableZeltControls);
}

}  // namespace zandor
