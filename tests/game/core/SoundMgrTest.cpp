// Sound and vibration: the music switch sets both volumes at Init, each sound name is throttled on
// its own 0.1 s clock, vibration off never reaches the haptics service. The clips are the shipped
// ones under assets/Sound; the audio device is the silent, recording one.

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/core/LocalSave.h"
#include "game/core/SettingsMgr.h"
#include "game/core/SoundMgr.h"
#include "game/core/VibrateMgr.h"

namespace {

using engine::AudioEvent;

class SoundMgrTest : public CoreFixture {
  protected:
    static int Plays(std::string_view name) { return engine::GetAudio().PlayCount(name); }
    // Walks the device's events from the newest back and skips stops and volume changes. The
    // result is null when nothing has played, so callers check for a play before they read it.
    static const AudioEvent* LastPlay() {
        const auto& events = engine::GetAudio().Events();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->kind == AudioEvent::Kind::Play) return &*it;
        }
        return nullptr;
    }
};

TEST_F(SoundMgrTest, InitMakesTheTwoSourcesAtFullVolumeByDefault) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.Init();  // a second Init reuses the sources
    engine::Node& node = sound.GetNode();
    ASSERT_EQ(node.ChildCount(), 2);
    EXPECT_EQ(sound.bgSource->NodePtr(), node.FindChild("musicBg"));
    EXPECT_EQ(sound.soundSource->NodePtr(), node.FindChild("soundGo"));
    // Music repeats and effects do not, which is why the two need separate sources.
    EXPECT_TRUE(sound.bgSource->Loop());
    EXPECT_FALSE(sound.soundSource->Loop());
    EXPECT_TRUE(sound.IsMusicOn());
    EXPECT_EQ(sound.bgSource->Volume(), 1.0f);
    EXPECT_EQ(sound.soundSource->Volume(), 1.0f);
}

TEST_F(SoundMgrTest, MusicSwitchOffSilencesBothSourcesButSoundsStillPlay) {
    // The switch is stored before Init(), since Init() is what turns it into volumes; writing it
    // later leaves them alone.
    LocalSave::SetBool("Music_State", false);
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    EXPECT_FALSE(sound.IsMusicOn());
    EXPECT_EQ(sound.bgSource->Volume(), 0.0f);
    EXPECT_EQ(sound.soundSource->Volume(), 0.0f);
    sound.PlaySound("up");
    ASSERT_EQ(Plays("up"), 1);
    // Silence comes from the volume alone: the play still reaches the device, at volume 0, and the
    // name still gets its throttle entry.
    EXPECT_EQ(LastPlay()->volume, 0.0f);
    EXPECT_EQ(sound.playRecord.count("up"), 1u);
}

TEST_F(SoundMgrTest, TheSameSoundPlaysAtMostOncePerTenthOfASecond) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlaySound("click");
    sound.PlaySound("click");
    EXPECT_EQ(Plays("click"), 1);
    // At 0.05 s the request is dropped, and dropping it does not restart the clock: the next one
    // comes only 0.06 s after it but 0.11 s after the last real play, so it sounds.
    Advance(0.05);
    sound.PlaySound("click");
    EXPECT_EQ(Plays("click"), 1);
    Advance(0.06);  // 0.11 s after the first
    sound.PlaySound("click");
    EXPECT_EQ(Plays("click"), 2);
}

TEST_F(SoundMgrTest, DifferentNamesNeverBlockEachOther) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlaySound("click");
    // Names are compared with their case, so "click" and "Click" each have their own clock even
    // within the same frame.
    sound.PlaySound("Click");
    sound.PlaySound("up");
    EXPECT_EQ(Plays("click"), 1);
    EXPECT_EQ(Plays("Click"), 1);
    EXPECT_EQ(Plays("up"), 1);
}

TEST_F(SoundMgrTest, AMissingSoundIsLoggedAndStillThrottled) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlaySound("nope");
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Failed Load_Music from Sound/nope"));
    sound.PlaySound("nope");
    // The failed attempt counts for the throttle too, so a missing clip asked for repeatedly does
    // not fill the log on every call.
    EXPECT_EQ(m_log.Count("Failed Load_Music from Sound/nope"), 1);
    EXPECT_TRUE(engine::GetAudio().Events().empty());
}

