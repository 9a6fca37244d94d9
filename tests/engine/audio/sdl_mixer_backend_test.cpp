/*
 * Runs the SDL mixer backend on a driver that needs no sound card and holds it to the same rules
 * as the silent one. Playback advances in real time on another thread, so the tests step frames
 * until a condition holds and compare positions with each other, not with fixed values. The
 * fixture selects the driver, then asks for the backend, and SetUp skips the test if a different
 * backend came up. The last suite names a driver that does not exist and expects the fall back to
 * silence.
 */
#include "engine/audio/sdl_mixer_backend.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "tests/engine/audio/audio_test_support.hpp"
#include "tests/support/scoped_env.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::AudioBackendKind;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogType;

// A world that asks for the sound device, on SDL's "dummy" driver: a device that consumes
// audio in real time and outputs nothing, so the mixer really runs without a sound card.
class SdlMixerBackendTest : public testsupport::WorldFixture {
protected:
    // The member initialiser sets the variable before the body requests the backend. In the other
    // order SDL could choose its driver without seeing it.
    explicit SdlMixerBackendTest(const char* driver = "dummy") : driver_("SDL_AUDIODRIVER", driver) {
        world().Extension<AudioSystem>().UseBackend(AudioBackendKind::SdlMixer);
    }

    // Without even SDL's dummy driver there is no mixer to test; that is said, not failed.
    void SetUp() override {
        // Asks for the backend actually in use, which can differ from the one requested when the
        // device fails to open.
        if (system().backend().kind() != AudioBackendKind::SdlMixer) {
            auto warnings = Messages(LogType::Warning);
            GTEST_SKIP() << "SDL's dummy audio driver cannot open here: "
                         << (warnings.empty() ? std::string("no reason given") : warnings.back());
        }
    }

    AudioSystem& system() { return world().Extension<AudioSystem>(); }

    AudioSource& Source(const char* clip, bool loop) {
        auto& source = world().CreateGameObject(clip).AddComponent<AudioSource>();
        source.clip(system().LoadClip(clip));
        source.loop(loop);
        return source;
    }

    // Steps frames until done() holds, for at most a few seconds of real time: the mixer runs
    // on the device's own thread.
    bool StepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Step();
        }
        return true;
    }

    testsupport::ScopedEnv driver_;  // SDL reads its driver choice from the environment
    audiotest::ListenerVolumeGuard listener_;
};

TEST_F(SdlMixerBackendTest, OpensOnTheDummyDriverAndCountsWhatTheMixerPlays) {
    AudioSource& wind = Source("flight_loop", true);
    wind.Play();
    ASSERT_EQ(system().backend().kind(), AudioBackendKind::SdlMixer);
    EXPECT_TRUE(Messages(LogType::Warning).empty());
    EXPECT_TRUE(wind.isPlaying());
    // Gets the position clearly off zero first, so the later checks can tell a held position from
    // a rewound one.
    ASSERT_TRUE(StepUntil([&] { return wind.time() > 0.05f; }));

    wind.Pause();
    float held = wind.time();
    EXPECT_FALSE(wind.isPlaying());
    // Real time has to pass here, because the mixer does not wait for frames; a clip that was
    // still running would move on by about 0.1 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Step();
    EXPECT_FLOAT_EQ(wind.time(), held);

    wind.UnPause();
    ASSERT_TRUE(StepUntil([&] { return wind.time() > held; }));
    wind.Stop();
    EXPECT_FLOAT_EQ(wind.time(), 0.0f);
    EXPECT_EQ(system().backend().HeldVoices(), 0);
}

TEST_F(SdlMixerBackendTest, AShortClipPlaysOutAndGivesItsChannelBack) {
    AudioSource& tap = Source("tap", false);
    AudioSource& wind = Source("flight_loop", true);
    tap.Play();
    wind.Play();
    EXPECT_EQ(system().backend().HeldVoices(), 2);
    ASSERT_TRUE(StepUntil([&] { return !tap.isPlaying(); }));
    // Allows one more frame before counting, so the test holds even if the channel is released a
    // frame after the end becomes visible.
    Step();
    EXPECT_EQ(system().backend().HeldVoices(), 1);
    EXPECT_TRUE(wind.isPlaying());
}

TEST_F(SdlMixerBackendTest, PlayingAgainRestartsOnTheSameChannel) {
    AudioSource& music = Source("music_loop", true);
    music.Play();
    ASSERT_TRUE(StepUntil([&] { return music.time() > 0.1f; }));
    float before = music.time();
    music.Play();
    // Compared with the old position and not with zero, since the mixer's thread may already have
    // played a little of the new round.
    EXPECT_LT(music.time(), before);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(system().backend().HeldVoices(), 1);
}

