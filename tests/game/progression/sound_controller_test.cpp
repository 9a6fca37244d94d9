/*
 * Drives the sound controller on a silent audio backend and reads the outcome back from its
 * sources, the listener volume, the stored setting and the log. A test gets its controller from
 * Make(), which fills in the clips and runs one frame, so anything the controller should find at
 * start must be stored before that call. The stored setting and the listener volume are reached
 * through static calls and shared by the tests, which is why the fixture resets them. A table of
 * operations runs through two parameterised tests, once with sound on and once with it off.
 */
#include "game/progression/sound_controller.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/play_sound.hpp"
#include "tests/game/support/ui_kit.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::Constant;
using Zephyrcraft::SoundController;

// A sound controller as a scene sets it up: four sources and the shipped clips, on the silent backend.
class Sound : public testsupport::WorldFixture {
protected:
    // Runs before a controller exists. A test that needs a stored setting writes it after this and
    // before Make().
    void SetUp() override {
        engine::PlayerPrefs::Use(nullptr);
        engine::AudioListener::volume(1.0f);
    }
    // The volume is set back after the world has gone, so a test that ends with sound off, at
    // volume 0, does not leave the next one muted.
    void TearDown() override {
        WorldFixture::TearDown();
        engine::AudioListener::volume(1.0f);
    }

    // Looks the system up in the current world at each call, so the clips and the held voices
    // belong to the world under test.
    engine::AudioSystem& audio() { return world().Extension<engine::AudioSystem>(); }

    // The list sizes matter to the index tests: two button sounds make 2 the first bad button
    // index, and eleven voice lines make 11 the first bad voice index.
    SoundController& Make() {
        SoundController& controller = uikit::Sound(world(), [](SoundController& made, engine::AudioSystem& audio) {
            made.defaultBGClip = audio.LoadClip("music_loop");
            made.buttonSound = {audio.LoadClip("click_0"), audio.LoadClip("click_1")};
            made.tapClip = audio.LoadClip("tap");
            made.upgradeClip = audio.LoadClip("upgrade");
            // Clip names carry two digits: 4 gives "voice_04" and 10 gives "voice_10". Clips are
            // pushed in order, so a line's index in the list equals the number in its name.
            for (int i = 0; i <= 10; ++i)
                made.voiceOverList.push_back(audio.LoadClip(std::string("voice_") + (i < 10 ? "0" : "") + std::to_string(i)));
        });
        Step();  // before the first frame the controller takes its sources and starts the music
        return controller;
    }
};

// With no setting stored the sound counts as on. The assertion on the background source comes
// first because the later checks go through it.
TEST_F(Sound, FreshInstallPlaysTheMusicAtAQuarterVolume) {
    SoundController& sound = Make();
    ASSERT_TRUE(sound.asForBackground);
    EXPECT_TRUE(sound._soundToggle());
    EXPECT_TRUE(sound.asForBackground->isPlaying());
    EXPECT_FLOAT_EQ(sound.asForBackground->volume(), 0.25f);
    EXPECT_EQ(sound.asForBackground->clip(), sound.defaultBGClip);
    EXPECT_EQ(SoundController::GetInstance(), &sound);
}

// Follows the background volume from 0.25 at the start to 1.0 after off and on. The menu's call
// then finds the default clip already playing and must leave the volume alone, unlike a return
// from another clip, which brings back 0.25.
TEST_F(Sound, TogglingOffAndOnRestartsTheMusicAtFullVolumeAndItStaysThere) {
    SoundController& sound = Make();
    sound.ToggleSound();
    EXPECT_FALSE(sound.asForBackground->isPlaying());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON), "False");
    sound.PlayButtonSound(0);
    EXPECT_FALSE(sound.asForButtons->isPlaying()) << "plays are ignored while sound is off";

    sound.ToggleSound();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(sound.asForBackground->isPlaying());
    EXPECT_FLOAT_EQ(sound.asForBackground->volume(), 1.0f);
    sound.PlayBackgroundMusic();  // the next main menu entry
    EXPECT_FLOAT_EQ(sound.asForBackground->volume(), 1.0f) << "the default music runs on at full volume";
}

