/*
 * Drives the main menu from start to scene change. onStart() finds the sound router, prepares the
 * progress keys and opens the first panel; OpenMenu() then hides the other panels at once and
 * leaves the fade-in of the chosen one to onFrame(), with canChange as the signal between them.
 * Choosing a level stores the selection, types its text in a routine and separately schedules the
 * scene load, so the two run side by side. Missing scene references are mostly logged or skipped,
 * which lets the menu run partly wired.
 */
#include "game/menus/UIManager.h"

#include <algorithm>

#include "game/ads/ADManager.h"
#include "game/localisation/MarketText.h"
#include "game/menus/SoundController.h"
#include "game/progression/Callees.h"
#include "game/progression/GameData.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/host/HostSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr const char* kLockMessage = "You have to complete the previous level";
constexpr int kCutSceneIndex = 2;
constexpr float kCutSceneDelay = 5;   // seconds between choosing an open level and the cutscene

// Finds a component through the type registry, so this code needs no header for its class. Null
// means either that the type is not registered or that the world holds none.
Component* findByTypeName(World& world, std::string_view typeName) {
    const TypeDesc* type = TypeRegistry::global().findComponent(typeName);
    return type ? world.find(*type) : nullptr;
}

void setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->text = value;
}

}  // namespace

void UIManager::onStart() {
    // Must come before the first OpenMenu(), which already plays a click. The kept instance is
    // preferred, with a search of the world as the fallback.
    soundController = SoundController::instance_;
    if (!soundController) soundController = world().find<SoundController>();
    // Becomes the number of locks to hide: a stored 5 gives 3, so locks 0, 1 and 2 disappear. A
    // stored 0 or 1 gives a negative number, which hideOpenedLocks() clamps to none.
    unlockLevels = readKey(ProgressKeys::unLockLevels) - 2;
    hideOpenedLocks();
    // The time scale may have been changed before this scene started, and the fade, typing and
    // waits here should run at normal speed.
    world().time().setTimeScale(1);
    if (GameplayController::next) {
        OpenMenu("LevelSelection");
        // The flag is static and outlives the scene, so it is cleared once used; otherwise every
        // later visit would open on the level selection too.
        GameplayController::next = false;
    } else {
        OpenMenu("MainMenu");
    }
    // First-run defaults: one open level, with level 0 selected. They must be in place before
    // UpdateLevelsUI() reads TotalLevels, or it could find no level open.
    if (!hasKey(ProgressKeys::TotalLevels)) writeKey(ProgressKeys::TotalLevels, 1);
    if (!hasKey(ProgressKeys::SelectedLevel)) writeKey(ProgressKeys::SelectedLevel, 0);
    collectLevelButtons();
    showMission();
    UpdateLevelsUI();
    playSound(&SoundController::MenuMusicPlay, "MenuMusicPlay()");
}

void UIManager::hideOpenedLocks() {
    // The clamp covers both a negative count and more unlocked levels than there are locks in the
    // scene.
    int count = std::clamp(unlockLevels, 0, static_cast<int>(lockButtons.size()));
    for (int i = 0; i < count; ++i)
        if (SceneObject* lock = lockButtons[i].get()) lock->setActive(false);
}

void UIManager::collectLevelButtons() {
    LevelButtons.clear();
    SceneObject* parent = LevelParent.get();
    if (!parent) {
        Log::write(object().path() + ": LevelParent is not set; no level buttons");
        return;
    }
    // The last child is not a level button (the row's closing piece).
    const auto& children = parent->children();
    // Written as i + 1 < size rather than i < size - 1, because the size is unsigned and an empty
    // parent would wrap around to a huge limit.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        Button* button = children[i]->getComponent<Button>();
        if (!button) Log::write(children[i]->path() + ": has no Button");
        // A missing button is still added as an empty entry, so that an index in LevelButtons
        // stays equal to the level number. UpdateLevelsUI() skips such entries.
        LevelButtons.push_back(button);
    }
}

void UIManager::showMission() {
    if (!GameData::Instance) {
        Log::write(object().path() + ": no catalogue of levels; the mission texts stay as they are");
        return;
    }
    // The texts follow mission 0, the same mission that SelectLevel() takes its levels from.
    Mission mission = GameData::Instance->getSelectedMission(0);
    setText(MissionTitleTxt, textForMarket(mission.getName(), mission.nameChinese));
    setText(MissionDescriptionTxt, textForMarket(mission.getDescription(), mission.descriptionChinese));
}

