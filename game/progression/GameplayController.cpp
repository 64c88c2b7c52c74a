/*
 * Sets up the selected level when the scene is created, then reacts to the outcome and to the
 * panels' buttons. Creation settles the level index and fetches the catalogue entry before the
 * objective is shown; onStart then hands that level to GameManager, which calls back to fill the
 * kill counter. GameManager reports health and outcome through SetPlayerHealth, LevelFailed and
 * LevelCompleted, and m_outcome lets one ending through. Progress passes between scenes through
 * the stored keys and the static `next`.
 */
#include "game/progression/GameplayController.h"

#include "game/localisation/MarketText.h"
#include "game/menus/LevelPanels.h"
#include "game/menus/SoundController.h"
#include "game/player/GunDataManager.h"
#include "game/player/InputControl.h"
#include "game/progression/Callees.h"
#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "game/progression/LevelObjective.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr int kSniperRifle = 7;   // the weapon index of the sniper rifle in the loadout

}  // namespace

void GameplayController::onCreate() {
    // Written only while the key is missing, so a later value survives the next load.
    if (!hasKey(ProgressKeys::Tutorial)) writeKey(ProgressKeys::Tutorial, "NotDone");
    if (!Testing) SelectedLevel = readKey(ProgressKeys::SelectedLevel);
    // The index must be corrected before the catalogue lookup below, and startGame needs both the
    // index and the level. Without a GameData instance `_selectedLevel` keeps the values it
    // already had.
    keepSelectionInRange();
    if (GameData::Instance) _selectedLevel = GameData::Instance->getSelectedLevel(0, SelectedLevel);
    startGame();
}

void GameplayController::keepSelectionInRange() {
    int levels = static_cast<int>(AllLevels.size());
    // A level needs both a root in the scene and a catalogue entry, so the smaller count is the
    // limit. With 10 roots and 8 entries, index 7 is kept and index 8 becomes 0.
    if (GameData::Instance) levels = std::min(levels, GameData::Instance->levelCount(0));
    if (SelectedLevel >= 0 && SelectedLevel < levels) return;
    Log::write(object().path() + ": level " + std::to_string(SelectedLevel) + " is not in this scene (" +
               std::to_string(levels) + " levels); playing level 0");
    // Also reached when there are no levels at all; the loop in activateSelectedLevel then has
    // nothing to visit.
    SelectedLevel = 0;
}

void GameplayController::startGame() {
    // `next` is static and outlives the scene, so a value left by an earlier completion has to be
    // cleared when a level begins.
    next = false;
    showLevelObjective();
    activateSelectedLevel();
}

void GameplayController::showLevelObjective() {
    SceneObject* panel = _levelObjectivePanel.get();
    if (!panel) {
        Log::write(object().path() + ": _levelObjectivePanel is not set; no objective shown");
        return;
    }
    panel->setActive(true);
    if (auto* objective = panel->getComponent<LevelObjective>())
        objective->setObjectivePanel(textForMarket(_selectedLevel.getObjective(), _selectedLevel.objectiveChinese), std::to_string(_selectedLevel.getReward()),
                                     SelectedLevel);
    else
        Log::write(panel->path() + ": has no LevelObjective");
}

void GameplayController::activateSelectedLevel() {
    for (std::size_t i = 0; i < AllLevels.size(); ++i) {
        const LevelDesing& level = AllLevels[i];
        SceneObject* root = level.LevelObj.get();
        // Each root but the selected one is switched off, whatever state the scene was saved in. A
        // missing root is passed over silently here but logged for the selected level.
        if (static_cast<int>(i) != SelectedLevel) {
            if (root) root->setActive(false);
            continue;
        }
        if (root)
            root->setActive(true);
        else
            Log::write(object().path() + ": AllLevels[" + std::to_string(i) + "].LevelObj is not set");
        // The player, joystick and weapon are set up even when the level's root is missing.
        placePlayer(level);
        // Sniper levels are played without the joystick; other levels switch it on explicitly.
        if (auto* input = world().find<InputControl>())
            input->enableJoystick(!_selectedLevel.isSniperLevel);
        else
            reportAbsent(world(), "InputControl", std::string("enableJoystick(") + (_selectedLevel.isSniperLevel ? "false" : "true") + ")");
        if (_selectedLevel.isSniperLevel) {
            if (auto* loadout = world().find<GunDataManager>())
                loadout->setWeapon(kSniperRifle, level.SniperBullets);
            else
                reportAbsent(world(), "GunDataManager",
                             "setWeapon(" + std::to_string(kSniperRifle) + ", " + std::to_string(level.SniperBullets) + ")");
        }
    }
}

void GameplayController::placePlayer(const LevelDesing& level) {
    Transform* player = Player.get();
    Transform* pose = level.PlayerStartPose.get();
    if (!player || !pose) {
        Log::write(object().path() + ": the player or the level's start pose is not set; the player stays put");
        return;
    }
    player->setPosition(pose->position());
    player->setRotation(pose->rotation());
}