TEST_F(Sound, StoredSoundOffSilencesTheNextStartAndPlaySoundObjects) {
    // Stored before Make(), because the controller reads the setting while it starts.
    engine::PlayerPrefs::SetString(Constant::IS_SOUND_ON, "False");
    SoundController& sound = Make();
    EXPECT_FALSE(sound._soundToggle());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(sound.asForBackground->isPlaying());
    EXPECT_EQ(Messages(engine::LogType::Info).front(), "False") << "the stored setting is logged";

    auto& effect = world().CreateGameObject("Sparkle");
    // The object stays inactive while its parts are added, so switching it on is the moment
    // PlaySound is enabled, and by then the source has its clip.
    effect.SetActive(false);
    auto& source = effect.AddComponent<engine::AudioSource>();
    source.clip(world().Extension<engine::AudioSystem>().LoadClip("box_appear"));
    effect.AddComponent<Zephyrcraft::PlaySound>();
    effect.SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

// The counterpart of the stored-off case: the same setup must sound here, so the silence there is
// due to the setting and not to the way the object is built.
TEST_F(Sound, PlaySoundPlaysItsSourceWhenEnabledWithSoundOn) {
    Make();
    auto& effect = world().CreateGameObject("Sparkle");
    effect.SetActive(false);
    auto& source = effect.AddComponent<engine::AudioSource>();
    source.clip(world().Extension<engine::AudioSystem>().LoadClip("box_appear"));
    auto& play = effect.AddComponent<Zephyrcraft::PlaySound>();
    effect.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    // The test assigns no source, so this shows that the component found the one on its own
    // object.
    EXPECT_EQ(play.audioSource.Get(), &source);
}

TEST_F(Sound, AVoiceLineIsNeverStartedTwiceInARow) {
    SoundController& sound = Make();
    sound.PlayVoiceHover(8);
    ASSERT_TRUE(sound.asForVoiceHover->isPlaying());
    // At 60 frames a second this is ten seconds.
    Step(600);  // long after the line has ended
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying());
    sound.PlayVoiceHover(8);
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying()) << "the same line, even after it finished";
    // A different line is accepted at once, so the refusal above concerns the repeated index and
    // not the source.
    sound.PlayVoiceHover(9);
    EXPECT_TRUE(sound.asForVoiceHover->isPlaying());
    sound.PlayVoiceHover(42);
    EXPECT_FALSE(Messages(engine::LogType::Error).empty()) << "an index the scene lacks is reported";
}

// Covers both meanings of passing false: a source that has not played starts, and one that was
// paused goes on from its position.
TEST_F(Sound, PauseUnPauseResumesOrStarts) {
    SoundController& sound = Make();
    engine::AudioSource* sfx = sound.asForAnySFX.Get();
    // Sets the clip without playing it, so the first call below meets a source that has nothing to
    // resume.
    sfx->clip(sound.tapClip);
    sound.PauseUnPauseSFX(sfx, false);  // never played: starts
    EXPECT_TRUE(sfx->isPlaying());
    // Lets the position move off zero. Otherwise resuming and starting over would give the same
    // time, and the last check could not tell them apart.
    Step(3);
    sound.PauseUnPauseSFX(sfx, true);
    EXPECT_FALSE(sfx->isPlaying());
    float held = sfx->time();
    EXPECT_GT(held, 0.0f);
    sound.PauseUnPauseSFX(sfx, false);
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_FLOAT_EQ(sfx->time(), held) << "resumes where it was held";
}