void UIManager::UpdateLevelsUI() {
    int open = readKey(ProgressKeys::TotalLevels);
    for (std::size_t i = 0; i < LevelButtons.size(); ++i) {
        Button* button = LevelButtons[i].get();
        Image* image = button ? button->object().getComponent<Image>() : nullptr;
        // Only the tint changes; the button is not disabled. With TotalLevels at 3, buttons 0 to 2
        // are white and the rest grey. SelectLevel() makes the same comparison when a button is
        // clicked.
        if (image) image->color = static_cast<int>(i) < open ? Color::white() : Color::grey();
    }
}

// The chosen panel keeps its present alpha, so reopening a visible panel does not make it flash. A
// name that matches no panel hides them all and leaves currentMenu unchanged.
void UIManager::OpenMenu(const std::string& Name) {
    playSound(&SoundController::ButtonClickPlay, "ButtonClickPlay()");
    for (const Ref<CanvasGroup>& menu : Menues) {
        CanvasGroup* group = menu.get();
        if (!group) continue;
        if (group->object().name() == Name) {
            currentMenu = Name;
            CurrentMenuCG = group;
            canChange = true;
        } else {
            group->setAlpha(0);
            // Zero alpha only makes a panel invisible; these two calls also keep it from taking
            // clicks meant for the panel being shown.
            group->setInteractable(false);
            group->setBlocksRayCasts(false);
        }
    }
}

void UIManager::onFrame() {
    if (!canChange) return;
    CanvasGroup* group = CurrentMenuCG.get();
    if (!group) {
        canChange = false;
        return;
    }
    if (group->alpha() != 1) {
        // The cap at 1 lets the exact comparison above succeed in the end. With changeSpeed 2 and
        // frames of 0.1 s, alpha grows by 0.2 a frame and a fade from 0 takes half a second.
        group->setAlpha(std::min(1.0f, group->alpha() + world().time().deltaTime() * changeSpeed));
        return;
    }
    // Reached on the frame after alpha hits 1, so the panel accepts input only once it is fully
    // visible.
    group->setInteractable(true);
    group->setBlocksRayCasts(true);
    canChange = false;
}

// Goes one step up from the current panel. From MainMenu it asks about leaving, and pressing back
// again returns to MainMenu. Panels not named here ignore it.
void UIManager::Back() {
    if (currentMenu == "MainMenu")
        OpenMenu("ExitMenu");
    else if (currentMenu == "ExitMenu" || currentMenu == "LevelSelection" || currentMenu == "Settings")
        OpenMenu("MainMenu");
    else if (currentMenu == "Store")
        backFromStore();
}

// The store has a level of its own: from any other submenu, back leads to GunStore first, and only
// from GunStore to the main menu.
void UIManager::backFromStore() {
    Component* store = findByTypeName(world(), "StoreUIManager");
    if (!store) {
        Log::write(object().path() + ": no store controller in this scene; back to MainMenu");
        OpenMenu("MainMenu");
        return;
    }
    std::string error;
    Place submenu = Place::ofTracked(*store).member("currentSubmenu", error);
    // A member that cannot be read counts as a submenu other than GunStore, so the store is sent
    // there instead of being closed.
    Value value = submenu ? submenu.read() : Value();
    if (value.asString().value_or("") != "GunStore") {
        Value gunStore("GunStore");
        callMethod(*store, "OpenSubmenu", std::span<const Value>(&gunStore, 1));
        return;
    }
    OpenMenu("MainMenu");
}

