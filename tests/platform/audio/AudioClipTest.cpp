/*
 * Checks the way from WAV bytes to a playable clip: first the decoder on files built in memory,
 * then the library that looks clips up by name under a content root, then the sound files of the
 * content itself. Decoded samples are signed 16-bit whatever the file holds, and a bad file yields
 * an error text instead of a clip. The library is one global object, so its fixture points it at a
 * temporary folder and puts the usual root back afterwards.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zandor {
namespace {

using namespace zandor::testing;

// Copies the floats as they lie in memory, which on a little-endian machine is the byte order of a
// WAV file.
Bytes floats(const std::vector<float>& values) {
    Bytes b(values.size() * 4);
    std::memcpy(b.data(), values.data(), b.size());
    return b;
}

TEST(WavDecoding, EverySupportedSampleFormatBecomesSigned16Bit) {
    struct Case {
        const char* name;
        Bytes file;
        int channels;
        int rate;
        std::vector<std::int16_t> samples;
    };
    // The LIST body is 3 bytes plus one pad byte that its size leaves out. A reader that skipped
    // just 3 would look for the data chunk one byte too early.
    Bytes listThenData = riff({fmtChunk(WavFormat()), Bytes{'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0},
                               dataChunk(pcm16({5, -5}))});
    // 8-bit samples are centred on 128: 255 gives (255 - 128) * 256 = 32512, and 0 gives -32768.
    // 24-bit samples lose their low byte, so 0x123400 becomes 0x1234. Floats are scaled by 32767:
    // 0.5 is 16383.5, rounded to 16384, while 2.0 is held at the top and NaN becomes 0.
    const std::vector<Case> cases = {
        {"16-bit mono",
         wav(WavFormat(), pcm16({0, 1000, -1000, 32767, -32768})),
         1,
         22050,
         {0, 1000, -1000, 32767, -32768}},
        {"8-bit is unsigned", wav(WavFormat().bits(8), Bytes{128, 255, 0}), 1, 22050, {0, 32512, -32768}},
        {"16-bit stereo",
         wav(WavFormat().channels(2).rate(44100), pcm16({1, 2, 3, 4})),
         2,
         44100,
         {1, 2, 3, 4}},
        {"24-bit keeps the top 16 bits",
         wav(WavFormat().bits(24), Bytes{0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}),
         1,
         22050,
         {0x1234, -1}},
        {"32-bit float is clamped",
         wav(WavFormat().format(3).bits(32), floats({0.5f, -1.0f, 2.0f, NAN})),
         1,
         22050,
         {16384, -32767, 32767, 0}},
        {"extensible PCM", wav(WavFormat().format(0xFFFE).subFormat(1), pcm16({7, 8})), 1, 22050, {7, 8}},
        {"odd-sized chunks are padded", listThenData, 1, 22050, {5, -5}},
        {"a trailing partial frame is dropped",
         wav(WavFormat().channels(2), pcm16({1, 2, 3})),
         2,
         22050,
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedClip decoded = decodeWav(c.file, "sounds/test");
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.clip->name, "sounds/test");
        EXPECT_EQ(decoded.clip->channels, c.channels);
        EXPECT_EQ(decoded.clip->sampleRate, c.rate);
        EXPECT_EQ(decoded.clip->samples, c.samples);
    }
}

TEST(WavDecoding, TheDurationFollowsFramesAndRate) {
    // 8000 samples in two channels are 4000 frames, which at 8000 frames a second last half a
    // second.
    DecodedClip stereo =
        decodeWav(wav(WavFormat().channels(2).rate(8000), pcm16(std::vector<std::int16_t>(8000, 0))), "x");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo.clip->frames(), 4000u);
    EXPECT_DOUBLE_EQ(stereo.clip->duration(), 0.5);
}

TEST(WavDecoding, BrokenOrUnsupportedFilesAreErrorsThatSayWhy) {
    Bytes good = wav(WavFormat(), pcm16({1, 2, 3, 4}));
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // The reason is a piece of the expected message, not all of it. In the less obvious rows,
    // 16-bit mono needs blocks of 2 bytes, not 3; the short data chunk claims 1000 bytes but holds
    // 4; and the last file stops inside its fmt chunk, 30 bytes in.
    const std::vector<Case> cases = {
        {"empty", {}, "not a WAV file"},
        {"another container", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file"},
        {"no fmt chunk", riff({dataChunk(pcm16({1}))}), "no fmt chunk"},
        {"no data chunk", riff({fmtChunk(WavFormat())}), "no data chunk"},
        {"ADPCM", wav(WavFormat().format(2).bits(4).blockAlign(256), Bytes(256, 0)), "not PCM"},
        {"extensible ADPCM", wav(WavFormat().format(0xFFFE).subFormat(2), pcm16({1})), "not PCM"},
        {"three channels", wav(WavFormat().channels(3), pcm16({1, 2, 3})), "only mono and stereo"},
        {"12-bit samples", wav(WavFormat().bits(12).blockAlign(2), pcm16({1})), "12-bit"},
        {"rate too low", wav(WavFormat().rate(100), pcm16({1})), "sample rate 100"},
        {"block size lies", wav(WavFormat().blockAlign(3), pcm16({1})), "block size"},
        {"data cut short", riff({fmtChunk(WavFormat()), dataChunk(pcm16({1, 2}), 1000)}),
         "data chunk is cut short"},
        {"file cut in the header", Bytes(good.begin(), good.begin() + 30), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedClip decoded = decodeWav(c.file, "content/x.wav");
        EXPECT_FALSE(decoded);
        // rfind with position 0 can match at the very start and nowhere else, so this asks that
        // the message begins with the file's name.
        EXPECT_EQ(decoded.error.rfind("content/x.wav: ", 0), 0u) << decoded.error;
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << decoded.error;
    }
}

class ClipLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ClipLibrary::global().setContentRoot(content.path());
    }
    void TearDown() override { ClipLibrary::global().setContentRoot("content"); }
    std::filesystem::path soundFile(const std::string& name) const {
        return content.path() / "resources" / "sounds" / (name + ".wav");
    }
    TempFolder content;
};

TEST_F(ClipLibraryTest, ClipsAreFoundByNameAndShared) {
    writeFile(soundFile("click"), wav(WavFormat(), pcm16({1, 2, 3})));
    auto clip = ClipLibrary::global().clip("sounds/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "sounds/click");
    EXPECT_EQ(clip->samples.size(), 3u);
    // Compares pointers, not samples: both requests must hand out the same clip object.
    EXPECT_EQ(ClipLibrary::global().clip("sounds/click"), clip);
}

TEST_F(ClipLibraryTest, MissingBrokenAndOutsideNamesAreLoggedOnceWithTheFile) {
    writeFile(soundFile("broken"), Bytes{'R', 'I', 'F', 'F'});
    struct Case {
        const char* name;
        std::string mention;
    };
    const std::vector<Case> cases = {
        {"sounds/missing", soundFile("missing").string() + ": file not found"},
        {"sounds/broken", soundFile("broken").string() + ": not a WAV file"},
        {"../sounds/x", "not a resource name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        EXPECT_EQ(ClipLibrary::global().clip(c.name), nullptr);
        // The second request must fail as well, but without another line. The log is cleared for
        // each case, so the count below belongs to one name.
        EXPECT_EQ(ClipLibrary::global().clip(c.name), nullptr);
        auto lines = Log::lines();
        ASSERT_EQ(lines.size(), 1u) << "once, however often it is asked for";
        EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    }
}

// The placeholder sounds of the content (tools/make_sounds.py) load, and stay small.
TEST(ContentSounds, EveryCommittedClipDecodesAsMonoShortUnlessItIsMusic) {
    const char* env = std::getenv("ZANDOR_CONTENT");
    std::filesystem::path content =
        env ? std::filesystem::path(env) : std::filesystem::path(ZANDOR_SOURCE_DIR) / "content";
    std::filesystem::path folder = content / "resources" / "sounds";
    // The sounds are generated, so a source tree without them skips the test rather than failing
    // it.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " not generated";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        ++count;
        DecodedClip decoded = loadWavFile(entry.path(), entry.path().stem().string());
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.clip->channels, 1);
        EXPECT_EQ(decoded.clip->sampleRate, 22050);
        EXPECT_GT(decoded.clip->duration(), 0.02);
        bool music = entry.path().stem().string().ends_with("_music");   // loops of about a minute
        EXPECT_LE(decoded.clip->duration(), music ? 90.0 : 8.0);
        bool audible = false;
        // The sample is widened to int before std::abs, so -32768 has a valid result. One sample
        // beyond 1000, about 3% of full scale, is enough.
        for (std::int16_t s : decoded.clip->samples) audible = audible || std::abs(s) > 1000;
        EXPECT_TRUE(audible) << "a placeholder must be heard";
    }
    // Keeps the test from passing on a folder with few or no WAV files, where the loop would have
    // checked next to nothing.
    EXPECT_GE(count, 6);
}

}  // namespace
}  // namespace zandor