// Runs the handover that depends on GameManager::instance, which GameManager fills in its own
// onCreate. setCurrentLevel calls updateTargetTxt on this controller, so the counter shows the
// full target from the start.
void GameplayController::onStart() {
    if (auto* manager = GameManager::instance.get())
        manager->setCurrentLevel(_selectedLevel);
    else
        Log::write(object().path() + ": no GameManager in the scene; the kill counter is not set");
    soundController = SoundController::instance_;
    // The static instance is preferred; searching the world is the fallback. If both are empty,
    // playSound reports each skipped sound.
    if (!soundController) soundController = world().find<SoundController>();
    playSound(&SoundController::InGamePlay, "InGamePlay()");
}

// Takes the router's method as a pointer, so the three sounds share one check for a missing
// router. `name` is used only in the log line and must be kept in step with `play`.
void GameplayController::playSound(void (SoundController::*play)(), const char* name) {
    if (SoundController* router = soundController.get())
        (router->*play)();
    else
        reportAbsent(world(), "SoundController", name);
}

// Shows the kills still needed; the second argument, the level's full target, is ignored.
void GameplayController::updateTargetTxt(int t, int) {
    if (auto* text = TargetTxt.get()) text->text = std::to_string(t);
}

void GameplayController::updateScoreTxt(int score) {
    if (auto* text = ScoreTxt.get()) text->text = std::to_string(score);
}

void GameplayController::SetPlayerHealth(float h) {
    // Hit points run to 100 and the bar's fill to 1, so 50 gives 0.5. Nothing is clamped here:
    // negative health gives a negative fill.
    float fill = h / 100;
    if (auto* bar = PlayerHealthBar.get()) bar->setFillAmount(fill);
    Log::write(shortestText(fill) + "Remaining Health");
    // 0.9 hit points or less fail the level; compared in double, so 0.9 itself does.
    if (static_cast<double>(fill) <= 0.009) {
        Log::write("LevelFailed");
        LevelFailed();
    }
}

void GameplayController::LevelFailed() {
    // The level has ended already, or every needed kill was made (a death then completes it, even
    // before the state says so, as on a level with a target of 0): a later hit changes nothing.
    GameManager* manager = GameManager::instance.get();
    bool won = manager && (manager->gameState == GameState::Completed || manager->totalTarget <= 0);
    // GameManager can call this twice for one death, through SetPlayerHealth and again through
    // CheckGameStatus. The second call stops here because m_outcome is already Failed.
    if (m_outcome != Outcome::Open || won) return;
    m_outcome = Outcome::Failed;
    vibrate(world());
    if (auto* panel = _levelFailed.get()) panel->setActive(true);
    playSound(&SoundController::GameOverSound, "GameOverSound()");
    showInterstitialAfter(world(), 1);
}

void GameplayController::LevelCompleted() {
    // Completion counts once per load, so the reward is credited once.
    if (m_outcome != Outcome::Open) return;
    m_outcome = Outcome::Completed;
    vibrate(world());
    Log::write("LevelCompelte");
    // Must run while the stored SelectedLevel still names the finished level. selectNextLevel
    // changes that key on continue, and recordOpenedLevel compares against it.
    recordCompletion();
    if (auto* panel = _levelComplete.get()) panel->setActive(true);
    showCredited(_selectedLevel.getReward());
    next = true;
    playSound(&SoundController::GameComplete, "GameComplete()");
}

void GameplayController::recordCompletion() {
    recordOpenedLevel(object());
    // The reward is added to the stored total, not to a copy kept in this object, so cash written
    // elsewhere in the meantime is kept. Nothing here detects a repeat; the m_outcome test in
    // LevelCompleted does that.
    writeKey(ProgressKeys::TotalCash, addSaturated(readKey(ProgressKeys::TotalCash), _selectedLevel.getReward()));
}

// The panel, its LevelComplete component and the text may each be missing; the amount is then not
// shown, though it has already been credited.
void GameplayController::showCredited(int reward) {
    SceneObject* panel = _levelComplete.get();
    LevelComplete* complete = panel ? panel->getComponent<LevelComplete>() : nullptr;
    if (Text* text = complete ? complete->CashReward.get() : nullptr) text->text = std::to_string(reward);
}