void UIManager::SelectLevel(int lvl) {
    // Without a catalogue the count is 0, so the range check rejects every level. That is why
    // GameData::Instance can be used below without another null check.
    int levels = GameData::Instance ? GameData::Instance->levelCount(0) : 0;
    if (lvl < 0 || lvl >= levels) {
        Log::write(object().path() + ": level button " + std::to_string(lvl) + " is beyond the mission's " +
                   std::to_string(levels) + " levels; nothing chosen");
        return;
    }
    currentLevel = lvl;
    // lvl counts from 0 while TotalLevels is a count: with 3 open levels, 0 to 2 pass and 3 gets
    // the lock message.
    if (lvl < readKey(ProgressKeys::TotalLevels)) {
        // Stored right away, well before the scene load, so the choice is already saved when the
        // next scene starts.
        writeKey(ProgressKeys::SelectedLevel, lvl);
        Level level = GameData::Instance->getSelectedLevel(0, lvl);
        levelDescription = textForMarket(level.getObjective(), level.objectiveChinese);
        if (SceneObject* panel = loadingPanel.get()) panel->setActive(true);
        // The method is given by name, so renaming it means changing this string and its entry in
        // describe() together. The delay does not wait for the typing to finish.
        callLater("LoadingPanel_On", kCutSceneDelay);
        startRoutine(typeMyMessage(levelDescription, true));
    } else {
        levelDescription = kLockMessage;
        startRoutine(typeMyMessage(levelDescription, false));
    }
}

// Despite its name, isLocked is true for an open level: it is the state GameStartPanel gets at the
// end. The message is taken by value because the routine outlives the call that started it, and
// levelDescription may change in the meantime.
Routine UIManager::typeMyMessage(std::string _message, bool isLocked) {
    setText(DescriptionTxt, "");
    setText(LevelTxt, "");
    setText(RewardTxt, "");
    if (SceneObject* panel = GameStartPanel.get(); panel && panel->active()) panel->setActive(false);
    for (char letter : _message) {
        // The text is fetched again for each character, since it may have been destroyed during
        // the wait.
        if (Text* text = DescriptionTxt.get()) text->text += letter;
        co_await waitSeconds(typingSpeed);
    }
    // currentLevel counts from 0, so level 0 is shown as 1. It is read after the typing, so this
    // line and the reward follow the latest choice.
    setText(LevelTxt, textForMarket("Level: ", "关卡：") + std::to_string(currentLevel + 1));
    int reward = GameData::Instance ? GameData::Instance->getSelectedLevel(0, currentLevel).getReward() : 0;
    setText(RewardTxt, std::to_string(reward));
    if (SceneObject* panel = GameStartPanel.get()) panel->setActive(isLocked);
    // The first message to finish ends every typing routine, a second one still typing included.
    stopAllRoutines();
}

Routine UIManager::loadAsynchronously(int sceneIndex) {
    if (SceneObject* panel = loadingPanel.get()) panel->setActive(true);
    // Gives the loading panel time on screen before the load begins; the bar does not move during
    // this wait.
    co_await waitSeconds(2.5f);
    std::shared_ptr<LoadOperation> load = world().loadSceneAsync(sceneIndex);
    while (load && !load->isDone()) {
        // Progress is doubled, so the bar shows 0.6 at 0.3 and is already full at 0.5; the clamp
        // holds it there for the rest of the load.
        if (Slider* bar = slider.get()) bar->setValue(std::clamp(2 * load->progress(), 0.0f, 1.0f));
        co_await nextFrame();
    }
}

void UIManager::startLoadingAsynchronously(int sceneIndex) { startRoutine(loadAsynchronously(sceneIndex)); }

void UIManager::PlayGame() { world().loadScene("CutScene"); }

void UIManager::LoadingPanel_On() { world().loadScene(kCutSceneIndex); }

void UIManager::OnButtonClick(const std::string& typeOfButton) {
    if (typeOfButton == "Rateus") {
        // Checked here as well as in openPage(), because the address needs the application
        // identifier from the device.
        Device* device = world().service<Device>();
        if (device)
            openPage(storePage + device->applicationIdentifier(), "the rate page");
        else
            Log::write(object().path() + ": no device service; the rate page is not opened");
    } else if (typeOfButton == "MoreGames" || typeOfButton == "Privacy") {
        HostSettings* host = world().service<HostSettings>();
        bool more = typeOfButton == "MoreGames";
        // Without host settings the address stays empty, and openPage() reports that as not
        // configured.
        std::string url = host ? (more ? host->moreGamesUrl : host->privacyPolicyUrl) : std::string();
        openPage(url, more ? "the more-games page" : "the privacy-policy page");
    }
}

void UIManager::openPage(const std::string& url, const char* what) {
    Device* device = world().service<Device>();
    if (url.empty() || !device) {
        Log::write(object().path() + ": " + what + " is not configured; nothing opened");
        return;
    }
    // Success is logged only when the device reports that it opened the page.
    if (device->openUrl(url)) Log::write(object().path() + ": opened " + what + " " + url);
}