// A later scene may bring its own controller. The first must remain the instance, keep its clip
// and be the one source of sound, while the newcomer's object goes away.
TEST_F(Sound, ASecondControllerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    engine::PlayerPrefs::SetString(Constant::IS_SOUND_ON, "True");
    SoundController& first = Make();
    auto& duplicate = world().CreateGameObject("SoundController (2)");
    for (int i = 0; i < 4; ++i) duplicate.AddComponent<engine::AudioSource>();
    auto& second = duplicate.AddComponent<SoundController>();
    // Another clip than the first controller's, so that a newcomer taking over the music would
    // show in the clip check below.
    second.defaultBGClip = audio().LoadClip("game_over");
    // Taken while the object exists. After the step the test asks this Ref whether the object is
    // still there and does not touch the reference to the component.
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    // The scene builds nothing, so a controller found after the load can only be the one that came
    // through it.
    world().scenes().Register("Next", [](engine::World&) {});
    world().scenes().LoadScene("Next");
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(SoundController::GetInstance(), &first);
    // The duplicate lives until the end of its first frame; it must not start meanwhile.
    EXPECT_EQ(Messages(engine::LogType::Info), std::vector<std::string>{"True"});
    EXPECT_EQ(first.asForBackground->clip(), first.defaultBGClip);
    // One held voice is the first controller's music. A second would mean that the duplicate had
    // started its own.
    EXPECT_EQ(audio().backend().HeldVoices(), 1);
}

// Which of the controller's sources an operation should sound on.
enum class On { Buttons, Background, Effects, Voice, Given };

// One operation and what it should lead to. The call receives both the controller and a separate
// source, and uses whichever it needs; the source field then says where the result is looked for.
struct PlayCase {
    const char* what;
    std::function<void(SoundController&, engine::AudioSource&)> call;
    On source;
    const char* clip;  // the clip it should be playing
    bool loop;
    // Compared with the source's own volume, not with the effective volume that the listener also
    // affects.
    float volume;
};

const char* SourceName(On on) {
    switch (on) {
        case On::Buttons: return "buttons";
        case On::Background: return "background";
        case On::Effects: return "effects";
        case On::Voice: return "voice";
        case On::Given: return "given";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

// Failure messages name the operation and what it should play rather than dumping the case's bytes.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.what << " (" << c.clip << " on the " << SourceName(c.source) << " source" << (c.loop ? ", looping" : "")
        << ", volume " << c.volume << ")";
}

class SoundPlays : public Sound, public ::testing::WithParamInterface<PlayCase> {
protected:
    // The source sits on an object of its own and has a clip but is not started. If it plays
    // later, the operation under test started it.
    engine::AudioSource& Given() {
        auto& source = world().CreateGameObject("Jetpack").AddComponent<engine::AudioSource>();
        source.clip(audio().LoadClip("jetpack_2"));
        return source;
    }
    // Maps a table entry to a live source. The controller's sources are read through it at the
    // time of the call, so Make() must have run first.
    static engine::AudioSource* SourceOf(SoundController& sound, engine::AudioSource& given, On on) {
        switch (on) {
            case On::Buttons: return sound.asForButtons.Get();
            case On::Background: return sound.asForBackground.Get();
            case On::Effects: return sound.asForAnySFX.Get();
            case On::Voice: return sound.asForVoiceHover.Get();
            case On::Given: return &given;
        }
        return nullptr;
    }
};

// The checks on errors and warnings cover the setup as well as the operation, so neither Make()
// nor the call may log one.
TEST_P(SoundPlays, TheOperationPlaysItsClipOnItsSource) {
    const PlayCase& c = GetParam();
    SoundController& sound = Make();
    engine::AudioSource& given = Given();
    c.call(sound, given);
    engine::AudioSource* source = SourceOf(sound, given, c.source);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->isPlaying()) << c.what;
    ASSERT_TRUE(source->clip()) << c.what;
    EXPECT_EQ(source->clip()->name(), c.clip) << c.what;
    EXPECT_EQ(source->loop(), c.loop) << c.what;
    EXPECT_FLOAT_EQ(source->volume(), c.volume) << c.what;
    EXPECT_TRUE(Messages(engine::LogType::Error).empty()) << c.what;
    EXPECT_TRUE(Messages(engine::LogType::Warning).empty()) << c.what;
}

