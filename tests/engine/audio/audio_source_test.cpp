/*
 * Drives AudioSource through a world whose frames have a set length, so playback positions can be
 * worked out in advance as sums of frame times. A test builds a source, calls Play, runs frames
 * with Step, and then reads the result from the source and from the number of voices its backend
 * holds. Checking both matters, because a source can look stopped while its channel is still
 * taken. Two parameterised suites run one body over tables of clip endings and of volumes. The
 * listener volume belongs to the whole process, so the fixture carries a guard that resets it
 * after each test.
 */
#include "engine/audio/audio_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "tests/engine/audio/audio_test_support.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogType;

// A world on the silent backend whose frames last 0.1 s, with clips of known length.
class AudioSourceTest : public testsupport::WorldFixture {
protected:
    AudioSourceTest() { clock().SetFrameSeconds(0.1); }

    // A mono 1000 Hz clip of the given length in milliseconds (whole frames, so exact).
    static std::shared_ptr<AudioClip> Clip(int milliseconds) {
        audiotest::WavFormat format;
        // At this rate one frame lasts one millisecond, so the millisecond count serves directly
        // as the frame count: 250 gives 250 frames, or 0.25 s.
        format.frequency = 1000;
        format.frames = milliseconds;
        return AudioClip::FromMemory("clip" + std::to_string(milliseconds), audiotest::MakeWav(format));
    }

    // Only prepares a source on a new object of its own; nothing sounds until the test calls Play,
    // because playOnAwake is off by default. The clip may be null, which the test of refused
    // playback uses.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto& source = world().CreateGameObject("speaker").AddComponent<AudioSource>();
        source.clip(std::move(clip));
        source.loop(loop);
        return source;
    }

    // Counts voices that are held, not voices that are heard: a paused source still counts, while
    // a stopped or ended one does not.
    int HeldVoices() { return world().Extension<AudioSystem>().backend().HeldVoices(); }

    // As a member of the derived fixture it is destroyed before the base class, so the volume is
    // reset while the world still exists.
    audiotest::ListenerVolumeGuard listener_;
};

TEST_F(AudioSourceTest, TheSilentBackendIsTheDefault) {
    EXPECT_EQ(world().Extension<AudioSystem>().backend().kind(), engine::AudioBackendKind::Silent);
}