void GameplayController::recordOpenedLevel(const SceneObject& caller) {
    // Without a catalogue the cap below would be 0 levels and lock every level for good.
    int levels = GameData::Instance ? GameData::Instance->levelCount(0) : 0;
    if (levels == 0) {
        Log::write(caller.path() + ": no catalogue of levels; the open levels are left as they are");
        return;
    }
    int total = readKey(ProgressKeys::TotalLevels);
    // Only the last open level has an index one below the total. With 3 levels open, finishing
    // index 2 gives 3 - 2 = 1 and goes on to store 4 open levels and 5 in unLockLevels; replaying
    // index 1 gives 2 and returns.
    if (subtractSaturated(total, readKey(ProgressKeys::SelectedLevel)) != 1) return;
    total = addSaturated(total, 1);
    writeKey(ProgressKeys::TotalLevels, total);
    writeKey(ProgressKeys::unLockLevels, addSaturated(total, 1));
    // Puts TotalLevels back to the catalogue's size. With 10 levels all open, finishing index 9
    // raises the total to 11 and this line stores 10 again.
    if (total >= levels) writeKey(ProgressKeys::TotalLevels, levels);
}

// One method both opens and closes the pause: the first call shows the panel and stops game time
// with scale 0, the next hides it and restores scale 1. gamePaused decides the direction, so it is
// flipped before the branch.
void GameplayController::GamePause() {
    vibrate(world());
    gamePaused = !gamePaused;
    if (gamePaused) {
        if (auto* panel = _levelPaused.get()) panel->setActive(true);
        world().time().setTimeScale(0);
    } else {
        if (auto* panel = _levelPaused.get()) panel->setActive(false);
        world().time().setTimeScale(1);
        // Only a pause ends here: a level won or lost while the panel was open keeps its outcome.
        GameManager* manager = GameManager::instance.get();
        if (manager && manager->gameState == GameState::Paused) manager->gameState = GameState::Gameplay;
    }
}

void GameplayController::OnHomePressed() { world().loadScene("MainMenu"); }

void GameplayController::OnReplayPressed() { world().loadScene("ZandorGame"); }

// With TotalLevels at 3, index 1 moves to 2, and index 2 would become 3 and so wraps to 0. If
// finishing index 2 has just raised the total to 4, the same step gives 3, the newly opened level.
void GameplayController::selectNextLevel() {
    int selected = addSaturated(readKey(ProgressKeys::SelectedLevel), 1);
    if (selected >= readKey(ProgressKeys::TotalLevels)) selected = 0;
    writeKey(ProgressKeys::SelectedLevel, selected);
}

void GameplayController::OnContinueePressed() {
    // The new selection is stored before the load, since the next controller to be created reads
    // it from the key.
    selectNextLevel();
    next = true;
    world().loadScene("MainMenu");
}

void GameplayController::showin() { showInterstitial(world()); }

void GameplayController::ShowTutorial() {
    if (auto* panel = _tutorialPanel.get()) panel->setActive(true);
}

void GameplayController::LevelDesing::describe(TypeBuilder<LevelDesing>& type) {
    type.named("LevelDesing")
        .field("PlayerStartPose", &LevelDesing::PlayerStartPose)
        .field("LevelObj", &LevelDesing::LevelObj)
        .field("SniperBullets", &LevelDesing::SniperBullets);
}

// Scenes and panel bindings refer to these strings, so a member's string has to stay as it is even
// if the member is renamed. m_outcome is not registered, so it starts as Open in each new
// controller.
void GameplayController::describe(TypeBuilder<GameplayController>& type) {
    type.named("GameplayController")
        .field("soundController", &GameplayController::soundController)
        .field("TargetTxt", &GameplayController::TargetTxt)
        .field("ScoreTxt", &GameplayController::ScoreTxt)
        .field("PlayerHealthBar", &GameplayController::PlayerHealthBar)
        .field("Player", &GameplayController::Player)
        .field("_selectedLevel", &GameplayController::_selectedLevel)
        .field("SelectedLevel", &GameplayController::SelectedLevel)
        .field("Testing", &GameplayController::Testing)
        .field("_tutorialPanel", &GameplayController::_tutorialPanel)
        .field("_levelObjectivePanel", &GameplayController::_levelObjectivePanel)
        .field("_levelComplete", &GameplayController::_levelComplete)
        .field("_levelFailed", &GameplayController::_levelFailed)
        .field("_levelPaused", &GameplayController::_levelPaused)
        .field("gamePaused", &GameplayController::gamePaused)
        .field("AllLevels", &GameplayController::AllLevels)
        .staticField("next", &GameplayController::next)
        .method("updateTargetTxt", &GameplayController::updateTargetTxt)
        .method("updateScoreTxt", &GameplayController::updateScoreTxt)
        .method("SetPlayerHealth", &GameplayController::SetPlayerHealth)
        .method("LevelFailed", &GameplayController::LevelFailed)
        .method("LevelCompleted", &GameplayController::LevelCompleted)
        .method("GamePause", &GameplayController::GamePause)
        .method("OnHomePressed", &GameplayController::OnHomePressed)
        .method("OnReplayPressed", &GameplayController::OnReplayPressed)
        .method("OnContinueePressed", &GameplayController::OnContinueePressed)
        .method("showin", &GameplayController::showin)
        .method("ShowTutorial", &GameplayController::ShowTutorial);
}

}  // namespace zandor
