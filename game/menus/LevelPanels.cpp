#include "game/menus/LevelPanels.h"

#include <cmath>
#include <cstdio>

#include "game/menus/SoundController.h"
#include "game/progression/Callees.h"
#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace zandor {

namespace {

constexpr float kButtonDelay = 2;   // seconds of game time, twice over, before the buttons show
constexpr float kDefaultSensitivity = 3;

void show(const Ref<SceneObject>& button) {
    if (SceneObject* object = button.get()) object->setActive(true);
}

}  // namespace

std::string oneDecimalText(float value) {
    if (!std::isfinite(value)) return std::to_string(value);
    double tenths = std::round(static_cast<double>(value) * 10);
    if (tenths == 0) tenths = 0;   // no "-0.0" for a value that rounds to nothing
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10);
    return text;
}

// --- LevelComplete -----------------------------------------------------------------------------------

void LevelComplete::onStart() {
    callLater("Delayads", kButtonDelay);
    soundController = SoundController::instance_;
    if (!soundController) soundController = world().find<SoundController>();
}

void LevelComplete::Delayads() { callLater("Delaybuttons", kButtonDelay); }

void LevelComplete::Delaybuttons() {
    show(Button1);
    show(Button2);
    for (const Ref<SceneObject>& button : moreButtons) show(button);
    if (SoundController* sound = soundController.get())
        sound->RewardSoundPlay();
    else
        reportAbsent(world(), "SoundController", "RewardSoundPlay()");
    showInterstitialAfter(world(), 1);
}

void LevelComplete::describe(TypeBuilder<LevelComplete>& type) {
    type.named("LevelComplete")
        .field("CashReward", &LevelComplete::CashReward)
        .field("Button1", &LevelComplete::Button1)
        .field("Button2", &LevelComplete::Button2)
        .field("moreButtons", &LevelComplete::moreButtons)
        .field("soundController", &LevelComplete::soundController)
        .method("Delayads", &LevelComplete::Delayads)
        .method("Delaybuttons", &LevelComplete::Delaybuttons)
        .method("showad", &LevelComplete::showad);
}

// --- LevelFailed -------------------------------------------------------------------------------------

void LevelFailed::onActivate() {
    // Integer division truncates towards zero: a reward of 75 shows 37.
    if (Text* text = CashReward.get()) text->text = std::to_string(levelReward() / 2);
    callLater("Delayads", kButtonDelay);
}

// The level being played, after the controller's fallback for a stored level that is not in the
// scene; without a controller, the catalogue's own fallback for the stored one.
int LevelFailed::levelReward() {
    if (auto* controller = world().find<GameplayController>()) return controller->_selectedLevel.getReward();
    if (GameData* catalogue = GameData::Instance.get())
        return catalogue->getSelectedLevel(0, readKey(ProgressKeys::SelectedLevel)).getReward();
    Log::write(object().path() + ": no catalogue of levels; the reward shows 0");
    return 0;
}

void LevelFailed::Delayads() { callLater("Delaybuttons", kButtonDelay); }

void LevelFailed::Delaybuttons() {
    show(Button1);
    show(Button2);
}

void LevelFailed::describe(TypeBuilder<LevelFailed>& type) {
    type.named("LevelFailed")
        .field("CashReward", &LevelFailed::CashReward)
        .field("Button1", &LevelFailed::Button1)
        .field("Button2", &LevelFailed::Button2)
        .method("Delayads", &LevelFailed::Delayads)
        .method("Delaybuttons", &LevelFailed::Delaybuttons);
}

// --- Scriptlevelcomplete -----------------------------------------------------------------------------

void Scriptlevelcomplete::Continue() {
    GameplayController::selectNextLevel();
    world().loadScene("ZandorGame");
}

// The controller has normally opened the next level already when the panel showed, and then this
// changes nothing; it matters when the panel is reached another way.
void Scriptlevelcomplete::OnHomePressed() {
    GameplayController::recordOpenedLevel(object());
    GameplayController::next = true;
    world().loadScene("MainMenu");
}

void Scriptlevelcomplete::describe(TypeBuilder<Scriptlevelcomplete>& type) {
    type.named("Scriptlevelcomplete")
        .method("Continue", &Scriptlevelcomplete::Continue)
        .method("OnHomePressed", &Scriptlevelcomplete::OnHomePressed);
}

// --- LevelPause --------------------------------------------------------------------------------------

void LevelPause::onActivate() {
    mouseLook = world().find<LookController>();
    if (!hasKey(ProgressKeys::SensAim)) writeKey(ProgressKeys::SensAim, kDefaultSensitivity);
    currentSen = readKey(ProgressKeys::SensAim);
    showSensitivity();
    // Only a running game pauses: a level already won or lost keeps its outcome, so the end of
    // the bullet time still shows it and no terrorist wakes up behind an end panel.
    GameManager* manager = GameManager::instance.get();
    if (manager && manager->gameState == GameState::Gameplay) manager->gameState = GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
    writeKey(ProgressKeys::SensAim, value);
    currentSen = readKey(ProgressKeys::SensAim);
    showSensitivity();
    if (LookController* look = mouseLook.get())
        look->setSensitivity(value);
    else
        reportAbsent(world(), "LookController", "setSensitivity(" + shortestText(value) + ")");
}

void LevelPause::showStoredSensitivity() {
    currentSen = readKey(ProgressKeys::SensAim);
    if (Slider* slider = SenSlider.get()) slider->setValueWithoutNotify(currentSen);
    showSensitivity();
}

void LevelPause::showSensitivity() {
    if (Text* text = senTxt.get()) text->text = oneDecimalText(currentSen);
}

void LevelPause::describe(TypeBuilder<LevelPause>& type) {
    type.named("LevelPause")
        .field("mouseLook", &LevelPause::mouseLook)
        .field("SenSlider", &LevelPause::SenSlider)
        .field("senTxt", &LevelPause::senTxt)
        .field("currentSen", &LevelPause::currentSen)
        .method("updateSliderValue", &LevelPause::updateSliderValue);
}

}  // namespace zandor