TEST_F(SoundMgrTest, PlayMusicLoopsAndReplacesWhatPlayed) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlayMusic("bgm");
    ASSERT_NE(LastPlay(), nullptr);
    EXPECT_EQ(LastPlay()->clip, "bgm");
    EXPECT_TRUE(LastPlay()->loop);
    EXPECT_NEAR(sound.GetMusicLength(), 4.0f, 0.01f);
    // Ten seconds is well past the four-second clip, so only looping can keep the source playing.
    Advance(10);
    EXPECT_TRUE(sound.bgSource->IsPlaying());

    sound.PlayMusic("up");
    const auto& events = engine::GetAudio().Events();
    ASSERT_GE(events.size(), 2u);
    // The entry just before the new play is a stop: the old music is ended before the next clip
    // starts.
    EXPECT_EQ(events[events.size() - 2].kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(LastPlay()->clip, "up");
    sound.PlayMusic("missing");  // keeps the current music
    EXPECT_TRUE(m_log.Contains("Failed Load_Music from Sound/missing"));
    EXPECT_EQ(sound.bgSource->Clip()->name, "up");
}

TEST_F(SoundMgrTest, TheSwitchPersistsAndTheSettingsVolumesApply) {
    SoundMgr& sound = SoundMgr::Instance();
    sound.Init();
    sound.PlayMusic("bgm");
    sound.SetIsMusicOn(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(LocalSave::GetInt("Music_State", -1), 0);
    EXPECT_EQ(sound.bgSource->Volume(), 1.0f);  // writing the switch leaves volumes alone
    // The flag is a mute: false applies the given volume, true forces 0. The stored switch is off
    // at this point and the volume still becomes 0.5, so the setter does not consult it.
    sound.SetMusicVol(0.5f, false);
    EXPECT_EQ(sound.bgSource->Volume(), 0.5f);
    // The music is playing, so the change also reaches the device as an event of its own.
    EXPECT_EQ(engine::GetAudio().Events().back().kind, AudioEvent::Kind::Volume);
    EXPECT_EQ(engine::GetAudio().Events().back().volume, 0.5f);
    sound.SetMusicVol(0.5f, true);
    sound.SetSoundVo(0.8f, true);
    EXPECT_EQ(sound.bgSource->Volume(), 0.0f);
    EXPECT_EQ(sound.soundSource->Volume(), 0.0f);
    sound.SetSoundVo(0.8f, false);
    EXPECT_EQ(sound.soundSource->Volume(), 0.8f);
}

TEST_F(SoundMgrTest, VibrationOffNeverReachesTheHaptics) {
    LocalSave::SetBool("Virate_State", false);
    VibrateMgr& vibrate = VibrateMgr::Instance();
    vibrate.Init();
    // Init() starts the haptics service even with vibration off; the switch is checked when a
    // pattern is played.
    EXPECT_TRUE(engine::GetHaptics().Initialised());
    vibrate.PlayVibrate(engine::HapticPattern::LightImpact);
    EXPECT_TRUE(engine::GetHaptics().Played().empty());

    // The new state is saved and takes effect at once, with no second Init(). The pattern refused
    // earlier is not made up for: only the two later ones are recorded.
    vibrate.SetIsVirateOn(true);
    EXPECT_EQ(LocalSave::GetInt("Virate_State", -1), 1);
    vibrate.PlayVibrate(engine::HapticPattern::Success);
    vibrate.PlayVibrate(engine::HapticPattern::HeavyImpact);
    EXPECT_EQ(engine::GetHaptics().Played(),
              (std::deque<engine::HapticPattern>{engine::HapticPattern::Success,
                                                 engine::HapticPattern::HeavyImpact}));
    vibrate.Clear();
    EXPECT_FALSE(engine::GetHaptics().Initialised());
}

TEST_F(SoundMgrTest, SettingsSwitchesDefaultOnAndPersist) {
    SettingsMgr& settings = SettingsMgr::Instance();
    // Nothing has been stored yet, so these reads show the defaults. The flags live under the keys
    // OpenMusic and OpenVirate, apart from the Music_State and Virate_State keys used in the tests
    // above.
    EXPECT_TRUE(settings.OpenMusic());
    EXPECT_TRUE(settings.OpenVirate());
    settings.SetOpenMusic(false);
    settings.SetOpenVirate(false);
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", -1), 0);
    EXPECT_EQ(LocalSave::GetInt("OpenVirate", -1), 0);
    EXPECT_FALSE(settings.OpenMusic());
    settings.SetOpenMusic(true);
    EXPECT_TRUE(settings.OpenMusic());
}

}  // namespace
