#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class Button;
class CanvasGroup;
class Slider;
class SoundController;
class Text;

// The main menu: shows one full-screen panel at a time and fades it in, lists the levels of the
// mission with their locks, types the chosen level's objective (or the lock message) and, for an
// open level, loads the cutscene five seconds after the choice. Also opens the settings and exit
// popups, the outside pages, and leaves the game through the ad manager. A panel is a canvas
// group; its object's name is the panel's name.
class UIManager final : public Component {
public:
    std::string currentMenu = "MainMenu";
    float changeSpeed = 2;                 // alpha units per second while a panel fades in
    std::vector<Ref<CanvasGroup>> Menues;
    bool canChange = false;                // a panel is fading in
    Ref<CanvasGroup> CurrentMenuCG;
    Ref<Text> DescriptionTxt;
    Ref<Text> LevelTxt;
    float typingSpeed = 0.5f;              // seconds between two typed characters
    Ref<Text> MissionTitleTxt;
    Ref<Text> MissionDescriptionTxt;
    Ref<SceneObject> GameStartPanel;
    std::string levelDescription = "Hello world!";
    Ref<Text> RewardTxt;
    Ref<SceneObject> LevelParent;          // its children but the last are the level buttons
    std::vector<Ref<Button>> LevelButtons;
    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> exitPanel;
    Ref<SceneObject> loadingPanel;
    Ref<Slider> slider;
    int unlockLevels = 0;
    std::vector<Ref<SceneObject>> lockButtons;   // element i covers the button of level i + 1
    Ref<SoundController> soundController;   // found on start; may be absent
    int currentLevel = 0;

    // Where "Rateus" sends the player: the store's page of this application.
    std::string storePage = "https://play.google.com/store/apps/details?id=";

    void OpenMenu(const std::string& Name);
    void Back();
    void UpdateLevelsUI();
    void SelectLevel(int lvl);
    void PlayGame();
    void LoadingPanel_On();
    void OnButtonClick(const std::string& typeOfButton);
    void settingsPanel_On();
    void settingsPanel_Off();
    void exitPanel_On();
    void exitPanel_Off();
    void quitApplication();
    void showads();

    Routine typeMyMessage(std::string _message, bool isLocked);
    Routine loadAsynchronously(int sceneIndex);
    // What a button bound to "loadAsynchronously" runs: the routine above, started.
    void startLoadingAsynchronously(int sceneIndex);

    static void describe(TypeBuilder<UIManager>& type);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void hideOpenedLocks();
    void collectLevelButtons();
    void showMission();
    void backFromStore();
    void openPage(const std::string& url, const char* what);
    void showPopup(SceneObject* popup, bool show, const char* name);
    void playSound(void (SoundController::*play)(), const char* name);
};

}  // namespace zandor
