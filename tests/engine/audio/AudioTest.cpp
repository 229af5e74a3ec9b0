// The audio service and sources on the silent, recording backend (and once on SDL_mixer with the
// dummy driver): clip lookup by path, voices that last their clip's length, source volumes.

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"

namespace {

using engine::AudioEvent;

class AudioTest : public ::testing::Test {
  protected:
    // The audio service is global. Closing it returns it to the silent backend, and clearing the
    // record keeps earlier events out of the counts below.
    void SetUp() override {
        engine::CurrentScene().Clear();
        engine::GameClock().Reset();
        audio.Close();
        audio.ClearEvents();
    }
    void TearDown() override {
        engine::CurrentScene().Clear();
        audio.Close();
    }
    // Silent voices end by game time, so advancing the clock is enough to finish a clip without
    // waiting.
    static void Step(double seconds) { engine::GameClock().Advance(seconds); }

    engine::Audio& audio = engine::GetAudio();
};

// A path works with or without its extension, and the clip's name leaves out both folder and
// extension. A missing file or one that is not a sound gives null, on repeated lookups too.
TEST_F(AudioTest, ClipsResolveTheirExtensionAndAMissingOneIsRemembered) {
    auto up = audio.LoadClip("Sound/up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->path, "Sound/up.wav");
    EXPECT_EQ(up->name, "up");
    EXPECT_NEAR(up->length, 0.255, 0.01);
    EXPECT_EQ(audio.LoadClip("Sound/up"), up);  // cached
    EXPECT_EQ(audio.LoadClip("Sound/up.wav")->name, "up");
    EXPECT_EQ(audio.LoadClip("Sound/none"), nullptr);
    EXPECT_EQ(audio.LoadClip("Sound/none"), nullptr);
    EXPECT_EQ(audio.LoadClip("refdata/units.txt"), nullptr);  // not a sound
}

TEST_F(AudioTest, ASilentVoicePlaysForItsClipsLengthOrForeverWhenLooping) {
    auto up = audio.LoadClip("Sound/up");
    const engine::VoiceId once = audio.Play(up, 2.0f, false);
    const engine::VoiceId looped = audio.Play(up, 0.5f, true);
    ASSERT_NE(once, 0u);
    ASSERT_NE(looped, once);
    EXPECT_EQ(audio.Events().front().volume, 1.0f);  // clamped
    // The clip lasts about 0.255 s: the single voice still plays at 0.2 s and has ended at 0.3 s,
    // while the looped one goes on until it is stopped.
    Step(0.2);
    EXPECT_TRUE(audio.IsPlaying(once));
    Step(0.1);
    EXPECT_FALSE(audio.IsPlaying(once));
    Step(100);
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    // A null clip starts nothing: it returns voice 0, which stands for no voice, and is not
    // counted as a play.
    EXPECT_EQ(audio.Play(nullptr, 1, false), 0u);
    EXPECT_EQ(audio.PlayCount("up"), 2);
}

TEST_F(AudioTest, ASourcesVolumeReachesWhatItPlaysAlready) {
    engine::AudioSource* source =
        engine::CurrentScene().CreateNode("Source")->AddComponent<engine::AudioSource>();
    auto bgm = audio.LoadClip("Sound/bgm");
    source->SetClip(bgm);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(audio.LoadClip("Sound/up"), 0.5f);
    audio.ClearEvents();
    source->SetVolume(0.4f);
    ASSERT_EQ(audio.Events().size(), 2u);
    // A voice's volume is its own scale times the source's volume: the music gets 0.4, the
    // one-shot 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(audio.Events()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(audio.Events()[1].volume, 0.2f);
    Step(1);  // the one-shot has ended; only the music hears the next change
    audio.ClearEvents();
    source->SetVolume(0.1f);
    EXPECT_EQ(audio.Events().size(), 1u);
    EXPECT_TRUE(source->IsPlaying());

    source->Play();  // restarts: the old voice stops first
    // The restart adds a stop and then a play, so the stop is the last event but one.
    EXPECT_EQ(audio.Events()[audio.Events().size() - 2].kind, AudioEvent::Kind::Stop);
    source->GetNode().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, DestroyingASourceStopsItsVoices) {
    engine::AudioSource* source =
        engine::CurrentScene().CreateNode("Source")->AddComponent<engine::AudioSource>();
    source->SetClip(audio.LoadClip("Sound/bgm"));
    source->SetLoop(true);
    source->Play();
    audio.ClearEvents();
    source->GetNode().Destroy();
    // The node's removal is completed by the flush, so the stop is checked after it. A looping
    // voice would otherwise outlive its source.
    engine::CurrentScene().FlushDestroyed();
    ASSERT_EQ(audio.Events().size(), 1u);
    EXPECT_EQ(audio.Events()[0].kind, AudioEvent::Kind::Stop);
}

TEST_F(AudioTest, TheRecordKeepsTheMostRecentEvents) {
    auto up = audio.LoadClip("Sound/up");
    // Each round records a play and a stop, so more than twice the limit is written. The oldest
    // events are dropped and the final stop stays last.
    for (std::size_t i = 0; i < engine::Audio::kMaxEvents + 10; ++i) audio.Stop(audio.Play(up, 1, false));
    EXPECT_EQ(audio.Events().size(), engine::Audio::kMaxEvents);
    EXPECT_EQ(audio.Events().back().kind, AudioEvent::Kind::Stop);
}

TEST_F(AudioTest, SdlMixerOnTheDummyDevicePlaysAndReopensClips) {
    // Loaded while the service is still silent, to be played later through the real device.
    auto silentClip = audio.LoadClip("Sound/bgm");
    audio.Open(false);
    // Opening falls back to the silent backend when there is no device, so the test is skipped
    // instead of failing.
    if (audio.IsSilent()) GTEST_SKIP() << "no SDL audio device here, not even the dummy one";
    EXPECT_STREQ(audio.BackendName(), "SDL_mixer");
    auto bgm = audio.LoadClip("Sound/bgm");
    ASSERT_NE(bgm, nullptr);
    EXPECT_NE(bgm->data, nullptr);
    EXPECT_NEAR(bgm->length, 4.0, 0.02);
    // A clip loaded before the device opened is decoded again for it.
    const engine::VoiceId voice = audio.Play(silentClip, 0.5f, true);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.SetVolume(voice, 0.2f);
    audio.Stop(voice);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Close();
    EXPECT_TRUE(audio.IsSilent());
}

}  // namespace
