#include "app/desktop/MutingMixer.h"
#include "platform/audio/RecordingMixer.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

std::vector<float> volumes(const RecordingMixer& mixer) {
    std::vector<float> out;
    for (const SoundEvent& e : mixer.sounding()) out.push_back(e.volume);
    return out;
}

// While the window is minimised the game is silent but nothing stops: the music goes on at
// volume 0 and comes back at its own volume.
TEST(MutingMixer, MutingSilencesEveryVoiceWithoutStoppingItAndUnmutingRestoresItsVolume) {
    RecordingMixer device;
    MutingMixer mixer(device);
    auto clip =
        std::make_shared<AudioClip>(AudioClip{"music", 22050, 1, std::vector<std::int16_t>(22050 * 60)});
    VoiceId music = mixer.play({clip, 0.6f, true, false, "/Music"});
    VoiceId shot = mixer.play({clip, 0.9f, false, true, "/Gun"});

    mixer.setMuted(true);
    EXPECT_EQ(volumes(device), (std::vector<float>{0, 0}));
    mixer.setVolume(music, 0.3f);  // a fade while minimised is kept for later
    VoiceId late = mixer.play({clip, 0.5f, false, true, "/Gun"});
    EXPECT_EQ(volumes(device), (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(mixer.isPlaying(music));

    mixer.setMuted(false);
    EXPECT_EQ(volumes(device), (std::vector<float>{0.3f, 0.9f, 0.5f}));
    mixer.stop(shot);
    mixer.stop(late);
    EXPECT_EQ(volumes(device), std::vector<float>{0.3f});
}

// The game's listeners are on the muting mixer, the world's: they hear what was asked, at the
// volume asked, also while the window is minimised.
TEST(MutingMixer, ListenersHearWhatWasAskedWhileMuted) {
    struct Heard final : PlayListener {
        std::vector<float> volumes;
        void soundStarted(const PlayRequest& request) override { volumes.push_back(request.volume); }
    } heard;
    RecordingMixer device;
    MutingMixer mixer(device);
    mixer.addPlayListener(heard);
    auto clip = std::make_shared<AudioClip>(AudioClip{"voices/shout", 22050, 1, std::vector<std::int16_t>(22050)});
    mixer.play({clip, 0.7f, false, true, "/Soldier"});
    mixer.setMuted(true);
    mixer.play({clip, 0.4f, false, true, "/Soldier"});
    EXPECT_EQ(heard.volumes, (std::vector<float>{0.7f, 0.4f}));
}

}  // namespace
}  // namespace zandor
