#pragma once

#include <vector>

#include "game/progression/Mission.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace zandor {

class Image;
class SoundController;
class Text;

// Runs one level of the game scene, which holds every level of the mission under its own root:
// activates the selected one, puts the player at its start pose, shows its objective, sets up
// sniper levels and keeps the HUD's kill counter and health bar. When the outcome is decided it
// opens the completion or failure panel, records progress and cash, and later sends the player
// back to the menu or into the level again.
class GameplayController final : public Component {
public:
    // One level of the scene, in the catalogue's order. The name is spelled as the scenes know it.
    struct LevelDesing {
        Ref<Transform> PlayerStartPose;
        Ref<SceneObject> LevelObj;
        int SniperBullets = 5;   // spare rounds of the sniper rifle on a sniper level
        static void describe(TypeBuilder<LevelDesing>& type);
    };

    // Set after a completion or a continue: the main menu then opens on its level selection.
    // Outlives the scene; the menu clears it.
    static inline bool next = false;

    Ref<SoundController> soundController;   // the music and jingle router, when the run has one
    Ref<Text> TargetTxt;
    Ref<Text> ScoreTxt;
    Ref<Image> PlayerHealthBar;        // its fill amount is the health
    Ref<Transform> Player;
    Level _selectedLevel;
    int SelectedLevel = 0;
    bool Testing = false;              // keeps the scene's SelectedLevel instead of the stored one
    Ref<SceneObject> _tutorialPanel;
    Ref<SceneObject> _levelObjectivePanel;
    Ref<SceneObject> _levelComplete;
    Ref<SceneObject> _levelFailed;
    Ref<SceneObject> _levelPaused;
    bool gamePaused = false;
    std::vector<LevelDesing> AllLevels;

    void updateTargetTxt(int t, int totalTarget);
    void updateScoreTxt(int score);
    void SetPlayerHealth(float h);
    void LevelFailed();
    void LevelCompleted();
    void GamePause();
    void OnHomePressed();
    void OnReplayPressed();
    void OnContinueePressed();   // spelled as the panels' bindings know it
    void showin();
    void ShowTutorial();

    // "SelectedLevel" moved on by one, back to 0 once it reaches "TotalLevels".
    static void selectNextLevel();
    // After the last open level was finished: one more level open, never more than mission 0
    // holds, and "unLockLevels" one above it. Any other level changes nothing. `caller` is named
    // in the log line when there is no catalogue to cap with.
    static void recordOpenedLevel(const SceneObject& caller);

    static void describe(TypeBuilder<GameplayController>& type);

protected:
    void onCreate() override;
    void onStart() override;

private:
    enum class Outcome { Open, Completed, Failed };

    void keepSelectionInRange();
    void startGame();
    void showLevelObjective();
    void activateSelectedLevel();
    void placePlayer(const LevelDesing& level);
    void recordCompletion();
    void showCredited(int reward);
    void playSound(void (SoundController::*play)(), const char* name);

    // A level ends once per load of the scene: whichever of completion and failure comes first.
    Outcome m_outcome = Outcome::Open;
};

}  // namespace zandor
