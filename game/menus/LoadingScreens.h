#pragma once

#include <string>

#include "platform/core/Component.h"

namespace zandor {

class Image;
class Text;

// "17%": the value times 100, rounded to the nearest integer with ties to the even one.
std::string percentText(float value);

// The loading screen of the opening loading scene: three pretend steps of 0.17, two seconds
// apart, then the menu's scene loads in the background and its progress fills the bar's second
// half.
class loding : public Component {
public:
    Ref<Image> slider;
    Ref<Text> progressText;

    loding() = default;

    void LoadLevel(int sceneIndex);

    static void describe(TypeBuilder<loding>& type);

protected:
    // The pause before each pretend step and the build index they hand on to.
    loding(float stepSeconds, int nextScene) : m_stepSeconds(stepSeconds), m_nextScene(nextScene) {}

    void onStart() override;

private:
    Routine Delay();
    Routine LoadAsynchronouly(int SceneIndex);
    void showProgress(float fill);

    float m_stepSeconds = 2.0f;
    int m_nextScene = 1;
};

// The same screen in "Loading 1": one second between steps, then the game scene.
class loding1 final : public loding {
public:
    loding1() : loding(1.0f, 4) {}

    static void describe(TypeBuilder<loding1>& type);
};

// The splash: a bar filled in 90 frames, then the main screen and, until the player has agreed
// to personalised ads, the consent popup, which holds the game at time scale 0 until one of its
// buttons is pressed.
class Loading final : public Component {
public:
    Ref<Image> loadingFill;
    Ref<SceneObject> MainScreen;
    Ref<SceneObject> GDPR_Popup;

    void Delay();
    void StartGame();
    void CheckForGDPR();
    void OnUserClickAccept();
    void OnUserClickCancel();

    static void describe(TypeBuilder<Loading>& type);

protected:
    void onStart() override;

private:
    Routine loading();
};

// Hides its own scene object two seconds after it starts.
class loadingEnable final : public Component {
public:
    void dispear();

    static void describe(TypeBuilder<loadingEnable>& type);

protected:
    void onStart() override;
};

// Fills an image by 0.02 a frame up to `defaultFill` once told to.
class FillImageAnim final : public Component {
public:
    Ref<Image> loadingFill;
    float defaultFill = 1.0f;

    void Delay();

    static void describe(TypeBuilder<FillImageAnim>& type);

private:
    Routine loading();
};

}  // namespace zandor
