/*
 * Checks a sound source through a mixer that keeps a record of the sounds it starts and stops.
 * Most tests act on the fixture's source, let world time pass, and compare the recorded events or
 * the volumes now sounding with the expected ones. The fixture's mixer takes its time from the
 * world, so clips run out as the world is stepped and no real waiting is needed. The
 * RecordingMixer tests drive a mixer alone, to pin down the record and the listeners the other
 * tests and the subtitles build on.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zandor {
namespace {

using namespace zandor::testing;
using Kind = SoundEvent::Kind;

// "Play sounds/music loop" and the like, one per event, so that a failure shows the whole story.
std::vector<std::string> story(const RecordingMixer& mixer) {
    std::vector<std::string> out;
    // A stop does not tell whether it ended a one-shot or the source's clip, but it keeps the loop
    // mark, so a stopped loop reads "Stop sounds/music loop".
    for (const SoundEvent& e : mixer.events())
        out.push_back(std::string(e.kind == Kind::Play ? (e.oneShot ? "OneShot " : "Play ") : "Stop ") +
                      std::string(e.clip) + (e.loop ? " loop" : ""));
    return out;
}

using Story = std::vector<std::string>;

// Gives each test a world with one source at its root, hence the path "/Speaker", and two clips of
// known length: music lasts 1 s and shot 0.25 s. The tests choose their waiting times around these
// lengths.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        world.setService<Mixer>(&mixer);
        // A step of no length: the world has been stepped once with the mixer in place, yet no
        // time has passed.
        world.step(0.0);
    }
    // Frames of 0.1 s.
    void runFor(double seconds) {
        // Rounded rather than cut off, so a product a hair under a whole number does not lose a
        // frame. Times should be whole tenths; 0.25 would run 3 frames.
        for (int frames = static_cast<int>(std::lround(seconds * 10)); frames > 0; --frames) world.step(0.1);
    }
    // The tests compare this list in the order in which the sounds were started.
    std::vector<float> soundingVolumes() const {
        std::vector<float> out;
        for (const SoundEvent& e : mixer.sounding()) out.push_back(e.volume);
        return out;
    }

    // The mixer outlives the world, whose objects stop their sound on the way out.
    RecordingMixer mixer{[this] { return world.time().unscaledTime(); }};
    // The mixer's clock reads this member through the captured this, although the mixer is built
    // first. Nothing may ask that clock for the time before the world exists.
    World world;
    SceneObject& object = world.createObject("Speaker");
    AudioSource& source = object.addComponent<AudioSource>();
    std::shared_ptr<const AudioClip> music = clipOf("sounds/music", 1.0);
    std::shared_ptr<const AudioClip> shot = clipOf("sounds/shot", 0.25);
};

TEST_F(AudioSourceTest, TheClipPlaysForItsDurationOrUntilStoppedWhenItLoops) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        // Both rounds use the same mixer and source, so the record of the first must not count in
        // the second.
        mixer.clearEvents();
        source.setClip(music);
        source.loop = loop;
        source.play();
        ASSERT_EQ(mixer.events().size(), 1u);
        EXPECT_EQ(mixer.events()[0].source, "/Speaker");
        EXPECT_EQ(mixer.events()[0].loop, loop);
        EXPECT_TRUE(source.isPlaying());
        // 0.9 s is still inside the 1 s clip; the 0.3 s after the check bring it to 1.2 s, past
        // the end.
        runFor(0.9);
        EXPECT_TRUE(source.isPlaying());
        runFor(0.3);
        EXPECT_EQ(source.isPlaying(), loop);
        source.stop();
        EXPECT_FALSE(source.isPlaying());
        // A clip that ended by itself records no stop; a loop is stopped.
        EXPECT_EQ(story(mixer), loop ? (Story{"Play sounds/music loop", "Stop sounds/music loop"})
                                     : (Story{"Play sounds/music"}));
    }
}

TEST_F(AudioSourceTest, PlayingAgainRestartsTheClipAndAnotherClipStopsTheOld) {
    source.setClip(music);
    source.play();
    runFor(0.5);
    // Playing while the clip still sounds does not overlap it: a stop is recorded and then a new
    // play.
    source.play();
    source.setClip(music);  // the same clip: nothing happens
    // A different clip silences the old one at once, but the new one waits for the next play().
    source.setClip(shot);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_EQ(story(mixer), (Story{"Play sounds/music", "Stop sounds/music", "Play sounds/music",
                                   "Stop sounds/music", "Play sounds/shot"}));
    EXPECT_EQ(mixer.sounding().size(), 1u);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClipAtTheirScaledVolume) {
    source.setVolume(0.5f);
    source.setClip(music);
    source.loop = true;
    source.play();
    source.playOneShot(shot);
    source.playOneShot(shot, 0.5f);
    source.playOneShot(shot, 4.0f);  // 0.5 × 4, clamped to 1
    // In starting order: the music at 0.5, then the shots at 0.5 × 1, 0.5 × 0.5 and the clamped 1.
    // The one-shot scale itself may exceed 1; the product is what is limited.
    EXPECT_EQ(soundingVolumes(), (std::vector<float>{0.5f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(mixer.timesPlayed("sounds/shot"), 3u);

    // Longer than the shot's 0.25 s, so all three have run out.
    runFor(0.3);
    EXPECT_EQ(mixer.sounding().size(), 1u) << "the one-shots end by themselves, the music plays on";
    EXPECT_TRUE(source.isPlaying());

    AudioSource& effects = world.createObject("Effects").addComponent<AudioSource>();
    effects.playOneShot(shot);
    EXPECT_FALSE(effects.isPlaying()) << "one-shots are not the source's clip";
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndEveryOneShot) {
    source.setClip(music);
    source.play();
    source.playOneShot(shot);
    source.playOneShot(shot);
    source.stop();
    EXPECT_TRUE(mixer.sounding().empty());
    // The clip's stop is recorded first, then the one-shots in the order they were started.
    EXPECT_EQ(story(mixer), (Story{"Play sounds/music", "OneShot sounds/shot", "OneShot sounds/shot",
                                   "Stop sounds/music", "Stop sounds/shot", "Stop sounds/shot"}));
}

TEST_F(AudioSourceTest, VolumeIsClampedAndMuteSilencesWithoutStopping) {
    struct Case {
        float set;
        float expected;
    };
    for (Case c : {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}, Case{NAN, 1.0f}}) {
        SCOPED_TRACE(c.set);
        // Each case starts again from 1, so the result does not depend on the case before it. For
        // NaN the volume must still read 1, as NaN would compare unequal to anything.
        source.setVolume(1.0f);
        source.setVolume(c.set);
        EXPECT_EQ(source.volume(), c.expected);
    }

    source.setVolume(0.8f);
    source.setClip(music);
    source.loop = true;
    source.play();
    source.playOneShot(shot, 0.5f);
    source.setMute(true);
    // The mute reaches voices that are already sounding, the one-shot as well as the clip, and
    // leaves them running.
    EXPECT_EQ(soundingVolumes(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(source.isPlaying());
    source.setMute(false);
    source.setVolume(0.5f);
    // The one-shot keeps its own scale of 0.5 and follows the source's new volume: 0.5 × 0.5 =
    // 0.25. The change of volume therefore also reaches sounds already started.
    EXPECT_EQ(soundingVolumes(), (std::vector<float>{0.5f, 0.25f}));
}

TEST_F(AudioSourceTest, DeactivationStopsTheSoundAndPlayOnAwakeStartsItAgain) {
    source.setClip(music);
    source.loop = true;
    source.playOnActivate = true;
    // The object was active before playOnActivate was set, so it has to go off and on again for
    // the setting to take effect.
    object.setActive(false);
    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    source.playOneShot(shot);
    object.setActive(false);
    EXPECT_TRUE(mixer.sounding().empty());

    // Neither call on the inactive object may reach the mixer; the story below ends with the stops
    // of the deactivation.
    source.play();
    source.playOneShot(shot);
    EXPECT_TRUE(Log::contains("/Speaker: play() on an inactive audio source is ignored"));
    EXPECT_EQ(story(mixer), (Story{"Play sounds/music loop", "OneShot sounds/shot", "Stop sounds/music loop",
                                   "Stop sounds/shot"}));
}

// The record names each sound by its source's path, read when the object first sounds, and keeps
// the names after the clip and the object are gone.
TEST_F(AudioSourceTest, TheRecordKeepsTheSourcesPathAndTheClipsNameAfterBothAreGone) {
    // Created under the speaker, so its path is "/Speaker/Gunner".
    SceneObject& gunner = world.createObject("Gunner", &object);
    auto& gun = gunner.addComponent<AudioSource>();
    world.step(0.1);
    gun.playOneShot(clipOf("sounds/burst", 0.1));
    gun.playOneShot(shot);
    world.destroy(gunner);
    // In this step the burst, 0.1 s long, ends by itself and leaves no stop. The shot would last
    // 0.25 s and is stopped with its object, which makes the third event.
    world.step(0.1);
    std::vector<SoundEvent> events = mixer.events();
    ASSERT_EQ(events.size(), 3u) << "two shots, and the one still sounding stopped on the way out";
    EXPECT_EQ(events[0].source, "/Speaker/Gunner");
    EXPECT_EQ(events[0].clip, "sounds/burst");
    EXPECT_EQ(events[2].kind, Kind::Stop);
    EXPECT_EQ(events[2].clip, "sounds/shot");
    EXPECT_EQ(events[2].source, "/Speaker/Gunner");
    EXPECT_EQ(mixer.timesPlayed("sounds/burst"), 1u);
}

TEST(RecordingMixer, PastItsLimitTheRecordDropsTheOldestAndKeepsTheRestInOrder) {
    RecordingMixer mixer;
    auto clip = clipOf("sounds/tick", 0.0);   // ends at once, so only the record grows
    PlayRequest request{clip, 1.0f, false, true, "/Clock"};
    std::vector<VoiceId> started;
    // Three plays more than the record holds, so started[0] to started[2] are dropped and
    // started[3] is the oldest left. The clip has no length and records no stops, which would
    // upset this count.
    for (std::size_t i = 0; i < RecordingMixer::kMaxEvents + 3; ++i) started.push_back(mixer.play(request));
    std::vector<SoundEvent> events = mixer.events();
    ASSERT_EQ(events.size(), RecordingMixer::kMaxEvents);
    EXPECT_EQ(events.front().voice, started[3]);
    EXPECT_EQ(events.back().voice, started.back());
    EXPECT_EQ(events.back().source, "/Clock");
    mixer.clearEvents();
    // Clearing must also work after the record has been full: the next sound has to stand at index
    // 0.
    mixer.play(request);
    ASSERT_EQ(mixer.events().size(), 1u);
    EXPECT_EQ(mixer.events()[0].clip, "sounds/tick");
}

// What a listener heard: the clip name of each sound started, in order.
struct HeardClips final : PlayListener {
    std::vector<std::string> clips;
    int mixersGone = 0;
    // The name is copied, so the list does not depend on the request or its clip living on.
    void soundStarted(const PlayRequest& request) override { clips.push_back(request.clip->name); }
    void mixerGone(Mixer&) override { ++mixersGone; }
};

// The subtitles hear each sound started, one-shots and placed sounds included, and nothing once
// they stopped listening; a clip that cannot start is not heard, and a mixer that goes says so.
TEST(RecordingMixer, ListenersHearEachSoundStartedUntilTheyAreRemoved) {
    RecordingMixer mixer;
    HeardClips heard;
    mixer.addPlayListener(heard);
    // A second registration must not double the entries in clips.
    mixer.addPlayListener(heard);   // told once all the same
    mixer.play({clipOf("voices/shout", 1.0), 1.0f, false, true, "/Soldier"});
    mixer.playAt({clipOf("sounds/pickup", 0.5), 1.0f, false, true, "/Pickup"}, SoundPlacement{});
    mixer.play({nullptr, 1.0f, false, true, "/Nobody"});
    // Needed for more than the next check: heard is destroyed before mixer, and a mixer that goes
    // calls the listeners still added.
    mixer.removePlayListener(heard);
    mixer.play({clipOf("voices/later", 1.0), 1.0f, false, true, "/Soldier"});
    EXPECT_EQ(heard.clips, (std::vector<std::string>{"voices/shout", "sounds/pickup"}));

    auto going = std::make_unique<RecordingMixer>();
    going->addPlayListener(heard);
    // The first mixer no longer knows the listener, so the one notice counted below comes from
    // this mixer.
    going.reset();
    EXPECT_EQ(heard.mixersGone, 1) << "a mixer that goes first tells the listeners still added, once";
}

TEST_F(AudioSourceTest, TheOldestOneShotIsCutPastTheLimit) {
    std::vector<VoiceId> started;
    // The <= makes one more one-shot than the limit. No time passes, so none of them ends by
    // itself and the missing one must have been cut.
    for (std::size_t i = 0; i <= AudioSource::kMaxOneShots; ++i) {
        source.playOneShot(music);
        // Relies on the newest event being the new play: the stop of the oldest one-shot must be
        // recorded before it, or the last entry would name the voice just cut.
        started.push_back(mixer.events().back().voice);
    }
    EXPECT_EQ(mixer.sounding().size(), AudioSource::kMaxOneShots);
    EXPECT_FALSE(mixer.isPlaying(started.front()));
    EXPECT_TRUE(mixer.isPlaying(started.back()));
}

TEST_F(AudioSourceTest, WithoutAClipOrAMixerTheSourceIsSilentAndSaysSo) {
    source.play();
    EXPECT_TRUE(Log::contains("/Speaker: play() without a clip"));

    // The mixer object still exists but is no longer the world's service, so its record can show
    // that nothing reached it.
    world.setService<Mixer>(nullptr);
    source.setClip(music);
    source.play();
    source.playOneShot(shot);
    EXPECT_FALSE(source.isPlaying());
    auto lines = Log::lines();
    // play() and playOneShot() both find no mixer, yet the line is logged once and not per call.
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("no mixer is installed") != std::string::npos; }),
              1);
    EXPECT_TRUE(mixer.events().empty());
}

// Scene files set the fields by name and scenario scripts read them; buttons and animation
// events call the methods by name.
TEST_F(AudioSourceTest, ScenesAndScriptsReachTheSourceByItsNames) {
    TempFolder content;
    // 800 samples at 8000 per second make 0.1 s of sound. The clip is later asked for as
    // "sounds/beep", without the resources folder or the extension.
    writeFile(content.path() / "resources" / "sounds" / "beep.wav",
              wav(WavFormat().rate(8000), pcm16(std::vector<std::int16_t>(800, 9))));
    // The library is shared by the whole process, so the content root is set back at the end of
    // the test.
    ClipLibrary::global().setContentRoot(content.path());

    TypeRegistry registry;
    registerAudioTypes(registry);
    const TypeDesc* type = registry.findComponent("AudioSource");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, &typeOf<AudioSource>());

    Place place = Place::ofTracked(source);
    // Looks a member up by name and fails the test with the lookup's own message if there is none.
    auto field = [&](std::string_view name) {
        std::string error;
        Place member = place.member(name, error);
        EXPECT_TRUE(member) << error;
        return member;
    };
    // The field takes a clip's name and the source ends up with the loaded clip; reading the field
    // gives the name back.
    EXPECT_EQ(field("clip").write(Value("sounds/beep")), "");
    EXPECT_EQ(field("loop").write(Value(true)), "");
    EXPECT_EQ(field("volume").write(Value(0.5)), "");
    ASSERT_TRUE(source.clip());
    EXPECT_EQ(source.clip()->name, "sounds/beep");
    EXPECT_EQ(field("clip").read(), Value("sounds/beep"));

    EXPECT_TRUE(callMethod(source, "play"));
    EXPECT_EQ(field("isPlaying").read(), Value(true));
    EXPECT_NE(field("isPlaying").write(Value(false)), "") << "read-only";
    // The second argument is the one-shot's volume scale: with the source at 0.5 the beep sounds
    // at 0.25.
    Value args[] = {Value("sounds/beep"), Value(0.5)};
    EXPECT_TRUE(callMethod(source, "playOneShot", args));
    EXPECT_EQ(story(mixer), (Story{"Play sounds/beep loop", "OneShot sounds/beep"}));
    EXPECT_EQ(soundingVolumes(), (std::vector<float>{0.5f, 0.25f}));

    EXPECT_EQ(field("clip").write(Value("")), "");
    EXPECT_EQ(source.clip(), nullptr);
    EXPECT_FALSE(source.isPlaying());
    ClipLibrary::global().setContentRoot("content");
}

}  // namespace
}  // namespace zandor
