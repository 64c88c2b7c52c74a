/*
 * Drives the loading bars and timed hand-overs with routines that resume after a wait or on the
 * next frame. The scene-loading screen chains two of them: the pretend steps run out, then the
 * background load takes over the bar. The splash goes from a timed call to a frame-by-frame fill,
 * then to the main screen and the consent check, which shares the npa key with the two click
 * handlers. Bars and texts are looked up again after each wait, so an absent one skips the drawing
 * or ends the fill.
 */
#include "game/menus/LoadingScreens.h"

#include <cmath>

#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {

std::string percentText(float value) {
    const float scaled = value * 100.0f;
    float whole = std::floor(scaled);
    const float rest = scaled - whole;
    // Ties go to the even number: 0.125 gives 12.5, and 12 is even, so it reads "12%"; 0.375 gives
    // 37.5, and 37 is odd, so it reads "38%".
    if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
    return std::to_string(static_cast<long long>(whole)) + "%";
}

// --- loding, loding1 ---------------------------------------------------------------------------

void loding::onStart() {
    if (auto* text = progressText.get()) text->text = "0%";
    startRoutine(Delay());
}

// From an empty bar the steps read 17%, 34% and 51%. Without a bar the waits still run and the
// load still follows.
Routine loding::Delay() {
    constexpr int kPretendSteps = 3;
    constexpr float kStep = 0.17f;
    for (int counter = 0; counter < kPretendSteps; ++counter) {
        co_await waitSeconds(m_stepSeconds);
        if (auto* bar = slider.get()) {
            bar->setFillAmount(bar->fillAmount() + kStep);
            // The text is taken from the fill the image really holds, not from the sum, so the two
            // agree when the image limits the value.
            if (auto* text = progressText.get()) text->text = percentText(bar->fillAmount());
        }
    }
    startRoutine(LoadAsynchronouly(m_nextScene));
}

void loding::LoadLevel(int sceneIndex) { startRoutine(LoadAsynchronouly(sceneIndex)); }

Routine loding::LoadAsynchronouly(int SceneIndex) {
    // The routine keeps its own share of the operation, which stays alive across the frames it
    // waits for.
    std::shared_ptr<LoadOperation> operation = world().loadSceneAsync(SceneIndex);
    while (!operation->isDone()) {
        // Squeezes the load's 0 to 1 into the bar's upper half: a progress of 0 shows 50%, 0.4
        // shows 70% and 1 shows 100%.
        showProgress(operation->progress() * 0.5f + 0.5f);
        Log::write(object().path() + ": loading progress " + std::to_string(operation->progress()));
        co_await nextFrame();
    }
}

void loding::showProgress(float fill) {
    if (auto* bar = slider.get()) bar->setFillAmount(fill);
    if (auto* text = progressText.get()) text->text = percentText(fill);
}

void loding::describe(TypeBuilder<loding>& type) {
    type.named("loding")
        .field("slider", &loding::slider)
        .field("progressText", &loding::progressText)
        .method("LoadLevel", &loding::LoadLevel);
}

void loding1::describe(TypeBuilder<loding1>& type) { type.named("loding1").base<loding>(); }

// --- Loading -----------------------------------------------------------------------------------

void Loading::onStart() {
    if (auto* fill = loadingFill.get()) fill->setFillAmount(0);
    callLater("Delay", 0.2f);
}

void Loading::Delay() { startRoutine(loading()); }

Routine Loading::loading() {
    // 1/90 added in single precision reaches exactly 1 at the 90th frame.
    constexpr float kPerFrame = 1.0f / 90.0f;
    // The image is fetched anew each frame; if it is unset or gone the loop ends and the game
    // still starts, only without the animation.
    while (auto* fill = loadingFill.get()) {
        if (fill->fillAmount() >= 1.0f) break;
        fill->setFillAmount(fill->fillAmount() + kPerFrame);
        co_await nextFrame();
    }
    StartGame();
}

void Loading::StartGame() {
    // Called before the object goes inactive: a timed call carries on while its object is hidden.
    callLater("CheckForGDPR", 0.01f);
    if (auto* screen = MainScreen.get()) screen->setActive(true);
    object().setActive(false);
}

void Loading::CheckForGDPR() {
    // Only a stored 1 brings up the popup. Accepting writes 0 and ends the asking, while
    // cancelling writes 1, so the next splash asks again.
    if (readKey(ProgressKeys::npa) != 1) return;
    SceneObject* popup = GDPR_Popup.get();
    if (!popup) {
        // Stopping time with no button to start it again would hold the game for good.
        Log::write(object().path() + ": no consent popup to show; the game goes on");
        return;
    }
    popup->setActive(true);
    // In this class only the two click handlers set the scale back to 1, so the popup's buttons
    // must be bound to them.
    world().time().setTimeScale(0);
}

void Loading::OnUserClickAccept() {
    writeKey(ProgressKeys::npa, 0);
    world().time().setTimeScale(1);
}

void Loading::OnUserClickCancel() {
    writeKey(ProgressKeys::npa, 1);
    world().time().setTimeScale(1);
}

void Loading::describe(TypeBuilder<Loading>& type) {
    type.named("Loading")
        .field("loadingFill", &Loading::loadingFill)
        .field("MainScreen", &Loading::MainScreen)
        .field("GDPR_Popup", &Loading::GDPR_Popup)
        .method("Delay", &Loading::Delay)
        .method("StartGame", &Loading::StartGame)
        .method("CheckForGDPR", &Loading::CheckForGDPR)
        .method("OnUserClickAccept", &Loading::OnUserClickAccept)
        .method("OnUserClickCancel", &Loading::OnUserClickCancel);
}

// --- loadingEnable -----------------------------------------------------------------------------

void loadingEnable::onStart() { callLater("dispear", 2.0f); }

void loadingEnable::dispear() { object().setActive(false); }

void loadingEnable::describe(TypeBuilder<loadingEnable>& type) {
    type.named("loadingEnable").method("dispear", &loadingEnable::dispear);
}

// --- FillImageAnim -----------------------------------------------------------------------------

void FillImageAnim::Delay() { startRoutine(loading()); }

Routine FillImageAnim::loading() {
    constexpr float kPerFrame = 0.02f;
    // The fill goes on from whatever the image shows, so a second call at the target changes
    // nothing. It stops at the first step that reaches or passes the target: from 0 with a target
    // of 0.25 it ends at about 0.26, after 13 frames.
    while (auto* fill = loadingFill.get()) {
        // The image holds at most 1, so a target above it ends the fill there.
        if (fill->fillAmount() >= defaultFill || fill->fillAmount() >= 1.0f) break;
        fill->setFillAmount(fill->fillAmount() + kPerFrame);
        co_await nextFrame();
    }
}

void FillImageAnim::describe(TypeBuilder<FillImageAnim>& type) {
    type.named("FillImageAnim")
        .field("loadingFill", &FillImageAnim::loadingFill)
        .field("defaultFill", &FillImageAnim::defaultFill)
        .method("Delay", &FillImageAnim::Delay);
}

}  // namespace zandor
