#pragma once

#include "game/progression/Mission.h"
#include "platform/core/Component.h"
#include "platform/kits/shooter/ShooterHooks.h"

namespace zandor {

class GameplayController;

// The play state of one load of the game scene: the level, the kills still needed, the player's
// health and the game state. It counts kills, takes the player's health after each hit, decides
// the outcome and hands it to the gameplay controller, which shows it.
class GameManager final : public Component, public PlayerHealthListener {
public:
    static inline Ref<GameManager> instance;

    GameState gameState = GameState::Gameplay;   // read every frame by each terrorist
    Ref<GameplayController> gamePlayConrtroller;  // spelled as the scenes and saved bindings know it
    Level currentLevel;
    float playerHealth = 100;                     // hit points as last reported; 100 is full
    int totalTarget = 0;                          // kills still needed; may go below zero

    void setCurrentLevel(const Level& lvl);
    void updateTerroristKills();
    void setPlayerHealth(float remainingHealth);
    void CheckGameStatus();

    // The player kit reports each hit on a living player here.
    void onPlayerHit(float hitPointsLeft) override { setPlayerHealth(hitPointsLeft); }

    static void describe(TypeBuilder<GameManager>& type);

protected:
    void onCreate() override;
};

}  // namespace zandor
