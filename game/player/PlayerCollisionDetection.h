#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/physics/ContactListener.h"

namespace zandor {

class ChaseCamera;
class DrivingControls;
class GameplayController;
class PlayerControlsController;
class VehicleManager;

// The player's vehicle volume: a trigger volume that travels with the player and meets the
// level's vehicles and run-over enemies. A buggy that enters it is readied for driving (the active
// player vehicle, the chase camera's target, its exit point recorded, the get-in button shown)
// until it leaves again; an enemy that enters it while the player drives is run over, and enough
// run-overs complete the level. Run-overs do not count towards the level's kill target.
//
// Tags and keys are the scene's and saved data ("enimiDead", "EnimiHealthDead", "DeadEnimies"):
// never "corrected".
class PlayerCollisionDetection final : public Component, public ContactListener {
public:
    // Run-overs that complete a level, by 0-based level; later levels have no entry.
    static constexpr std::array<int, 14> kRunOverCompletion{1, 2, 4, 6, 6, 7, 2, 7, 6, 6, 7, 10, 12, 15};
    static constexpr float kRunOverRemovalDelay = 2;   // s from the run-over to the enemy's removal

    Ref<PlayerControlsController> playerControlsController;   // found on start
    bool buggyCar = false;
    Ref<GameplayController> gamePlayController;                // found on start
    std::string positionName;
    int deadCount = 0;
    int selectedLevel = 0;                                     // read on start

    // The count a level completes on, or none for a level without an entry.
    static std::optional<int> runOverTarget(int level);

    void levelCompleteOnCar();

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(TypeBuilder<PlayerCollisionDetection>& type);

protected:
    void onStart() override;

private:
    void readyVehicle(SceneObject& visitor);
    void runOver(SceneObject& visitor);
    void releaseVehicle(SceneObject& visitor);
    bool drivingControlsOpen() const;

    Ref<VehicleManager> m_vehicleManager;
    Ref<ChaseCamera> m_chaseCamera;
    Ref<DrivingControls> m_drivingControls;
};

}  // namespace zandor
