/*
 * These tests drive the Audio class through its Recording, Loopback and Device modes, and check
 * loadWav against small files written on the spot. Most build a sine clip in memory, attach it to
 * a source, move time with advance() and then read back state, position, recorded events or the
 * mixed samples. Behaviour that Recording and Loopback must share runs once per mode through a
 * parameterized fixture, while checks that need real output inspect the loopback mix. Device mode
 * keeps its own clock, so its test polls. OpenAL's driver choice is process-wide state, which is
 * why a default is set before any test runs and the case without a device needs its own process.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

#include <unistd.h>

#include "engine/core/asset_error.h"

namespace engine {
namespace {

// OpenAL Soft reads ALSOFT_DRIVERS once, at its first use in the process. Default to its null
// device so the suite runs the same on machines with and without a sound card.
const bool kNullDriverByDefault = (setenv("ALSOFT_DRIVERS", "null", 0), true);

// Builds a 440 Hz sine in memory, so playback tests need no asset files. The amplitude is a
// fraction of full scale: 0.5 peaks near 16383. Samples are interleaved and every channel carries
// the same value, so 0.5 seconds in stereo is 22050 frames but 44100 samples.
std::shared_ptr<AudioClip> tone(const std::string& name, double seconds, double amplitude = 0.5,
                                int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = 44100;
    clip->channels = channels;
    auto frames = static_cast<std::size_t>(seconds * clip->sampleRate);
    for (std::size_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(amplitude * 32767 *
                                      std::sin(2 * std::numbers::pi * 440.0 * i / clip->sampleRate));
        for (int c = 0; c < channels; ++c) clip->samples.push_back(v);
    }
    return clip;
}

// Gives the loudest absolute sample, or 0 for an empty buffer. The result is an int because the
// magnitude of -32768 does not fit in int16_t.
int peak(const std::vector<int16_t>& samples) {
    int p = 0;
    for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

// Supplies the suffix of the parameterized test names, so each result must be unique and made of
// characters that GoogleTest accepts in a name. The final return covers values outside the enum
// and would not be a valid suffix.
std::string modeName(Audio::Mode mode) {
    switch (mode) {
        case Audio::Mode::Device:
            return "Device";
        case Audio::Mode::Recording:
            return "Recording";
        case Audio::Mode::Loopback:
            return "Loopback";
    }
    return "?";
}

// The two modes whose clock is advance(): the recorder, and OpenAL's loopback device, which mixes
// exactly the time it is given. Both must agree on what a source does.
class AudioModes : public ::testing::TestWithParam<Audio::Mode> {
protected:
    AudioModes() : audio(GetParam(), log) { log.setQuiet(true); }
    // Runs after each parameterized test and fails it if anything other than an Info line was
    // logged. Cases such as playing a source without a clip must therefore stay free of warnings
    // and errors in both modes.
    void TearDown() override {
        for (const auto& line : log.lines())
            EXPECT_EQ(line.level, LogLevel::Info) << logLevelName(line.level) << ": " << line.text;
    }

    // Must be declared before audio: members are constructed in declaration order, and audio's
    // constructor is handed this log. Destruction runs in reverse, so the log also outlives audio.
    Log log;
    Audio audio;
    // Exactly one second long, so a position in seconds is also the fraction of the clip that has
    // been played.
    std::shared_ptr<AudioClip> clip = tone("beep", 1.0);
};

constexpr double kTol = 0.02;  // the loopback device moves offsets in whole mixing steps

TEST_P(AudioModes, PlayRestartsAPlayingSourceAndResumesAPausedOne) {
    EXPECT_EQ(audio.hasDevice(), GetParam() == Audio::Mode::Loopback);
    auto src = audio.createSource();
    audio.setClip(src, clip);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);

    audio.play(src);
    audio.advance(0.25);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    EXPECT_NEAR(audio.position(src), 0.25, kTol);

    // Time given to a paused source must not move it, so the position stays at 0.25 although the
    // clock has reached 0.5.
    audio.pause(src);
    audio.advance(0.25);
    EXPECT_EQ(audio.state(src), SourceState::Paused);
    EXPECT_NEAR(audio.position(src), 0.25, kTol);

    audio.play(src);  // resumes
    audio.advance(0.25);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    EXPECT_NEAR(audio.position(src), 0.5, kTol);

    audio.play(src);  // restarts
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    EXPECT_NEAR(audio.position(src), 0.0, kTol);
    // Advancing after the restart shows that the source really runs from the beginning: 0.25 here,
    // where a resumed source would be at 0.75.
    audio.advance(0.25);
    EXPECT_NEAR(audio.position(src), 0.25, kTol);

    audio.stop(src);  // rewinds: the next play starts over even after a pause
    EXPECT_EQ(audio.state(src), SourceState::Stopped);
    // Compared exactly, without the tolerance, because a stopped source reports the start of the
    // clip and not a mixed offset.
    EXPECT_EQ(audio.position(src), 0.0);
    // Pausing a stopped source must leave it stopped. If it became paused, the next play would
    // count as a resume.
    audio.pause(src);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);
    audio.play(src);
    audio.advance(0.25);
    EXPECT_NEAR(audio.position(src), 0.25, kTol);
}

TEST_P(AudioModes, ClipEndStopsUnlessLoopingAndPitchSetsTheSpeed) {
    auto src = audio.createSource();
    audio.setClip(src, clip);
    audio.play(src);
    // 0.9 seconds is still inside the one-second clip; the next 0.2 takes the total to 1.1, past
    // its end. The source then stops by itself and its position goes back to 0 instead of staying
    // at the end.
    audio.advance(0.9);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    audio.advance(0.2);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);
    EXPECT_EQ(audio.position(src), 0.0);

    audio.setLoop(src, true);
    audio.play(src);
    // With looping on, 1.25 seconds wraps once round the one-second clip and leaves the position
    // at 0.25.
    audio.advance(1.25);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    EXPECT_NEAR(audio.position(src), 0.25, kTol);

    audio.setLoop(src, false);
    audio.setPitch(src, 2.0f);
    // The source is still playing from the loop check, so this restarts it at 0. Position counts
    // clip time, not clock time: at pitch 2, 0.3 seconds of clock covers 0.6 of the clip, and
    // another 0.3 would reach 1.2, past the end.
    audio.play(src);
    audio.advance(0.3);
    EXPECT_NEAR(audio.position(src), 0.6, kTol);
    audio.advance(0.3);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);
}

TEST_P(AudioModes, NewClipStopsTheSourceAndEmptySourcesDoNotPlay) {
    auto src = audio.createSource();
    audio.play(src);  // no clip yet
    EXPECT_EQ(audio.state(src), SourceState::Stopped);

    audio.setClip(src, clip);
    audio.play(src);
    audio.advance(0.1);
    // Replacing the clip of a playing source stops it, and the new clip waits for its own play
    // call.
    audio.setClip(src, tone("other", 0.5));
    EXPECT_EQ(audio.state(src), SourceState::Stopped);

    audio.play(src);
    // 0.6 seconds lies past the end of the 0.5-second clip but inside the one-second one, so a
    // source still holding the old clip would be playing here.
    audio.advance(0.6);  // the new, shorter clip is the one playing
    EXPECT_EQ(audio.state(src), SourceState::Stopped);

    // The id stays usable for queries after the source is gone: it reads as Stopped, and the
    // fixture's log check requires that this raises no warning.
    audio.destroySource(src);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);
}

TEST_P(AudioModes, EventsRecordEachCallWithTheSourceSettings) {
    auto a = audio.createSource();
    auto b = audio.createSource();
    audio.setClip(a, clip);
    audio.setVolume(a, 0.5f);
    audio.setPitch(a, 1.25f);
    audio.setLoop(a, true);
    audio.play(a);
    audio.pause(a);
    audio.stop(b);  // no clip: recorded with an empty name

    // Three events for the three playback calls: setting the clip, volume, pitch and loop adds
    // none. Taking the events also empties the buffer, which the last check of this test confirms.
    auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AudioEvent::Play);
    EXPECT_EQ(events[0].clip, "beep");
    EXPECT_FLOAT_EQ(events[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(events[0].pitch, 1.25f);
    EXPECT_TRUE(events[0].loop);
    EXPECT_EQ(events[1].kind, AudioEvent::Pause);
    EXPECT_EQ(events[2].kind, AudioEvent::Stop);
    EXPECT_EQ(events[2].clip, "");
    EXPECT_FLOAT_EQ(events[2].volume, 1.0f);
    EXPECT_FALSE(events[2].loop);
    EXPECT_TRUE(audio.takeEvents().empty());
}

// Suspending holds what was playing and only that: a source the game had paused stays paused at
// the return, and one the game starts meanwhile waits for the return.
TEST_P(AudioModes, SuspendHoldsPlayingSourcesAndResumesOnlyThem) {
    // One source for each case: playing when the suspension starts, paused by the game before it,
    // and first played during it.
    auto playing = audio.createSource(), paused = audio.createSource(), later = audio.createSource();
    for (auto s : {playing, paused, later}) audio.setClip(s, clip);
    audio.play(playing);
    audio.play(paused);
    audio.advance(0.25);
    audio.pause(paused);
    // Discards the two plays and the pause made so far, so the count at the end covers just what
    // happens from the suspension on.
    audio.takeEvents();

    audio.suspend();
    EXPECT_TRUE(audio.suspended());
    audio.advance(0.25);
    // A held source reports Paused, the same state as one the game paused itself, so Audio has to
    // remember separately which sources to restart.
    EXPECT_EQ(audio.state(playing), SourceState::Paused);
    EXPECT_NEAR(audio.position(playing), 0.25, kTol);
    audio.play(later);
    audio.advance(0.25);
    EXPECT_EQ(audio.state(later), SourceState::Paused);
    EXPECT_NEAR(audio.position(later), 0.0, kTol);

    audio.resume();
    // After 0.25 more seconds the held source goes from 0.25 to 0.5, the paused one stays at 0.25,
    // and the late one goes from 0 to 0.25. Time passed during the suspension counts for none of
    // them.
    audio.advance(0.25);
    EXPECT_EQ(audio.state(playing), SourceState::Playing);
    EXPECT_NEAR(audio.position(playing), 0.5, kTol);
    EXPECT_EQ(audio.state(paused), SourceState::Paused);
    EXPECT_NEAR(audio.position(paused), 0.25, kTol);
    EXPECT_EQ(audio.state(later), SourceState::Playing);
    EXPECT_NEAR(audio.position(later), 0.25, kTol);
    const auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), 1u);  // only the game's own play
    EXPECT_EQ(events[0].kind, AudioEvent::Play);
}

// The empty prefix keeps the suite name plain, and the lambda ends each test name with its mode
// instead of an index. Device mode is left out because advance() does not set its pace.
INSTANTIATE_TEST_SUITE_P(, AudioModes, ::testing::Values(Audio::Mode::Recording, Audio::Mode::Loopback),
                         [](const auto& info) { return modeName(info.param); });

// Overfills the buffer by 100 events and uses the pitch as a serial number. The first 100 must be
// dropped, so the oldest survivor is number 100 with pitch 1.01. The tags work only while the
// highest one stays below Audio::kMaxPitch, since clamping would make later events look alike. The
// source has no clip, yet its plays are still recorded.
TEST(Audio, EventBufferKeepsOnlyTheNewest) {
    Log log;
    Audio audio(Audio::Mode::Recording, log);
    auto src = audio.createSource();
    const std::size_t total = Audio::kMaxEvents + 100;
    for (std::size_t i = 0; i < total; ++i) {
        audio.setPitch(src, 1.0f + static_cast<float>(i) / 10000.0f);  // tags each event
        audio.play(src);
    }
    auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), Audio::kMaxEvents);
    EXPECT_FLOAT_EQ(events.front().pitch, 1.0f + 100.0f / 10000.0f);
    EXPECT_FLOAT_EQ(events.back().pitch, 1.0f + static_cast<float>(total - 1) / 10000.0f);
}

// Feeds in values below, above and outside the valid ranges. NaN needs its own care, because it
// compares false with everything and passes straight through an ordinary clamp. Loopback is used
// so that OpenAL is there to reject a bad value. The listener gain does not appear in the events,
// so here the log check is what covers it.
TEST(Audio, SettingsAreClampedToWhatOpenAlAccepts) {
    Log log;
    log.setQuiet(true);
    Audio audio(Audio::Mode::Loopback, log);
    auto src = audio.createSource();
    audio.setClip(src, tone("beep", 0.5));
    audio.setVolume(src, -1.0f);
    audio.setPitch(src, 0.0f);
    audio.setListenerGain(NAN);
    audio.play(src);
    audio.setVolume(src, NAN);
    audio.setPitch(src, 1000.0f);
    audio.play(src);
    auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), 2u);
    // The first event still shows the minimum pitch although the pitch was changed afterwards, so
    // an event holds the settings as they were at the call.
    EXPECT_EQ(events[0].volume, 0.0f);
    EXPECT_EQ(events[0].pitch, Audio::kMinPitch);
    EXPECT_EQ(events[1].volume, 0.0f);
    EXPECT_EQ(events[1].pitch, Audio::kMaxPitch);
    EXPECT_FALSE(log.contains("OpenAL error"));
}

TEST(Audio, UnknownSourcesAreIgnoredWithABoundedWarning) {
    Log log;
    log.setQuiet(true);
    Audio audio(Audio::Mode::Recording, log);
    // No source was created, so 42 is unknown. Repeating the call 100 times checks that the
    // warnings are capped: the log must end with at most 20 lines, including whatever setClip
    // adds, and no events may be recorded.
    for (int i = 0; i < 100; ++i) audio.play(42);
    audio.setClip(42, tone("beep", 0.1));
    EXPECT_EQ(audio.state(42), SourceState::Stopped);
    EXPECT_TRUE(audio.takeEvents().empty());
    EXPECT_TRUE(log.contains("audio: play on unknown source 42"));
    EXPECT_LE(log.lines().size(), 20u);
}

// The loopback device renders what a listener would hear: a played clip is audible at its volume,
// a paused or stopped one is silent.
TEST(Audio, LoopbackMixFollowsPlaybackAndVolume) {
    Log log;
    log.setQuiet(true);
    Audio audio(Audio::Mode::Loopback, log);
    ASSERT_TRUE(audio.hasDevice());
    auto src = audio.createSource();
    audio.setClip(src, tone("beep", 2.0, 0.5));
    // Looping keeps the clip from ending during the test, so later silence has to come from the
    // gain, the pause or the stop.
    audio.setLoop(src, true);

    audio.advance(0.1);
    // At 44100 frames per second, 0.1 seconds is 4410 frames, or 8820 interleaved samples. A full
    // block is produced even though nothing is playing yet.
    EXPECT_EQ(audio.lastMix().size(), 2u * 4410u);  // stereo frames for exactly the time given
    EXPECT_LE(peak(audio.lastMix()), 1);            // OpenAL dithers its 16-bit output

    audio.play(src);
    audio.advance(0.1);
    int full = peak(audio.lastMix());
    EXPECT_GT(full, 3000);

    audio.setVolume(src, 0.5f);
    audio.advance(0.1);  // the first block may still ramp from the old gain
    audio.advance(0.1);
    // The expected level is relative to the measured one, so the test does not depend on the gain
    // OpenAL applies to a centred mono source. If full were 12000, this would accept 6000 give or
    // take 1200.
    EXPECT_NEAR(peak(audio.lastMix()), full / 2, full / 10);

    audio.setListenerGain(0.0f);
    audio.advance(0.1);
    audio.advance(0.1);
    EXPECT_LE(peak(audio.lastMix()), 1);
    // Restored so that the next silence can only be the work of the pause.
    audio.setListenerGain(1.0f);

    audio.pause(src);
    audio.advance(0.1);
    audio.advance(0.1);
    EXPECT_LE(peak(audio.lastMix()), 1);

    audio.play(src);
    audio.advance(0.1);
    EXPECT_GT(peak(audio.lastMix()), 1000);
    audio.stop(src);
    audio.advance(0.1);
    audio.advance(0.1);
    EXPECT_LE(peak(audio.lastMix()), 1);
    EXPECT_FALSE(log.contains("OpenAL error"));
}

// A stereo clip and a clip shared by two sources both reach the mix.
TEST(Audio, LoopbackPlaysStereoAndSharedClips) {
    Log log;
    log.setQuiet(true);
    Audio audio(Audio::Mode::Loopback, log);
    // An amplitude of 0.3 peaks near 9830, so two copies in step add up to about 19660 and still
    // fit in 16 bits without clipping.
    auto stereo = tone("wide", 1.0, 0.3, 2);
    auto a = audio.createSource();
    auto b = audio.createSource();
    audio.setClip(a, stereo);
    audio.setClip(b, stereo);
    audio.play(a);
    audio.advance(0.1);
    int one = peak(audio.lastMix());
    EXPECT_GT(one, 3000);
    audio.play(b);
    audio.play(a);  // restart both in step so they add up
    audio.advance(0.1);
    audio.advance(0.1);
    // Two sources in step should come close to doubling the peak; asking for more than 1.5 times
    // leaves some margin yet cannot be met by one source alone.
    EXPECT_GT(peak(audio.lastMix()), one * 3 / 2);
    // Both sources are destroyed while playing a clip they share, and neither removal may raise an
    // OpenAL error.
    audio.destroySource(a);
    audio.destroySource(b);
    EXPECT_FALSE(log.contains("OpenAL error"));
}

// The real default device (OpenAL's null device under ALSOFT_DRIVERS=null) runs on its own clock,
// so wait on it instead of assuming a pace.
TEST(Audio, DeviceModeRestartsAndResumesOnTheDefaultDevice) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // The default set at startup does not replace a value already in the environment, so another
    // driver may be in use here, and then the test is skipped.
    if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs ALSOFT_DRIVERS=null";
    Log log;
    log.setQuiet(true);
    Audio audio(Audio::Mode::Device, log);
    ASSERT_TRUE(audio.hasDevice());
    // Polls every 5 ms and gives up after 10 seconds, so a stalled device fails the test instead
    // of hanging it. The condition is evaluated once more on return, which still counts a change
    // that arrives just at the deadline.
    auto waitFor = [](const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };

    auto src = audio.createSource();
    // Thirty seconds is longer than the two waits on this source can take together, so the clip
    // does not end under the checks.
    audio.setClip(src, tone("long", 30.0));
    audio.play(src);
    ASSERT_TRUE(waitFor([&] { return audio.position(src) > 0.2; }));
    audio.pause(src);
    EXPECT_EQ(audio.state(src), SourceState::Paused);
    double paused = audio.position(src);

    audio.play(src);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    // The device may already have moved on since the play call, so a resumed source is at the
    // paused position or later. The restart below must instead land under it, which leaves more
    // than 0.2 seconds of slack between the two calls.
    EXPECT_GE(audio.position(src), paused);

    audio.play(src);
    EXPECT_EQ(audio.state(src), SourceState::Playing);
    EXPECT_LT(audio.position(src), paused);

    // Suspended, the device stops mixing and the source waits where it was.
    audio.suspend();
    // Read after suspend(), because the device keeps mixing until then. The comparison after the
    // sleep is exact: a held source may not move at all.
    const double held = audio.position(src);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(audio.state(src), SourceState::Paused);
    EXPECT_EQ(audio.position(src), held);
    audio.resume();
    EXPECT_TRUE(waitFor([&] { return audio.position(src) > held; }));

    audio.stop(src);
    EXPECT_EQ(audio.state(src), SourceState::Stopped);

    auto blip = audio.createSource();
    audio.setClip(blip, tone("blip", 0.05));
    audio.play(blip);
    EXPECT_TRUE(waitFor([&] { return audio.state(blip) == SourceState::Stopped; }));
    // The six are play, pause, play, play and stop on the long clip, then play on the blip.
    // Suspending, resuming and a clip reaching its end add none.
    EXPECT_EQ(audio.takeEvents().size(), 6u);
    EXPECT_FALSE(log.contains("OpenAL error"));
}

// Without a sound device the game must still run: one warning, then recording mode. OpenAL picks its
// drivers once per process, so this runs in a fresh child process.
TEST(Audio, NoDeviceFallsBackToRecordingWithOneWarning) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // OpenAL has not yet read its driver setting there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        // Overwriting is required: the startup default has already put a value in this variable,
        // in the child as well.
        setenv("ALSOFT_DRIVERS", "nonexistent", 1);
        Log log;
        log.setQuiet(true);
        Audio audio(Audio::Mode::Device, log);
        auto src = audio.createSource();
        audio.setClip(src, tone("beep", 0.5));
        audio.play(src);
        bool playing = audio.state(src) == SourceState::Playing;
        // After the fallback advance() has to drive the clock as in recording mode: 0.6 seconds
        // takes the 0.5-second clip past its end.
        audio.advance(0.6);
        bool ended = audio.state(src) == SourceState::Stopped;

        const auto& lines = log.lines();
        // The size is tested first, which keeps lines[0] from being read on an empty log. An extra
        // line of any level also fails the check.
        bool oneWarning = lines.size() == 1 && lines[0].level == LogLevel::Warning &&
                          lines[0].text.starts_with("audio: no sound device (") &&
                          lines[0].text.ends_with("); the game runs silent");
        if (audio.hasDevice()) std::fprintf(stderr, "a device was opened\n");
        for (const auto& line : lines) std::fprintf(stderr, "log: %s\n", line.text.c_str());
        bool ok = !audio.hasDevice() && oneWarning && playing && ended && audio.takeEvents().size() == 1;
        // The exit code is what the parent process checks, so the results are gathered into one
        // flag, and the details printed to stderr help explain a failure.
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// Writes a canonical WAV file with the given sample bytes.
void writeWav(const std::filesystem::path& path, int formatTag, int channels, int rate, int bits,
              const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    // Copies exactly four characters, so each tag needs that many; "fmt " relies on its trailing
    // space.
    auto text = [&](const char* s) { out.insert(out.end(), s, s + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4, and at 22050 Hz a
    // byte rate of 88200.
    int blockAlign = channels * bits / 8;
    text("RIFF");
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    u32(static_cast<uint32_t>(36 + data.size()));
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(rate);
    u32(rate * blockAlign);
    u16(blockAlign);
    u16(bits);
    text("data");
    u32(static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
}

// Gives each test its own temporary directory, named after the process id and the test so that
// parallel runs do not share files. The whole directory is removed afterwards, also when an
// assertion failed.
class WavFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("quorl_audio_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(WavFiles, LoadsAndConvertsToSixteenBit) {
    auto le16 = [](std::initializer_list<int16_t> values) {
        std::vector<uint8_t> bytes;
        for (int16_t v : values) {
            bytes.push_back(static_cast<uint8_t>(v));
            // Converting to unsigned before the shift keeps the bit pattern of negative values:
            // -1000 is 0xFC18, stored as 0x18 and then 0xFC.
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        }
        return bytes;
    };
    auto f32 = [](std::initializer_list<float> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), std::data(values), bytes.size());  // little-endian host
        return bytes;
    };
    struct Case {
        const char* file;
        int formatTag, channels, rate, bits;
        std::vector<uint8_t> data;
        std::vector<int16_t> expected;
    };
    // Format tag 1 is integer PCM and 3 is IEEE float. Eight-bit WAV samples are unsigned around
    // 0x80, so 0xC0 becomes (192 - 128) * 256 = 16384 and 0x40 becomes -16384.
    const std::vector<Case> cases = {
        {"s16_mono.wav", 1, 1, 44100, 16, le16({0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
        {"s16_stereo.wav", 1, 2, 22050, 16, le16({1, -1, 2, -2}), {1, -1, 2, -2}},
        {"u8_mono.wav", 1, 1, 11025, 8, {0x80, 0xC0, 0x40}, {0, 16384, -16384}},
        {"f32_mono.wav", 3, 1, 48000, 32, f32({0.0f, 0.5f, -0.5f}), {0, 16383, -16383}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeWav(dir / c.file, c.formatTag, c.channels, c.rate, c.bits, c.data);
        auto clip = loadWav(dir / c.file, "Name");
        EXPECT_EQ(clip->name, "Name");
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->sampleRate, c.rate);
        ASSERT_EQ(clip->samples.size(), c.expected.size());
        // The tolerance of 2 allows for rounding and for scaling by either 32767 or 32768, which
        // turn 0.5 into 16383 or 16384.
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->samples[i], c.expected[i], 2);
        // Samples are counted over all channels, so the four stereo values make two frames,
        // lasting 2 / 22050 seconds.
        EXPECT_FLOAT_EQ(clip->seconds(), static_cast<float>(c.expected.size()) / c.channels / c.rate);
    }
}

TEST_F(WavFiles, BadFilesThrowAssetErrorNamingTheFile) {
    std::ofstream(dir / "garbage.wav") << "this is not a wave file at all, just some text";
    std::ofstream(dir / "empty.wav");
    // The header here is well formed but no samples follow. That must be an error too, not an
    // empty clip.
    writeWav(dir / "nodata.wav", 1, 1, 44100, 16, {});
    for (const char* name : {"missing.wav", "garbage.wav", "empty.wav", "nodata.wav"}) {
        SCOPED_TRACE(name);
        auto path = dir / name;
        try {
            loadWav(path, "x");
            // Records a failure without leaving the loop, so the remaining files are still tried.
            // An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            // The reason follows the file name.
            EXPECT_GT(message.size(), path.string().size() + std::string(": cannot load WAV: ").size())
                << message;
        }
    }
}

TEST(AudioClip, SecondsOfAnUnsetClipIsZero) {
    // The exact comparison also rules out NaN, which a division of zero by zero would give.
    EXPECT_EQ(AudioClip{}.seconds(), 0.0f);
    // 44100 samples over 2 channels at 44100 Hz last 0.5 seconds; ignoring the channel count would
    // give 1.0.
    EXPECT_FLOAT_EQ(tone("t", 0.5, 0.5, 2)->seconds(), 0.5f);
}

}  // namespace
}  // namespace engine
