#include "game/progression/sound_controller.hpp"

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/player_prefs.hpp"
#include "game/foundation/constant.hpp"
#include "game/progression/play_sound.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using Zephyrcraft::Constant;
using Zephyrcraft::SoundController;

// A sound controller as a scene sets it up: four sources and the shipped clips, on the silent backend.
class Sound : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Use(nullptr);
        engine::AudioListener::volume(1.0f);
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::AudioListener::volume(1.0f);
    }

    SoundController& Make() {
        auto& audio = world().Extension<engine::AudioSystem>();
        auto& object = world().CreateGameObject("SoundController");
        object.SetActive(false);
        for (int i = 0; i < 4; ++i) object.AddComponent<engine::AudioSource>();
        auto& controller = object.AddComponent<SoundController>();
        controller.defaultBGClip = audio.LoadClip("music_loop");
        controller.buttonSound = {audio.LoadClip("click_0"), audio.LoadClip("click_1")};
        controller.tapClip = audio.LoadClip("tap");
        for (int i = 0; i <= 10; ++i) {
            controller.voiceOverList.push_back(audio.LoadClip(std::string("voice_") + (i < 10 ? "0" : "") + std::to_string(i)));
        }
        object.SetActive(true);
        Step();  // before the first frame the controller takes its sources and starts the music
        return controller;
    }
};

TEST_F(Sound, FreshInstallPlaysTheMusicAtAQuarterVolume) {
    SoundController& sound = Make();
    ASSERT_TRUE(sound.asForBackground);
    EXPECT_TRUE(sound.soundOn());
    EXPECT_TRUE(sound.asForBackground->isPlaying());
    EXPECT_FLOAT_EQ(sound.asForBackground->volume(), 0.25f);
    EXPECT_EQ(sound.asForBackground->clip(), sound.defaultBGClip);
    EXPECT_EQ(SoundController::GetInstance(), &sound);
}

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
    engine::PlayerPrefs::SetString(Constant::IS_SOUND_ON, "False");
    SoundController& sound = Make();
    EXPECT_FALSE(sound.soundOn());
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(sound.asForBackground->isPlaying());
    EXPECT_EQ(Messages(engine::LogType::Info).front(), "False") << "the stored setting is logged";

    auto& effect = world().CreateGameObject("Sparkle");
    effect.SetActive(false);
    auto& source = effect.AddComponent<engine::AudioSource>();
    source.clip(world().Extension<engine::AudioSystem>().LoadClip("box_appear"));
    effect.AddComponent<Zephyrcraft::PlaySound>();
    effect.SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(Sound, PlaySoundPlaysItsSourceWhenEnabledWithSoundOn) {
    Make();
    auto& effect = world().CreateGameObject("Sparkle");
    effect.SetActive(false);
    auto& source = effect.AddComponent<engine::AudioSource>();
    source.clip(world().Extension<engine::AudioSystem>().LoadClip("box_appear"));
    auto& play = effect.AddComponent<Zephyrcraft::PlaySound>();
    effect.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(play.audioSource.Get(), &source);
}

TEST_F(Sound, AVoiceLineIsNeverStartedTwiceInARow) {
    SoundController& sound = Make();
    sound.PlayVoiceHover(8);
    ASSERT_TRUE(sound.asForVoiceHover->isPlaying());
    Step(600);  // long after the line has ended
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying());
    sound.PlayVoiceHover(8);
    EXPECT_FALSE(sound.asForVoiceHover->isPlaying()) << "the same line, even after it finished";
    sound.PlayVoiceHover(9);
    EXPECT_TRUE(sound.asForVoiceHover->isPlaying());
    sound.PlayVoiceHover(42);
    EXPECT_FALSE(Messages(engine::LogType::Error).empty()) << "an index the scene lacks is reported";
}

TEST_F(Sound, PauseUnPauseResumesOrStarts) {
    SoundController& sound = Make();
    engine::AudioSource* sfx = sound.asForAnySFX.Get();
    sfx->clip(sound.tapClip);
    sound.PauseUnPauseSFX(sfx, false);  // never played: starts
    EXPECT_TRUE(sfx->isPlaying());
    Step(3);
    sound.PauseUnPauseSFX(sfx, true);
    EXPECT_FALSE(sfx->isPlaying());
    float held = sfx->time();
    EXPECT_GT(held, 0.0f);
    sound.PauseUnPauseSFX(sfx, false);
    EXPECT_TRUE(sfx->isPlaying());
    EXPECT_FLOAT_EQ(sfx->time(), held) << "resumes where it was held";
}

TEST_F(Sound, ASecondControllerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    SoundController& first = Make();
    auto& second = world().CreateGameObject("SoundController (2)").AddComponent<SoundController>();
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    world().scenes().Register("Next", [](engine::World&) {});
    world().scenes().LoadScene("Next");
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(SoundController::GetInstance(), &first);
}

}  // namespace