TEST_F(SdlMixerBackendTest, ChannelVolumesAreTheSourceVolumeTimesTheListenerVolume) {
    AudioSource& music = Source("music_loop", true);
    music.volume(0.5f);
    music.Play();
    // Half of half volume falls on a whole mixer step, 0.25 x 128 = 32, so no rounding disturbs
    // the exact comparison.
    engine::AudioListener::volume(0.5f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.25f);  // 32 of the mixer's 128 steps
    engine::AudioListener::volume(0.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.0f);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(SdlMixerBackendTest, MoreSourcesThanTheFirstChannelsGetChannelsOfTheirOwn) {
    std::vector<AudioSource*> sources;
    // SDL_mixer begins with 8 channels by default, so 20 sources force it to allocate more. They
    // loop so that none can end before the count. The stored pointers also need components to stay
    // in place while further objects are created.
    for (int i = 0; i < 20; ++i) sources.push_back(&Source("music_loop", true));
    for (AudioSource* source : sources) source->Play();
    EXPECT_EQ(system().backend().HeldVoices(), 20);
    for (AudioSource* source : sources) EXPECT_TRUE(source->isPlaying());
}

class DecodedLengthTest : public SdlMixerBackendTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DecodedLengthTest, TheHeaderLengthIsTheLengthTheDeviceDecodes) {
    auto clip = system().LoadClip(GetParam());
    ASSERT_TRUE(clip);
    ASSERT_EQ(system().backend().kind(), AudioBackendKind::SdlMixer);
    // The cast is unchecked and holds only because the line above has stopped the test for any
    // other kind of backend.
    auto& device = static_cast<engine::SdlMixerBackend&>(system().backend());
    // Within a few frames of resampling to the device's rate.
    EXPECT_NEAR(device.DecodedLength(clip), clip->lengthSeconds(), 0.002) << device.deviceFrequency() << " Hz";
}

// The clip names double as test names, so they must be unique and use only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Shipped, DecodedLengthTest, ::testing::ValuesIn(audiotest::ShippedClips()),
                         [](const auto& info) { return info.param; });

TEST_F(SdlMixerBackendTest, TwoWorldsShareTheDeviceAndTheFirstToGoLeavesItOpen) {
    AudioSource& music = Source("music_loop", true);
    music.Play();
    {
        // The inner scope makes this world go away while the first is still playing, which is the
        // moment under test.
        engine::World other(std::make_unique<engine::ManualClock>(1.0 / 60.0));
        other.Extension<AudioSystem>().UseBackend(AudioBackendKind::SdlMixer);
        auto& voice = other.CreateGameObject("voice").AddComponent<AudioSource>();
        voice.clip(other.Extension<AudioSystem>().LoadClip("voice_00"));
        voice.Play();
        EXPECT_EQ(other.Extension<AudioSystem>().backend().kind(), AudioBackendKind::SdlMixer);
        EXPECT_TRUE(voice.isPlaying());
        EXPECT_EQ(system().backend().HeldVoices(), 1);  // each counts only its own
    }
    EXPECT_TRUE(music.isPlaying());
    float before = music.time();
    // The position has to move on, because a source could go on reporting that it plays after its
    // device was closed.
    ASSERT_TRUE(StepUntil([&] { return music.time() > before; }));
}

class NoDeviceTest : public SdlMixerBackendTest {
protected:
    NoDeviceTest() : SdlMixerBackendTest("no_such_driver") {}
    // Left empty on purpose of the test: the inherited version would skip whenever the mixer is
    // not running, which is the expected outcome here.
    void SetUp() override {}
};

TEST_F(NoDeviceTest, FallsBackToTheSilentBackendWithOneWarningLine) {
    AudioSource& music = Source("music_loop", true);
    music.Play();
    EXPECT_EQ(system().backend().kind(), AudioBackendKind::Silent);
    auto warnings = Messages(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the rest of the message may vary.
    EXPECT_EQ(warnings[0].rfind("Audio: no sound device", 0), 0u) << warnings[0];
    // Silence keeps the rules: the position follows the frames.
    Step(3);
    EXPECT_TRUE(music.isPlaying());
    // This fixture leaves the frame length alone, so three frames of 1/60 s make 0.05 s.
    EXPECT_NEAR(music.time(), 3.0f / 60.0f, 1e-4f);
}

}  // namespace