TEST_P(SoundPlays, WhileSoundIsOffNothingSoundsAnywhere) {
    const PlayCase& c = GetParam();
    SoundController& sound = Make();
    engine::AudioSource& given = Given();
    // Switched off after the start, so the music was already running and has to be stopped too.
    // That makes zero held voices the expected count below.
    sound.ToggleSound();
    c.call(sound, given);
    // Gives a start that was put off to the next frame the chance to show.
    Step();
    // Looks at all five sources and not just the case's own, so an operation that sounds in the
    // wrong place is caught as well.
    for (On on : {On::Buttons, On::Background, On::Effects, On::Voice, On::Given})
        EXPECT_FALSE(SourceOf(sound, given, on)->isPlaying()) << c.what << " on source " << static_cast<int>(on);
    EXPECT_EQ(audio().backend().HeldVoices(), 0) << c.what;
}

// Twelve cases, each run by both tests above. The looping effect borrows the music clip, which
// shows that the effects source can play it while the background source keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Operations, SoundPlays,
    ::testing::Values(
        PlayCase{"button sound 0", [](SoundController& s, engine::AudioSource&) { s.PlayButtonSound(0); }, On::Buttons,
                 "click_0", false, 1.0f},
        PlayCase{"button sound 1", [](SoundController& s, engine::AudioSource&) { s.PlayButtonSound(1); }, On::Buttons,
                 "click_1", false, 1.0f},
        PlayCase{"tap clip on the button source",
                 [](SoundController& s, engine::AudioSource&) { s.PlayButtonSound(s.tapClip); }, On::Buttons, "tap",
                 false, 1.0f},
        PlayCase{"upgrade clip on the button source",
                 [](SoundController& s, engine::AudioSource&) { s.PlayButtonSound(s.upgradeClip); }, On::Buttons,
                 "upgrade", false, 1.0f},
        PlayCase{"one-shot effect",
                 [](SoundController& s, engine::AudioSource&) { s.PlaySFX(s.tapClip, false); },
                 On::Effects, "tap", false, 1.0f},
        PlayCase{"looping effect",
                 [](SoundController& s, engine::AudioSource&) { s.PlaySFX(s.defaultBGClip, true); }, On::Effects,
                 "music_loop", true, 1.0f},
        PlayCase{"a given source as it is", [](SoundController& s, engine::AudioSource& g) { s.PlaySFX(&g); },
                 On::Given, "jetpack_2", false, 1.0f},
        PlayCase{"a clip on a given source",
                 [](SoundController& s, engine::AudioSource& g) { s.PlaySFX(&g, s.upgradeClip, true); }, On::Given,
                 "upgrade", true, 1.0f},
        PlayCase{"resume of a source that never played",
                 [](SoundController& s, engine::AudioSource& g) { s.PauseUnPauseSFX(&g, false); }, On::Given,
                 "jetpack_2", false, 1.0f},
        PlayCase{"fanfare on the background source",
                 [](SoundController& s, engine::AudioSource&) { s.PlayBackgroundMusic(s.tapClip, false); },
                 On::Background, "tap", false, 1.0f},
        PlayCase{"voice line 4", [](SoundController& s, engine::AudioSource&) { s.PlayVoiceHover(4); }, On::Voice,
                 "voice_04", false, 1.0f},
        PlayCase{"greeting through the instance",
                 [](SoundController&, engine::AudioSource&) { SoundController::GetInstance()->PlayVoiceHover(0); },
                 On::Voice, "voice_00", false, 1.0f}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "one-shot effect" becomes
        // "one_shot_effect". Names must also be unique, so two labels must differ in more than
        // punctuation.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Shows that the quarter volume belongs to starting the default music again, after a start or
// another clip, and that a call while it runs changes nothing.
TEST_F(Sound, TheFanfareReplacesTheMusicAtFullVolumeAndTheMenuBringsTheMusicBackQuieter) {
    SoundController& sound = Make();
    engine::AudioSource& bg = *sound.asForBackground;
    auto fanfare = audio().LoadClip("game_over");
    sound.PlayBackgroundMusic(fanfare, false);
    EXPECT_EQ(bg.clip(), fanfare);
    EXPECT_FLOAT_EQ(bg.effectiveVolume(), 1.0f);
    EXPECT_FALSE(bg.loop());

    sound.PlayBackgroundMusic();  // main menu entry after the game over screen
    EXPECT_EQ(bg.clip(), sound.defaultBGClip);
    EXPECT_TRUE(bg.loop());
    EXPECT_FLOAT_EQ(bg.effectiveVolume(), 0.25f);
    Step(30);
    // No frame passes between this reading and the check, so equal times mean that the call left
    // the position alone.
    float playedOn = bg.time();
    sound.PlayBackgroundMusic();  // another screen: the music runs on, not from the start
    EXPECT_FLOAT_EQ(bg.time(), playedOn);
    EXPECT_GT(playedOn, 0.0f);
}

TEST_F(Sound, TheListenerVolumeFollowsTheSettingAndMutesWhatStillPlays) {
    SoundController& sound = Make();
    sound.PlayVoiceHover(0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    sound.ToggleSound();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(sound.asForVoiceHover->isPlaying()) << "switching off stops only the music";
    // The line's own volume is multiplied by the listener's 0, so it is inaudible although it is
    // still running.
    EXPECT_FLOAT_EQ(sound.asForVoiceHover->effectiveVolume(), 0.0f);
    sound.StopVoiceHover();  // works while off
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying());
    sound.ToggleSound();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FLOAT_EQ(sound.asForBackground->effectiveVolume(), 1.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Constant::IS_SOUND_ON), "True");
}

