/*
 * Reacts to what enters and leaves the player's trigger volume, telling vehicles from enemies by
 * their tags. A buggy that enters is handed to the vehicle manager, the chase camera and
 * PlayerControlsController, and the name of its exit point goes into a saved key; when it leaves,
 * manager, camera and button are reset. An enemy that enters while the driving controls are open
 * is counted, and the count is compared with the level's target. The handlers work through the
 * references that onStart finds and skip the step of one that is empty.
 */
#include "game/player/PlayerCollisionDetection.h"

#include "game/player/PlayerControlsController.h"
#include "game/progression/Callees.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/ChaseCamera.h"
#include "platform/kits/vehicle/DrivingControls.h"
#include "platform/kits/vehicle/VehicleManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace zandor {

namespace {

// The scene's tags; a readied vehicle wears the player's tag until it leaves the volume.
constexpr const char* kBuggyTag = "Buggy";
constexpr const char* kRunOverTag = "enimiDead";
constexpr const char* kPlayerTag = "Player";

}  // namespace

// Level 2 gives 4 and level 13, the last entry, gives 15. Level 14 or a negative level gives no
// target, so run-overs cannot complete it.
std::optional<int> PlayerCollisionDetection::runOverTarget(int level) {
    if (level < 0 || level >= static_cast<int>(kRunOverCompletion.size())) return std::nullopt;
    return kRunOverCompletion[static_cast<std::size_t>(level)];
}

// The searches take in inactive objects, so a component that is hidden at start is found too. The
// level is read once here; a later change of its key does not alter the target.
void PlayerCollisionDetection::onStart() {
    playerControlsController = world().findIncludingInactive<PlayerControlsController>();
    m_vehicleManager = world().findIncludingInactive<VehicleManager>();
    m_chaseCamera = world().findIncludingInactive<ChaseCamera>();
    m_drivingControls = world().findIncludingInactive<DrivingControls>();
    gamePlayController = world().findIncludingInactive<GameplayController>();
    selectedLevel = readKey(ProgressKeys::SelectedLevel);
    if (!playerControlsController) reportAbsent(world(), "PlayerControlsController", "the get-in button");
    if (!m_vehicleManager) reportAbsent(world(), "VehicleManager", "the active player vehicle");
    if (!m_chaseCamera) reportAbsent(world(), "ChaseCamera", "the chase camera's target");
    if (!gamePlayController) reportAbsent(world(), "GameplayController", "the run-over completion");
}

void PlayerCollisionDetection::onTriggerEnter(Collider& other) {
    SceneObject& visitor = other.object();
    if (visitor.tag() == kBuggyTag) readyVehicle(visitor);
    // A vehicle re-tagged above never matches here.
    if (visitor.tag() == kRunOverTag) runOver(visitor);
}

// The player's tag put on the vehicle is what lets onTriggerExit recognise it later, so it must
// stay on until releaseVehicle swaps it back.
void PlayerCollisionDetection::readyVehicle(SceneObject& visitor) {
    PlayerControlsController* controls = playerControlsController.get();
    if (controls)
        if (SceneObject* button = controls->EnableZelt.get()) button->setActive(true);
    visitor.setTag(kPlayerTag);
    buggyCar = true;
    if (controls) controls->buggy = true;

    auto* car = visitor.getComponent<CarController>();
    if (!car) Log::write(visitor.path() + ": a vehicle without a CarController; it cannot be driven");
    // Without a CarController the manager and the camera get the same null that releaseVehicle
    // gives them.
    if (VehicleManager* manager = m_vehicleManager.get()) manager->setActivePlayerVehicle(car);
    if (ChaseCamera* chase = m_chaseCamera.get()) chase->target = car;

    if (visitor.children().empty()) {
        Log::write(visitor.path() + ": a vehicle without an exit point (its first child)");
        return;
    }
    SceneObject& exitPoint = *visitor.children().front();
    if (controls)
        if (SceneObject* marker = controls->playerNewPosition.get()) marker->transform().setPosition(exitPoint.transform().position());
    // Only the name is saved. DisableZeltControls looks the exit point up by it, and reads the
    // buggy key to know that the chase camera has to go off.
    positionName = exitPoint.name();
    writeKey(ProgressKeys::positionName, positionName);
    writeKey(ProgressKeys::buggy, 1);
}

