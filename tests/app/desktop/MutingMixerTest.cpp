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

}  // namespace
}  // namespace zandor