// Draws indices the way the screens do (uniformly from a few lines) and checks each call: a line
// starts exactly when it differs from the one before it.
TEST_F(Sound, RandomlyDrawnVoiceLinesNeverStartTheSameLineTwiceInARow) {
    SoundController& sound = Make();
    engine::AudioSource& voice = *sound.asForVoiceHover;
    // A fixed seed repeats the same draws on each run, so a failing draw number can be looked up
    // again.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> gameOverLine(8, 10);
    std::uniform_int_distribution<int> slideLine(1, 3);
    // No line has this index, so the first draw counts as different from the one before it.
    int previous = -1;
    int repeats = 0;
    for (int draw = 0; draw < 200; ++draw) {
        int line = draw % 2 ? gameOverLine(random) : slideLine(random);
        if (draw % 7 == 0) line = previous < 0 ? 1 : previous;  // the same line again, on purpose
        Step(6);  // every line is longer than these 0.1 s, so one that goes on has moved
        sound.PlayVoiceHover(line);
        // After six frames a running line has moved off zero, so playing at time zero means that
        // this very call started it.
        bool started = voice.isPlaying() && voice.time() == 0.0f;
        EXPECT_EQ(started, line != previous) << "draw " << draw << ": line " << line << " after " << previous;
        ASSERT_TRUE(voice.clip());
        // Holds for a refused call too: the source keeps its clip, which is the line asked for
        // again.
        EXPECT_EQ(voice.clip(), sound.voiceOverList[static_cast<std::size_t>(line)]);
        repeats += line == previous ? 1 : 0;
        previous = line;
    }
    // Multiples of 7 below 200 give 29 draws. The first has nothing to repeat, so at least 28
    // repeats occur whatever the generator returns.
    EXPECT_GT(repeats, 20) << "the draws must repeat lines for the rule to be tested";
}

TEST_F(Sound, IndicesTheSceneLacksAreReportedAndPlayNothing) {
    SoundController& sound = Make();
    for (int index : {-1, 2, 1000}) sound.PlayButtonSound(index);
    for (int index : {-1, 11}) sound.PlayVoiceHover(index);
    EXPECT_FALSE(sound.asForButtons->isPlaying());
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying());
    // Three bad button indices and two bad voice indices, with one error for each. Both lists
    // include the first index past the end.
    EXPECT_EQ(Messages(engine::LogType::Error).size(), 5u);
}

// Make() is not called, so the world has no controller for PlaySound to ask. The step lets a start
// in the following frame show as well.
TEST_F(Sound, PlaySoundWithoutAControllerStaysSilent) {
    auto& effect = world().CreateGameObject("Sparkle");
    effect.SetActive(false);
    auto& source = effect.AddComponent<engine::AudioSource>();
    source.clip(audio().LoadClip("box_appear"));
    effect.AddComponent<Zephyrcraft::PlaySound>();
    effect.SetActive(true);
    Step();
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
