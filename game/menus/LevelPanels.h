#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zandor {

class LookController;
class Slider;
class SoundController;
class Text;

// `value` with exactly one decimal, halves rounded away from zero: 3 reads "3.0", 4.26 "4.3".
std::string oneDecimalText(float value);

// The level-complete panel. Its buttons stay hidden for two timed calls of two seconds each, so
// a tap meant for the last shot cannot leave the level; then they appear with the reward sound and
// an interstitial is asked for a second later. It acts on its first start only: the panel opens
// once per load of the game scene.
class LevelComplete final : public Component {
public:
    Ref<Text> CashReward;          // the gameplay controller writes the credited reward here
    Ref<SceneObject> Button1;
    Ref<SceneObject> Button2;
    std::vector<Ref<SceneObject>> moreButtons;   // any further buttons of the panel, shown with the two
    Ref<SoundController> soundController;        // found on start

    void Delayads();
    void Delaybuttons();
    void showad() {}   // kept for the bindings that name it; asks for nothing

    static void describe(TypeBuilder<LevelComplete>& type);

protected:
    void onStart() override;
};

// The level-failed panel: shows half of the level's reward (only shows it: nothing is credited)
// and its two buttons after the same two delays, on every opening.
class LevelFailed final : public Component {
public:
    Ref<Text> CashReward;
    Ref<SceneObject> Button1;
    Ref<SceneObject> Button2;

    void Delayads();
    void Delaybuttons();

    static void describe(TypeBuilder<LevelFailed>& type);

protected:
    void onActivate() override;

private:
    int levelReward();
};

// The continue and home buttons of the level-complete panel: they move the progress keys on and
// leave the game scene.
class Scriptlevelcomplete final : public Component {
public:
    void Continue();        // the next open level, at once (wrapping to the first)
    void OnHomePressed();   // the menu, opened on its level selection

    static void describe(TypeBuilder<Scriptlevelcomplete>& type);
};

// The pause panel: marks a running game as paused and offers the look sensitivity, stored in
// "SensAim". Opening it leaves the slider where the scene or the player put it; the look
// controller takes the stored value at level start (LookSettings) and whenever the slider moves.
class LevelPause final : public Component {
public:
    Ref<LookController> mouseLook;   // found on every opening
    Ref<Slider> SenSlider;           // bound in the scene to updateSliderValue
    Ref<Text> senTxt;
    float currentSen = 0;

    void updateSliderValue(float value);
    // The stored value on the slider and its figure, when the options pages changed it.
    void showStoredSensitivity();

    static void describe(TypeBuilder<LevelPause>& type);

protected:
    void onActivate() override;

private:
    void showSensitivity();
};

}  // namespace zandor