void UIManager::showPopup(SceneObject* popup, bool show, const char* name) {
    if (popup)
        popup->setActive(show);
    else
        Log::write(object().path() + ": " + name + " is not set");
    // The click and the advert request follow even when the popup is not set, on opening and on
    // closing alike.
    playSound(&SoundController::PlayButtonClickPlay, "PlayButtonClickPlay()");
    showInterstitialAfter(world(), 1);
}

void UIManager::settingsPanel_On() { showPopup(settingsPanel.get(), true, "settingsPanel"); }
void UIManager::settingsPanel_Off() { showPopup(settingsPanel.get(), false, "settingsPanel"); }
void UIManager::exitPanel_On() { showPopup(exitPanel.get(), true, "exitPanel"); }
void UIManager::exitPanel_Off() { showPopup(exitPanel.get(), false, "exitPanel"); }

void UIManager::showads() { showInterstitialAfter(world(), 1); }

void UIManager::quitApplication() {
    ADManager* ads = ADManager::_instance.get();
    // _instance is static, so it may refer to a manager in another world; only one in this menu's
    // own world is asked to exit.
    if (ads && &ads->world() == &world())
        ads->exitGame();
    else
        reportAbsent(world(), "ADManager", "exitGame()");
}

// Takes the router method as a pointer, so the null check and the report of a missing router sit
// in one place. The name is used only for that report.
void UIManager::playSound(void (SoundController::*play)(), const char* name) {
    if (SoundController* router = soundController.get())
        (router->*play)();
    else
        reportAbsent(world(), "SoundController", name);
}

void UIManager::describe(TypeBuilder<UIManager>& type) {
    type.named("UIManager")
        .field("currentMenu", &UIManager::currentMenu)
        .field("changeSpeed", &UIManager::changeSpeed)
        .field("Menues", &UIManager::Menues)
        .field("canChange", &UIManager::canChange)
        .field("CurrentMenuCG", &UIManager::CurrentMenuCG)
        .field("DescriptionTxt", &UIManager::DescriptionTxt)
        .field("LevelTxt", &UIManager::LevelTxt)
        .field("typingSpeed", &UIManager::typingSpeed)
        .field("MissionTitleTxt", &UIManager::MissionTitleTxt)
        .field("MissionDescriptionTxt", &UIManager::MissionDescriptionTxt)
        .field("GameStartPanel", &UIManager::GameStartPanel)
        .field("levelDescription", &UIManager::levelDescription)
        .field("RewardTxt", &UIManager::RewardTxt)
        .field("LevelParent", &UIManager::LevelParent)
        .field("LevelButtons", &UIManager::LevelButtons)
        .field("settingsPanel", &UIManager::settingsPanel)
        .field("exitPanel", &UIManager::exitPanel)
        .field("loadingPanel", &UIManager::loadingPanel)
        .field("slider", &UIManager::slider)
        .field("unlockLevels", &UIManager::unlockLevels)
        .field("lockButtons", &UIManager::lockButtons)
        .field("soundController", &UIManager::soundController)
        .field("currentLevel", &UIManager::currentLevel)
        .field("storePage", &UIManager::storePage)
        .method("OpenMenu", &UIManager::OpenMenu)
        .method("Back", &UIManager::Back)
        .method("UpdateLevelsUI", &UIManager::UpdateLevelsUI)
        .method("SelectLevel", &UIManager::SelectLevel)
        .method("PlayGame", &UIManager::PlayGame)
        .method("LoadingPanel_On", &UIManager::LoadingPanel_On)
        .method("OnButtonClick", &UIManager::OnButtonClick)
        .method("settingsPanel_On", &UIManager::settingsPanel_On)
        .method("settingsPanel_Off", &UIManager::settingsPanel_Off)
        .method("exitPanel_On", &UIManager::exitPanel_On)
        .method("exitPanel_Off", &UIManager::exitPanel_Off)
        .method("quitApplication", &UIManager::quitApplication)
        .method("showads", &UIManager::showads)
        .method("loadAsynchronously", &UIManager::startLoadingAsynchronously);
}

}  // namespace zandor
