/*
 * Opens a mixer through openDeviceMixer under two settings of SDL's audio driver variable and
 * checks what comes back. An unknown driver name must lead to the recording mixer, whose voices
 * end by the clock passed in. The disk driver must lead to the SDL mixer, whose output file is
 * searched for loud samples while real time passes. The variables are set before the mixer is
 * opened, because SDL reads them when audio starts.
 */
#include "platform/audio/RecordingMixer.h"
#include "platform/audio/SdlMixer.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace zandor {
namespace {

using namespace zandor::testing;

// The sign flips every 25 samples, so one wave takes 50, which makes 441 waves in 22050 samples.
// The length is cut to a whole sample: 0.05 s gives 1102, not 1102.5.
std::shared_ptr<const AudioClip> squareWave(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sounds/square";
    clip->sampleRate = 22050;
    clip->samples.resize(static_cast<std::size_t>(seconds * clip->sampleRate));
    for (std::size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = (i / 25) % 2 ? 20000 : -20000;
    return clip;
}

// Polls `condition` every 10 ms for at most `limit`; the limit only guards against a hang.
template <class F>
bool eventually(F condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // Looked at only after the condition has failed, so the condition is tried at least once,
        // and once more after the last sleep.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool holdsSound(const std::filesystem::path& file) {
    // Opened afresh on each call, so a poll sees what was written since; a file that does not
    // exist yet fails the first read and counts as silent.
    std::ifstream in(file, std::ios::binary);
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
        if (std::abs(sample) > 1000) return true;
    return false;
}

class MixerBackends : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

TEST_F(MixerBackends, NoSoundDeviceMeansOneLogLineAndTheRecordingMixer) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    double now = 0;
    std::unique_ptr<Mixer> mixer = openDeviceMixer([&] { return now; });
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->backendName(), "recording");
    auto lines = Log::lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Audio: no sound device"), std::string::npos) << lines[0];

    VoiceId voice = mixer->play({squareWave(0.5), 1.0f, false, false, "/Menu"});
    EXPECT_TRUE(mixer->isPlaying(voice));
    // Past the end of the 0.5 s clip started at 0. The lambda reads `now` by reference, so no real
    // waiting is needed.
    now = 0.6;
    EXPECT_FALSE(mixer->isPlaying(voice)) << "the fallback runs on the clock it was given";
}

struct CountingListener final : PlayListener {
    int started = 0;
    void soundStarted(const PlayRequest&) override { ++started; }
};

// The disk driver mixes like a sound card but writes the result to a file, so what the device
// backend plays can be heard by a test.
TEST_F(MixerBackends, TheDeviceBackendMixesTheClipIntoTheOutput) {
    TempFolder folder;
    std::filesystem::path output = folder.path() / "mixed.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output.string());

    std::unique_ptr<Mixer> mixer = openDeviceMixer();
    ASSERT_EQ(mixer->backendName(), "sdl") << (Log::lines().empty() ? "" : Log::lines().back());
    CountingListener listener;
    mixer->addPlayListener(listener);
    VoiceId voice = mixer->play({squareWave(0.2), 1.0f, false, false, "/Menu"});
    ASSERT_TRUE(voice);
    EXPECT_EQ(listener.started, 1) << "the device tells its listeners of what it started";
    // The listener was declared after the mixer and would be destroyed first, so it is taken off
    // before that.
    mixer->removePlayListener(listener);
    EXPECT_TRUE(mixer->isPlaying(voice));
    EXPECT_TRUE(eventually([&] { return holdsSound(output); })) << "nothing audible reached " << output;
    EXPECT_TRUE(eventually([&] { return !mixer->isPlaying(voice); })) << "a clip that does not loop ends";

    VoiceId loop = mixer->play({squareWave(0.05), 0.5f, true, false, "/Menu"});
    // Three clip lengths pass here, so a voice that played its 0.05 s only once would be over.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(mixer->isPlaying(loop)) << "a loop plays past the end of its clip";
    mixer->stop(loop);
    EXPECT_FALSE(mixer->isPlaying(loop));
    EXPECT_FALSE(mixer->isPlaying(voice)) << "an ended voice stays ended when its channel is reused";
}

}  // namespace
}  // namespace zandor