// The driving controls must be open: on foot, the volume would kill what the player walks into.
bool PlayerCollisionDetection::drivingControlsOpen() const {
    const DrivingControls* driving = m_drivingControls.get();
    return driving && driving->isLive();
}

void PlayerCollisionDetection::runOver(SceneObject& visitor) {
    if (!drivingControlsOpen()) return;
    // The enemy stays in the scene for another 2 s while "Dead" plays; with its box off it cannot
    // meet the volume through that collider again.
    if (auto* box = visitor.getComponent<BoxCollider>())
        box->setEnabled(false);
    else
        Log::write(visitor.path() + ": a run-over enemy without a box collider");
    writeKey(ProgressKeys::EnimiHealthDead, 1);
    deadCount = addSaturated(deadCount, 1);
    // Must come before the call below, which adds this key to deadCount: at 0 it adds nothing, and
    // each run-over counts once.
    writeKey(ProgressKeys::DeadEnimies, 0);
    levelCompleteOnCar();
    Animator* animator = visitor.children().empty() ? nullptr : visitor.children().front()->getComponent<Animator>();
    if (animator)
        animator->play("Dead");
    else
        Log::write(visitor.path() + ": a run-over enemy without an animator on its first child");
    world().destroy(visitor, kRunOverRemovalDelay);
}

// The test is for equality, so the level completes on the exact count. On level 2, whose target is
// 4, the fourth run-over calls LevelCompleted and a fifth does not call it again.
void PlayerCollisionDetection::levelCompleteOnCar() {
    deadCount = addSaturated(deadCount, readKey(ProgressKeys::DeadEnimies));
    std::optional<int> target = runOverTarget(selectedLevel);
    if (!target || deadCount != *target) return;
    if (GameplayController* gameplay = gamePlayController.get())
        gameplay->LevelCompleted();
    else
        reportAbsent(world(), "GameplayController", "LevelCompleted() after " + std::to_string(deadCount) + " run-overs");
}

void PlayerCollisionDetection::onTriggerExit(Collider& other) {
    SceneObject& leaving = other.object();
    if (leaving.tag() == kPlayerTag) releaseVehicle(leaving);
}

// Undoes readyVehicle step by step. The stored exit name is left as it is; the buggy key, the
// flags and the tag are what tell that no vehicle is ready.
void PlayerCollisionDetection::releaseVehicle(SceneObject& leaving) {
    PlayerControlsController* controls = playerControlsController.get();
    if (controls)
        if (SceneObject* button = controls->EnableZelt.get()) button->setActive(false);
    buggyCar = false;
    if (controls) controls->buggy = false;
    leaving.setTag(kBuggyTag);
    writeKey(ProgressKeys::buggy, 0);
    if (VehicleManager* manager = m_vehicleManager.get()) manager->setActivePlayerVehicle(nullptr);
    if (ChaseCamera* chase = m_chaseCamera.get()) chase->target = nullptr;
    if (controls)
        if (SceneObject* marker = controls->playerNewPosition.get()) marker->transform().setPosition({});
    // Comes after the leaving object has been re-tagged: if that object was "FPS Player" itself,
    // it gets its own tag back here.
    if (SceneObject* player = world().findObject("FPS Player")) player->setTag(kPlayerTag);
}

// The private references are not listed; onStart fills them.
void PlayerCollisionDetection::describe(TypeBuilder<PlayerCollisionDetection>& type) {
    type.named("PlayerCollisionDetection")
        .field("playerControlsController", &PlayerCollisionDetection::playerControlsController)
        .field("buggyCar", &PlayerCollisionDetection::buggyCar)
        .field("gamePlayController", &PlayerCollisionDetection::gamePlayController)
        .field("positionName", &PlayerCollisionDetection::positionName)
        .field("deadCount", &PlayerCollisionDetection::deadCount)
        .field("selectedLevel", &PlayerCollisionDetection::selectedLevel)
        .method("levelCompleteOnCar", &PlayerCollisionDetection::levelCompleteOnCar);
}

}  // namespace zandor