TEST_F(AudioSourceTest, PositionFollowsUnscaledFrameTimeEvenWhenGameTimeStands) {
    AudioSource& source = Source(Clip(1000));
    // A time scale of zero stops game time, yet the three frames below still move the clip by 0.1
    // s each, to 0.3 s.
    world().time().timeScale(0.0f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    Step(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3f, 1e-5f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOnFromThere) {
    AudioSource& source = Source(Clip(1000));
    source.Play();
    Step(2);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    Step(3);
    // The three paused frames add nothing, so this is still 2 x 0.1 s. Resuming for two more
    // frames gives 0.4 s, not the 0.7 s that counting the pause would give.
    EXPECT_NEAR(source.time(), 0.2f, 1e-5f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Step(2);
    EXPECT_NEAR(source.time(), 0.4f, 1e-5f);
}

TEST_F(AudioSourceTest, PausedPastTheEndTimeTheClipDoesNotEnd) {
    AudioSource& source = Source(Clip(250));
    source.Play();
    source.Pause();
    // Ten frames make 1 s, four times the clip's length. An end worked out from the time since
    // Play, without taking out the pause, would release the channel here.
    Step(10);
    EXPECT_EQ(HeldVoices(), 1);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopRewindsGivesTheChannelBackAndCannotBeUnPaused) {
    AudioSource& source = Source(Clip(1000));
    source.Play();
    Step(2);
    ASSERT_EQ(HeldVoices(), 1);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(HeldVoices(), 0);
    // Pause leaves a position to resume from and Stop does not, so this call must have no effect.
    source.UnPause();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayStartsAgainFromTheBeginningWhetherPlayingOrPaused) {
    AudioSource& source = Source(Clip(1000));
    source.Play();
    // The restart is tried from two states: playing at 0.3 s here, and paused at 0.2 s further
    // down. Either way the position must return to zero and the source must be running.
    Step(3);
    source.Play();
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    Step(2);
    source.Pause();
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
    EXPECT_EQ(HeldVoices(), 1);  // the same channel, not a second one
}

// One row of the clip-ending table. For a looping clip the expected position is the time played
// modulo the clip length; a clip that has ended reports 0, because ending rewinds it just as Stop
// does.
struct EndCase {
    const char* name;
    int clipMs;
    // The rows that must land exactly on the end use 0.125 s, since 0.125 and 0.25 are exact in
    // binary floating point. With 0.1 s, rounding could put the sum on either side of the
    // boundary.
    double frameSeconds;
    int frames;
    bool loop;
    bool playing;     // after the frames
    double position;  // after the frames
};

// Failure messages name the case and its numbers rather than dumping its bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name << " (" << c.clipMs << " ms clip" << (c.loop ? ", looping" : "") << ", " << c.frames << " frames of "
        << c.frameSeconds << " s: " << (c.playing ? "playing" : "stopped") << " at " << c.position << " s)";
}

class AudioSourceEndTest : public AudioSourceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AudioSourceEndTest, ANonLoopingClipEndsAtItsLengthALoopingOneWraps) {
    const EndCase& c = GetParam();
    // Has to come before the first Step, so that the warm-up frame and the measured frames share
    // the same length.
    clock().SetFrameSeconds(c.frameSeconds);
    auto clip = Clip(c.clipMs);
    AudioSource& source = Source(clip, c.loop);
    Step(1);  // the loop cuts the very first frame short; start on a steady clock
    source.Play();
    Step(c.frames);
    EXPECT_EQ(source.isPlaying(), c.playing);
    EXPECT_NEAR(source.time(), c.position, 1e-4);
    // A clip that plays out must free its channel by itself, without a call to Stop; a looping one
    // keeps it.
    EXPECT_EQ(HeldVoices(), c.playing ? 1 : 0);
    EXPECT_EQ(source.clip(), clip);  // kept after playing out: callers compare clips
}

// For example, 13 frames of 0.1 s make 1.3 s, which is five rounds of 0.25 s and 0.05 s over. A
// single frame of 1.5 s covers six whole rounds and lands on 0, so wrapping must take off more
// than one length per frame. The empty clip has length zero, which leaves no remainder to compute,
// so it must end even though loop is set.
INSTANTIATE_TEST_SUITE_P(
    Ends, AudioSourceEndTest,
    ::testing::Values(EndCase{"Halfway", 250, 0.125, 1, false, true, 0.125},
                      EndCase{"ExactlyAtTheLengthIsOver", 250, 0.125, 2, false, false, 0.0},
                      EndCase{"PastTheLength", 250, 0.1, 3, false, false, 0.0},
                      EndCase{"LoopWrappedOnce", 250, 0.1, 3, true, true, 0.05},
                      EndCase{"LoopWrappedExactlyToTheStart", 250, 0.125, 2, true, true, 0.0},
                      EndCase{"LoopWrappedManyTimes", 250, 0.1, 13, true, true, 0.05},
                      EndCase{"LongFrameWrapsSixTimes", 250, 1.5, 1, true, true, 0.0},
                      EndCase{"EmptyClipHasNothingToLoop", 0, 0.1, 1, true, false, 0.0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, EachSourceHasItsOwnChannel) {
    AudioSource& music = Source(Clip(1000), true);
    AudioSource& effect = Source(Clip(1000));
    music.Play();
    Step(1);
    effect.Play();
    EXPECT_EQ(HeldVoices(), 2);
    // Paused in the same frame in which it started, so it stays at 0 while the music goes on to
    // three frames in all, 0.3 s.
    effect.Pause();
    Step(2);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(music.time(), 0.3f, 1e-5f);
    EXPECT_NEAR(effect.time(), 0.0f, 1e-5f);
}

TEST_F(AudioSourceTest, AnEndedSourceNeverTouchesTheChannelItGaveBack) {
    AudioSource& first = Source(Clip(100));
    first.Play();
    // The clip lasts exactly one frame of 0.1 s, so a single step uses it up.
    Step(1);  // first played out; its channel is free again
    ASSERT_FALSE(first.isPlaying());
    AudioSource& second = Source(Clip(1000));
    second.Play();
    Step(1);
    // The second source may now be on the channel that the first one had. If the first still
    // remembered that channel, these three calls would pause, quieten or stop the wrong sound, and
    // the checks on the second source would show it.
    first.Pause();
    first.volume(0.1f);
    first.Stop();
    EXPECT_TRUE(second.isPlaying());
    EXPECT_NEAR(second.time(), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(second.effectiveVolume(), 1.0f);
    EXPECT_FLOAT_EQ(first.time(), 0.0f);
}

TEST_F(AudioSourceTest, DeactivatingTheObjectStopsTheSourceAndActivatingDoesNotResume) {
    AudioSource& source = Source(Clip(1000), true);
    source.Play();
    Step(2);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(HeldVoices(), 0);
    source.gameObject().SetActive(true);
    // Gives a wrongly resumed source a frame in which to move on, so that the zero position below
    // means something.
    Step(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, DeactivatingAParentOrDisablingTheSourceStopsItToo) {
    auto& parent = world().CreateGameObject("parent");
    auto& child = world().CreateGameObject("child", &parent);
    auto& a = child.AddComponent<AudioSource>();
    auto& b = world().CreateGameObject("other").AddComponent<AudioSource>();
    a.clip(Clip(1000));
    b.clip(Clip(1000));
    a.Play();
    b.Play();
    // The child's own active flag is left alone here; its source must stop because an ancestor
    // went inactive. The other source stays on an active object and only the component is switched
    // off.
    parent.SetActive(false);
    b.enabled(false);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    EXPECT_EQ(HeldVoices(), 0);
}

TEST_F(AudioSourceTest, DestroyingTheObjectGivesItsChannelBack) {
    AudioSource& kept = Source(Clip(1000));
    AudioSource& doomed = Source(Clip(1000));
    kept.Play();
    doomed.Play();
    world().Destroy(doomed.gameObject());
    // The channel is checked after a frame has run, so the test does not require it to be back the
    // moment Destroy returns.
    Step(1);
    EXPECT_EQ(HeldVoices(), 1);
    EXPECT_TRUE(kept.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectIsEnabledAndIsOffByDefault) {
    auto& object = world().CreateGameObject("box");
    // The object is switched off before the sources are added, so that clips and flags are in
    // place when they are first enabled. On an active object, enabling could come before
    // playOnAwake was set.
    object.SetActive(false);
    auto& quiet = object.AddComponent<AudioSource>();
    auto& eager = object.AddComponent<AudioSource>();
    quiet.clip(Clip(1000));
    eager.clip(Clip(1000));
    eager.playOnAwake(true);
    EXPECT_FALSE(quiet.playOnAwake());
    object.SetActive(true);
    EXPECT_FALSE(quiet.isPlaying());
    EXPECT_TRUE(eager.isPlaying());
    // Moves the clip to 0.2 s, so the zero after the next activation shows a fresh start and not a
    // resumed one.
    Step(2);
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_TRUE(eager.isPlaying());
    EXPECT_FLOAT_EQ(eager.time(), 0.0f);
}

TEST_F(AudioSourceTest, AnotherClipStopsTheSourceTheSameClipDoesNot) {
    auto music = Clip(1000);
    AudioSource& source = Source(music, true);
    source.Play();
    Step(1);
    // Assigning the clip it already has counts as no change, so callers can set it again without
    // cutting off the sound.
    source.clip(music);
    EXPECT_TRUE(source.isPlaying());
    source.clip(Clip(500));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(HeldVoices(), 0);
}

TEST_F(AudioSourceTest, LoopIsReadWhenPlayStarts) {
    AudioSource& source = Source(Clip(250), false);
    source.Play();
    // Comes too late for the running playback: after 0.3 s the 0.25 s clip has ended. The second
    // round is the reverse: it starts with loop set, so it has wrapped to 0.05 s and still plays
    // although loop is now off.
    source.loop(true);
    Step(3);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    source.loop(false);
    Step(3);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ASourceWithoutAClipOrThatIsInactiveDoesNotPlayAndSaysSo) {
    AudioSource& empty = Source(nullptr);
    empty.Play();
    AudioSource& inactive = Source(Clip(1000));
    inactive.gameObject().SetActive(false);
    inactive.Play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_FALSE(inactive.isPlaying());
    EXPECT_EQ(HeldVoices(), 0);
    // One warning for each refused Play; the sources themselves stay usable and nothing is thrown.
    EXPECT_EQ(Messages(LogType::Warning).size(), 2u);
}

// One row of the clamping table, applied to both the listener and a source. Ordered comparisons
// with NaN are false, so a clamp made of two plain comparisons would let NaN through; its row
// demands 0 instead.
struct VolumeCase {
    const char* name;
    float set;
    float stored;
};

// Failure messages name the case and its volumes rather than dumping its bytes.
void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name << " (set " << c.set << ", stored " << c.stored << ")"; }

class VolumeClampTest : public AudioSourceTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeClampTest, ListenerAndSourceVolumesAreClampedToZeroToOne) {
    AudioListener::volume(GetParam().set);
    EXPECT_FLOAT_EQ(AudioListener::volume(), GetParam().stored);
    AudioSource& source = Source(Clip(1000));
    source.volume(GetParam().set);
    EXPECT_FLOAT_EQ(source.volume(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VolumeClampTest,
                         ::testing::Values(VolumeCase{"NegativeIsZero", -0.5f, 0.0f}, VolumeCase{"Zero", 0.0f, 0.0f},
                                           VolumeCase{"Quarter", 0.25f, 0.25f}, VolumeCase{"Full", 1.0f, 1.0f},
                                           VolumeCase{"AboveFullIsFull", 3.0f, 1.0f},
                                           VolumeCase{"NaNIsZero", std::numeric_limits<float>::quiet_NaN(), 0.0f}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, TheListenerVolumeScalesEverySourceAtOnce) {
    AudioSource& music = Source(Clip(1000), true);
    AudioSource& voice = Source(Clip(1000));
    music.volume(0.25f);
    music.Play();
    voice.Play();
    // Set after both sources have started, and no frame runs before the checks, so the new volume
    // must reach playing sources at once. The product is 0.25 x 0.5 = 0.125 for the music and 1 x
    // 0.5 = 0.5 for the voice.
    AudioListener::volume(0.5f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.125f);
    EXPECT_FLOAT_EQ(voice.effectiveVolume(), 0.5f);
    voice.volume(0.8f);
    EXPECT_FLOAT_EQ(voice.effectiveVolume(), 0.4f);
    AudioListener::volume(0.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.0f);
    EXPECT_TRUE(music.isPlaying());  // silenced, not stopped
    // The source's own volume survived the muting, so the full 0.25 comes back; scaling the stored
    // value in place would have lost it at zero.
    AudioListener::volume(1.0f);
    EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.25f);
}

TEST_F(AudioSourceTest, ASourceStartedWhileTheListenerIsMutedStartsMuted) {
    // Muted before the source exists, so the listener volume has to be applied when playback
    // starts and not only when it changes.
    AudioListener::volume(0.0f);
    AudioSource& source = Source(Clip(1000));
    source.Play();
    EXPECT_FLOAT_EQ(source.effectiveVolume(), 0.0f);
    AudioListener::volume(1.0f);
    EXPECT_FLOAT_EQ(source.effectiveVolume(), 1.0f);
}

TEST_F(AudioSourceTest, ABackendRequestAfterTheFirstSoundIsRefused) {
    auto& system = world().Extension<AudioSystem>();
    // This must come before the request: once a sound has been played the backend is fixed, and a
    // later request changes nothing and logs one warning.
    Source(Clip(1000)).Play();
    system.UseBackend(engine::AudioBackendKind::SdlMixer);
    EXPECT_EQ(system.backend().kind(), engine::AudioBackendKind::Silent);
    EXPECT_EQ(Messages(LogType::Warning).size(), 1u);
}

}  // namespace
