/*
 * Flips the sound and music switches in the preferences and repaints the two buttons from them.
 * Each click handler writes its switch first, then asks the sound router for whatever depends on
 * it, because the router reads the switch again at that moment. UI_Update() takes the state from
 * Constant rather than from a copy kept here, so it can be called at any time after creation.
 */
#include "game/menus/SettingsPopUp.h"

#include "game/menus/Constant.h"
#include "game/menus/SoundController.h"
#include "game/progression/Callees.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"

namespace zandor {

namespace {
constexpr std::size_t kSoundOn = 0, kSoundOff = 1, kMusicOn = 2, kMusicOff = 3;
}  // namespace

void SettingsPopUp::onCreate() {
    soundController = world().find<SoundController>();
    // Sized before loading so that slot i stays paired with btnImgList[i]; show() picks pictures
    // by position.
    m_sprites.assign(btnImgList.size(), nullptr);
    for (std::size_t i = 0; i < btnImgList.size(); ++i) findSprite(btnImgList[i], *this, "btnImgList", m_sprites[i]);
}

void SettingsPopUp::onStart() { UI_Update(); }

// Looks again whenever the reference is empty, so a router that appears after this popup was
// created is still found. Callers must handle null.
SoundController* SettingsPopUp::router() {
    if (!soundController) soundController = world().find<SoundController>();
    SoundController* found = soundController.get();
    if (!found && !m_reportedNoRouter) {
        m_reportedNoRouter = true;
        reportAbsent(world(), "SoundController", "the settings popup's clicks and music");
    }
    return found;
}

// An unset image is skipped silently, while a list that is too short is logged: with three
// sprites, index 3 (music off) leaves the button as it was.
void SettingsPopUp::show(Image* image, std::size_t sprite) {
    if (!image) return;
    if (sprite >= m_sprites.size()) {
        Log::write(object().path() + ": btnImgList has no sprite " + std::to_string(sprite) + " (" +
                   std::to_string(m_sprites.size()) + " sprites); the button keeps its picture");
        return;
    }
    image->setOverrideSprite(m_sprites[sprite]);
}

void SettingsPopUp::UI_Update() {
    show(soundImg.get(), Constant::IsSoundOn() ? kSoundOn : kSoundOff);
    show(musicImg.get(), Constant::IsMusicOn() ? kMusicOn : kMusicOff);
}

// Turning sound on is confirmed by a click; turning it off is silent, because the switch is
// written before the click is asked for.
void SettingsPopUp::SoundBtnClick() {
    // The stored number runs opposite to the state: 0 is on and 1 is off. If sound is on now, 1 is
    // written, which turns it off.
    preferences().setInt("IsSoundOn", Constant::IsSoundOn() ? 1 : 0);
    if (SoundController* sound = router()) sound->ButtonClickPlay();
    UI_Update();
}

// Turning music on starts the menu music wherever the popup is open, the game scene included.
void SettingsPopUp::MusicBtnClick() {
    SoundController* sound = router();
    if (sound) sound->ButtonClickPlay();
    if (!Constant::IsMusicOn()) {
        // Must be written before MenuMusicPlay(), which does nothing while the switch still reads
        // off.
        preferences().setInt("IsMusicOn", 0);
        if (sound) sound->MenuMusicPlay();
    } else {
        preferences().setInt("IsMusicOn", 1);
        if (sound) sound->StopMusicPlay();
    }
    UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
    if (SoundController* sound = router()) sound->ButtonClickPlay();
    object().setActive(false);
}

void SettingsPopUp::describe(TypeBuilder<SettingsPopUp>& type) {
    type.named("SettingsPopUp")
        .field("btnImgList", &SettingsPopUp::btnImgList)
        .field("soundImg", &SettingsPopUp::soundImg)
        .field("musicImg", &SettingsPopUp::musicImg)
        .field("soundController", &SettingsPopUp::soundController)
        .method("SoundBtnClick", &SettingsPopUp::SoundBtnClick)
        .method("MusicBtnClick", &SettingsPopUp::MusicBtnClick)
        .method("CloseBtnClick", &SettingsPopUp::CloseBtnClick)
        .method("UI_Update", &SettingsPopUp::UI_Update);
}

}  // namespace zandor
