/*
 * Tracks the kills still needed, the player's health and the resulting game state for one level.
 * GameplayController hands in the level through setCurrentLevel; kills and hits then change the
 * state, and CheckGameStatus passes a decided outcome back to the controller. The controller may
 * be missing, so it is tested before each use.
 */
#include "game/progression/GameManager.h"

#include "game/player/InputControl.h"
#include "game/progression/Callees.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {

void GameManager::onCreate() {
    if (!instance) instance = this;   // a manager destroyed with the previous game scene reads empty
    gamePlayConrtroller = world().find<GameplayController>();
    gameState = GameState::Gameplay;
}

void GameManager::setCurrentLevel(const Level& lvl) {
    currentLevel = lvl;
    Log::write("Current level: " + lvl.objective + " (target " + std::to_string(lvl.target) + ", reward " +
               std::to_string(lvl.reward) + ")");
    // totalTarget counts down from here, while currentLevel.target keeps the original number.
    totalTarget = lvl.target;
    if (auto* controller = gamePlayConrtroller.get()) controller->updateTargetTxt(totalTarget, currentLevel.target);
}

void GameManager::updateTerroristKills() {
    // The last needed kill starts three seconds of bullet time; its end shows the result.
    if (totalTarget == 1) {
        // Tested before the subtraction: with a target of 3 the calls see 3, 2 and 1, so the third
        // one gets here. Further kills see 0 or less and do not start it again.
        if (auto* input = world().find<InputControl>())
            input->allowSlomoEffetct(true, 3);
        else
            reportAbsent(world(), "InputControl", "allowSlomoEffetct(true, 3)");
    }
    // Extra kills take the count below zero, which is why completion is tested with <= 0. This
    // method sets the state but does not call CheckGameStatus, so no panel opens from here.
    totalTarget = subtractSaturated(totalTarget, 1);
    // Nothing else is tested: a Failed or Paused state turns Completed here too.
    if (totalTarget <= 0 && gameState != GameState::Completed) gameState = GameState::Completed;
    if (auto* controller = gamePlayConrtroller.get()) controller->updateTargetTxt(totalTarget, currentLevel.target);
}

void GameManager::setPlayerHealth(float remainingHealth) {
    playerHealth = remainingHealth;
    GameplayController* controller = gamePlayConrtroller.get();
    // At very low health this call already runs the controller's LevelFailed, before gameState is
    // updated below. With health 0 and totalTarget 0, LevelFailed sees the kills are done and
    // returns; the outcome then becomes Completed and CheckGameStatus opens the completion panel.
    if (controller) controller->SetPlayerHealth(remainingHealth);
    if (playerHealth <= 0) {
        if (controller) controller->SetPlayerHealth(0);
        GameState outcome = totalTarget <= 0 ? GameState::Completed : GameState::Failed;
        if (gameState != outcome) gameState = outcome;
    }
    // Runs after every health report, not just a fatal one, so a hit taken once the state is
    // Completed shows the result at once. Repeats do nothing, because the controller accepts one
    // outcome per load.
    CheckGameStatus();
}

void GameManager::CheckGameStatus() {
    GameplayController* controller = gamePlayConrtroller.get();
    if (!controller) {
        Log::write(object().path() + ": no GameplayController in the scene to show the outcome");
        return;
    }
    if (gameState == GameState::Failed) controller->LevelFailed();
    if (gameState == GameState::Completed) controller->LevelCompleted();
}

void GameManager::describe(TypeBuilder<GameManager>& type) {
    type.named("GameManager")
        .field("gameState", &GameManager::gameState)
        .field("gamePlayConrtroller", &GameManager::gamePlayConrtroller)
        .field("currentLevel", &GameManager::currentLevel)
        .field("playerHealth", &GameManager::playerHealth)
        .field("totalTarget", &GameManager::totalTarget)
        .staticField("instance", &GameManager::instance)
        .method("updateTerroristKills", &GameManager::updateTerroristKills)
        .method("setPlayerHealth", &GameManager::setPlayerHealth)
        .method("CheckGameStatus", &GameManager::CheckGameStatus);
}

}  // namespace zandor
