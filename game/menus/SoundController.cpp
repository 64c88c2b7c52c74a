/*
 * Routes every request for music or an effect to one of two audio sources, after checking the
 * switch that governs it. Creation either claims the shared instance_ and loads the clips, or
 * destroys a duplicate before it loads anything. The public methods check the switch and choose
 * the clip; playMusic() and playOnce() only deal with the source, so a new caller of those two
 * must check the switch itself.
 */
#include "game/menus/SoundController.h"

#include "game/menus/Constant.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {

// An empty name means the sound was left unassigned; it gives null without asking the library.
std::shared_ptr<const AudioClip> clipOrNone(const std::string& name) {
    return name.empty() ? nullptr : ClipLibrary::global().clip(name);
}

}  // namespace

void SoundController::onCreate() {
    if (!instance_) {
        instance_ = this;
        world().keepAcrossLoads(object());
    } else if (instance_.get() != this) {
        // Takes the whole scene object along, not just this component. The return keeps the
        // duplicate from loading clips it would never play.
        world().destroy(object());
        return;
    }
    loadClips();
}

void SoundController::onDestroy() {
    // A duplicate being destroyed also comes through here; without the comparison it would clear
    // the reference to the router that was kept.
    if (instance_.get() == this) instance_ = nullptr;
}

void SoundController::loadClips() {
    // Filled by position, so this order must match the members of Clips exactly: the second entry
    // becomes btnClick and the eighth playButtonClick. Swapping two entries still compiles but
    // plays the wrong sounds.
    m_clips = {clipOrNone(menuMusic),      clipOrNone(btnClickSound),  clipOrNone(ingameMusic),
               clipOrNone(gameOverMusic),  clipOrNone(gameComplete),   clipOrNone(cashCountSound),
               clipOrNone(checkPointSound), clipOrNone(playButtonClick), clipOrNone(rewardSound)};
}

// Replaces whatever clip the loop source held. A null clip is handed on as well, unlike in
// playOnce().
void SoundController::playMusic(const std::shared_ptr<const AudioClip>& clip) {
    AudioSource* source = audioLoop.get();
    if (!source) {
        Log::write(object().path() + ": audioLoop is not set; the music is skipped");
        return;
    }
    source->setClip(clip);
    source->play();
}

void SoundController::playOnce(const std::shared_ptr<const AudioClip>& clip) {
    AudioSource* source = audioPlayOneShoot.get();
    if (!source) {
        Log::write(object().path() + ": audioPlayOneShoot is not set; the sound is skipped");
        return;
    }
    // A null clip is skipped without a log line, so an effect with no name is simply silent.
    if (clip) source->playOneShot(clip, 1.0f);
}

void SoundController::MenuMusicPlay() {
    // With music off this leaves the loop source untouched; it does not stop a track that is
    // already playing.
    if (Constant::IsMusicOn()) playMusic(m_clips.menuMusic);
}

void SoundController::InGamePlay() {
    // Stops first, outside the check, so the menu track ends on entering the game even when the
    // music switch is off.
    StopMusicPlay();
    if (Constant::IsMusicOn()) playMusic(m_clips.ingameMusic);
}

void SoundController::StopMusicPlay() {
    if (AudioSource* source = audioLoop.get()) source->stop();
}

void SoundController::ButtonClickPlay() {
    if (Constant::IsSoundOn()) playOnce(m_clips.btnClick);
}

void SoundController::PlayButtonClickPlay() {
    if (Constant::IsSoundOn()) playOnce(m_clips.playButtonClick);
}

void SoundController::RewardSoundPlay() {
    if (Constant::IsSoundOn()) playOnce(m_clips.reward);
}

// The jingles and the cash and checkpoint effects belong with the music, not the effects.
void SoundController::GameOverSound() {
    if (Constant::IsMusicOn()) playOnce(m_clips.gameOver);
}

void SoundController::GameComplete() {
    if (Constant::IsMusicOn()) playOnce(m_clips.gameComplete);
}

void SoundController::CashCountSound() {
    if (Constant::IsMusicOn()) playOnce(m_clips.cashCount);
}

void SoundController::CheckPointSound() {
    if (Constant::IsMusicOn()) playOnce(m_clips.checkPoint);
}

// Writes any preference key it is given, unchecked. The sounds read their switches on each
// request, so a changed switch affects the next request, but music already playing is not stopped
// here.
void SoundController::SetPlayerPrefValue(std::string instrument, int isEnable) {
    preferences().setInt(instrument, isEnable);
}

void SoundController::describe(TypeBuilder<SoundController>& type) {
    type.named("SoundController")
        .field("menuMusic", &SoundController::menuMusic)
        .field("btnClickSound", &SoundController::btnClickSound)
        .field("ingameMusic", &SoundController::ingameMusic)
        .field("gameOverMusic", &SoundController::gameOverMusic)
        .field("gameComplete", &SoundController::gameComplete)
        .field("cashCountSound", &SoundController::cashCountSound)
        .field("checkPointSound", &SoundController::checkPointSound)
        .field("playButtonClick", &SoundController::playButtonClick)
        .field("rewardSound", &SoundController::rewardSound)
        .field("audioLoop", &SoundController::audioLoop)
        .field("audioPlayOneShoot", &SoundController::audioPlayOneShoot)
        .staticField("instance_", &SoundController::instance_)
        .method("MenuMusicPlay", &SoundController::MenuMusicPlay)
        .method("InGamePlay", &SoundController::InGamePlay)
        .method("StopMusicPlay", &SoundController::StopMusicPlay)
        .method("ButtonClickPlay", &SoundController::ButtonClickPlay)
        .method("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay)
        .method("RewardSoundPlay", &SoundController::RewardSoundPlay)
        .method("GameOverSound", &SoundController::GameOverSound)
        .method("GameComplete", &SoundController::GameComplete)
        .method("CashCountSound", &SoundController::CashCountSound)
        .method("CheckPointSound", &SoundController::CheckPointSound)
        .method("SetPlayerPrefValue", &SoundController::SetPlayerPrefValue);
}

}  // namespace zandor
