#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace zandor {

class AudioSource;

// The music and sound router. The first one created is kept across scene loads for the whole
// run; a router in a scene loaded later (the opening scene visited again, a scene played on its
// own after it) destroys its own scene object, so the music of the first one plays on unbroken.
//
// Music plays on `audioLoop`, every effect and jingle as a one-shot on `audioPlayOneShoot`, so an
// effect never interrupts the music. The clicks and the reward follow the sound switch; the
// music, the game-over and completion jingles and the cash and checkpoint effects follow the
// music switch. Each switch is read when the sound is asked for.
class SoundController final : public Component {
public:
    static inline Ref<SoundController> instance_;

    // Clip names ("sounds/menu_music"), loaded on creation.
    std::string menuMusic;
    std::string btnClickSound;
    std::string ingameMusic;
    std::string gameOverMusic;
    std::string gameComplete;
    std::string cashCountSound;
    std::string checkPointSound;
    std::string playButtonClick;
    std::string rewardSound;
    Ref<AudioSource> audioLoop;          // the music, set to loop in the scene
    Ref<AudioSource> audioPlayOneShoot;  // every one-shot effect and jingle

    void MenuMusicPlay();
    void InGamePlay();
    void StopMusicPlay();
    void ButtonClickPlay();
    void PlayButtonClickPlay();
    void RewardSoundPlay();
    void GameOverSound();
    void GameComplete();
    void CashCountSound();
    void CheckPointSound();
    void SetPlayerPrefValue(std::string instrument, int isEnable);

    static void describe(TypeBuilder<SoundController>& type);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    struct Clips {
        std::shared_ptr<const AudioClip> menuMusic, btnClick, ingameMusic, gameOver, gameComplete,
            cashCount, checkPoint, playButtonClick, reward;
    };

    void loadClips();
    void playMusic(const std::shared_ptr<const AudioClip>& clip);
    void playOnce(const std::shared_ptr<const AudioClip>& clip);

    Clips m_clips;
};

}  // namespace zandor
