// The settings window's switches, the rating prompt's rules and answers, and the test panel's
// shortcuts, on the real sound and vibration managers, store and economy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "MainScreenFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/core/VibrateMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/ui/RateMgr.h"
#include "game/ui/RatingWindow.h"
#include "game/ui/SettingGM.h"
#include "game/ui/SettingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

// Clicks the real switches, rating buttons and test panel shortcuts, then compares the managers'
// state and the window's text and sprites with what LocalSave holds. The settings and panel
// fixtures open their window through WindowMgr and reach it through its singleton. The rating
// tests move the clock by hand: RateMgr::Init takes in the stored values and the current time, and
// ShowRate decides from them whether the window opens. Saved values must therefore be in place
// before Init. A second Init, or InitManagers, plays the part of the next start of the game, with
// the store carrying state across.
class SettingWindowTest : public MainScreenFixture {
  protected:
    // Runs a little longer than the opening animation, so the tests click a window that has
    // settled. The null check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    SettingWindow& Open() {
        WindowMgr::Instance().OpenWindow<SettingWindow>();
        SettingWindow* window = SettingWindow::Instance();
        EXPECT_NE(window, nullptr);
        Run(SettingWindow::ANIMATION_TIME + 0.1);
        return *window;
    }
    // Takes the window the test already holds, since the same object is closed and opened again
    // and the caller's reference stays in use. Each half runs past its animation before the next
    // step. A failed ASSERT here leaves only this helper, not the test that called it.
    static void Reopen(SettingWindow& window) {
        WindowMgr::Instance().CloseWindow<SettingWindow>();
        Run(SettingWindow::ANIMATION_TIME + 0.1);
        WindowMgr::Instance().OpenWindow<SettingWindow>();
        Run(SettingWindow::ANIMATION_TIME + 0.1);
        ASSERT_TRUE(window.hasOpen);
    }
};

TEST_F(SettingWindowTest, SoundSwitchSilencesMusicAndEffectsTogether) {
    SettingWindow& window = Open();
    ASSERT_NE(window.txtMusic, nullptr);
    ASSERT_NE(window.imgMusic, nullptr);
    // Nothing has been stored by the test yet, so this is the default state: sound on.
    EXPECT_EQ(window.txtMusic->GetText(), "On");
    EXPECT_EQ(window.imgMusic->SpriteName(), SettingWindow::MUSIC_ON);

    ClickNode(window.btnMusicSwitch->GetNode());
    SoundMgr& sound = SoundMgr::Instance();
    EXPECT_FALSE(sound.IsMusicOn());
    EXPECT_TRUE(LocalSave::HasKey("Music_State"));
    // The fallback is the opposite of the expected value, so false can only come from the store.
    // The later checks after switching back on pass false for the same reason.
    EXPECT_FALSE(LocalSave::GetBool("Music_State", true));
    EXPECT_EQ(sound.bgSource->Volume(), 0.0f);
    EXPECT_EQ(sound.soundSource->Volume(), 0.0f);
    EXPECT_EQ(window.txtMusic->GetText(), "Off");
    EXPECT_EQ(window.imgMusic->SpriteName(), SettingWindow::MUSIC_OFF);

    // The reopened window has to show the manager's state again, and opening it must not bring the
    // volume back.
    Reopen(window);
    EXPECT_EQ(window.txtMusic->GetText(), "Off");
    EXPECT_EQ(sound.bgSource->Volume(), 0.0f);

    ClickNode(window.btnMusicSwitch->GetNode());
    EXPECT_TRUE(LocalSave::GetBool("Music_State", false));
    EXPECT_EQ(sound.bgSource->Volume(), 1.0f);
    EXPECT_EQ(sound.soundSource->Volume(), 1.0f);
    EXPECT_EQ(window.txtMusic->GetText(), "On");
}

TEST_F(SettingWindowTest, VibrationSwitchStoresItsStateAndShowsIt) {
    SettingWindow& window = Open();
    ASSERT_NE(window.txtVirate, nullptr);
    EXPECT_EQ(window.txtVirate->GetText(), "On");
    ClickNode(window.btnVirateSwitch->GetNode());
    EXPECT_FALSE(VibrateMgr::Instance().IsVirateOn());
    EXPECT_TRUE(LocalSave::HasKey("Virate_State"));
    EXPECT_FALSE(LocalSave::GetBool("Virate_State", true));
    EXPECT_EQ(window.txtVirate->GetText(), "Off");
    // The label, the sprite and the stored value all have to change with one click, as they are
    // separate outputs of the switch.
    EXPECT_EQ(window.imgVirate->SpriteName(), SettingWindow::VIRATE_OFF);
    // The sound is untouched.
    EXPECT_TRUE(SoundMgr::Instance().IsMusicOn());

    Reopen(window);
    EXPECT_EQ(window.txtVirate->GetText(), "Off");
    ClickNode(window.btnVirateSwitch->GetNode());
    EXPECT_TRUE(LocalSave::GetBool("Virate_State", false));
    EXPECT_EQ(window.imgVirate->SpriteName(), SettingWindow::VIRATE_ON);
}

TEST_F(SettingWindowTest, SwitchSpritesShipWithTheGame) {
    // Loads each name from the UI sprites into a bare Image that belongs to no window. A width
    // above zero shows that the sprite was found, which comparing names in the tests above cannot
    // show.
    for (std::string_view name : {SettingWindow::MUSIC_ON, SettingWindow::MUSIC_OFF, SettingWindow::VIRATE_ON,
                                  SettingWindow::VIRATE_OFF}) {
        engine::Image probe;
        probe.SetSprite("UI", name);
        EXPECT_GT(probe.SpriteSize().x, 0) << name;
    }
}

// --- rating --------------------------------------------------------------------------------------

class RateMgrTest : public MainScreenFixture {
  protected:
    // The clock's starting second in the fixture, so times written as kNow plus an offset agree
    // with what RateMgr reads until SetNowSeconds moves the clock.
    static constexpr std::int64_t kNow = kStartSeconds;

    static bool RatingOpen() { return WindowMgr::Instance().IsOpen("RatingWindow"); }
};

// One row of the prompt's rules. Times are given as ages before kNow, and the loop turns them into
// absolute seconds. A lastAgo of kNow therefore gives a last prompt time of 0, which means there
// has been none.
struct RateCase {
    const char* name;
    int count;
    int grade;
    std::int64_t firstAgo;  // seconds since the very first start
    std::int64_t runFor;    // seconds since this run started
    std::int64_t lastAgo;   // seconds since the last prompt
    bool rated;
    bool asks;
};

TEST_F(RateMgrTest, RulesOfThePrompt) {
    // Rows sit on both sides of each limit. The grade needed rises with the prompts already shown:
    // 5, then 12, then 24, and after three prompts even grade 400 is refused. A run of 120 seconds
    // is enough and 100 is not. Later prompts wait 8 hours, so 28800 seconds pass and 28799 do
    // not.
    const RateCase cases[] = {
        {"first prompt at grade 5", 0, 5, 1000, 150, kNow, false, true},
        {"first prompt below grade 5", 0, 4, 1000, 150, kNow, false, false},
        {"too early in the run", 0, 5, 1000, 100, kNow, false, false},
        {"run just long enough", 0, 5, 1000, 120, kNow, false, true},
        {"too soon after the very first start", 0, 5, 299, 150, kNow, false, false},
        {"after agreeing", 0, 30, 100000, 1000, kNow, true, false},
        {"second prompt after 8 hours", 1, 12, 100000, 1000, 28800, false, true},
        {"second prompt one second short", 1, 12, 100000, 1000, 28799, false, false},
        {"second prompt below grade 12", 1, 11, 100000, 1000, 40000, false, false},
        {"third prompt", 2, 24, 200000, 1000, 30000, false, true},
        {"third prompt below grade 24", 2, 23, 200000, 1000, 30000, false, false},
        {"no fourth prompt", 3, 400, 900000, 1000, 900000, false, false},
    };
    RateMgr& rate = RateMgr::Instance();
    // Writes the fields directly, without Init or the store, so only the decision itself is
    // tested. All five are set for every row, so nothing carries over from the row before.
    for (const RateCase& c : cases) {
        rate.m_rateCount = c.count;
        rate.m_firstTime = kNow - c.firstAgo;
        rate.m_openTime = kNow - c.runFor;
        rate.m_lastRateTime = kNow - c.lastAgo;
        rate.hasRated = c.rated;
        EXPECT_EQ(rate.CanShowRate(c.grade, kNow), c.asks) << c.name;
    }
}

TEST_F(RateMgrTest, LevelUpBonusAtGradeFiveOpensThePromptOnceTheRunIsTwoMinutesOld) {
    // Times are stored as decimal strings. This one puts the first start an hour back, so only the
    // age of the run can hold the prompt up.
    LocalSave::SetString(RateMgr::FIRST_TIME_KEY, std::to_string(kNow - 3600));
    RateMgr& rate = RateMgr::Instance();
    rate.Init();
    EXPECT_EQ(rate.FirstTime(), kNow - 3600);
    EXPECT_EQ(rate.OpenTime(), kNow);
    EXPECT_EQ(LocalSave::GetString(RateMgr::OPEN_TIME_KEY, ""), std::to_string(kNow));

    // At 100 seconds the run is under the 120 second limit. A refusal must leave no trace: a
    // raised count or a stored time would make the next call count as a second prompt.
    SetNowSeconds(kNow + 100);
    rate.ShowRate(5);
    EXPECT_FALSE(RatingOpen());
    EXPECT_FALSE(LocalSave::HasKey(RateMgr::RATE_COUNT_KEY));
    EXPECT_FALSE(LocalSave::HasKey(RateMgr::LAST_RATE_TIME_KEY));

    // At 150 seconds the same call passes, and the count and the time of the prompt are saved as
    // it opens.
    SetNowSeconds(kNow + 150);
    rate.ShowRate(5);
    EXPECT_TRUE(RatingOpen());
    EXPECT_EQ(LocalSave::GetInt(RateMgr::RATE_COUNT_KEY, -1), 1);
    EXPECT_EQ(LocalSave::GetString(RateMgr::LAST_RATE_TIME_KEY, ""), std::to_string(kNow + 150));

    // The next run reads the state back; the first start stays where it was.
    SetNowSeconds(kNow + 5000);
    // Only the open time moves to the new start. The count of 1 and the last prompt at kNow + 150
    // come back from the store.
    rate.Init();
    EXPECT_EQ(rate.FirstTime(), kNow - 3600);
    EXPECT_EQ(rate.RateCount(), 1);
    EXPECT_EQ(rate.LastRateTime(), kNow + 150);
    EXPECT_EQ(rate.OpenTime(), kNow + 5000);
}

TEST_F(RateMgrTest, FirstStartIsRecordedOnceAndDamagedTimesFallBack) {
    RateMgr& rate = RateMgr::Instance();
    // With an empty store Init writes the current time as the first start, while the last prompt
    // and the count begin at 0.
    rate.Init();
    EXPECT_EQ(LocalSave::GetString(RateMgr::FIRST_TIME_KEY, ""), std::to_string(kNow));
    EXPECT_EQ(rate.LastRateTime(), 0);
    EXPECT_EQ(rate.RateCount(), 0);
    EXPECT_FALSE(rate.hasRated);

    // Text that is not a number falls back to 0 with a warning naming the key. The clock is 10
    // seconds on, so a first start still equal to kNow shows that it was read back and not
    // recorded again.
    LocalSave::SetString(RateMgr::LAST_RATE_TIME_KEY, "yesterday");
    SetNowSeconds(kNow + 10);
    rate.Init();
    EXPECT_EQ(rate.FirstTime(), kNow);
    EXPECT_EQ(rate.LastRateTime(), 0);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Warning, "LastRateTimeKey"));
}

TEST_F(RateMgrTest, AgreeingEndsPromptingAndStoresTheRating) {
    RateMgr& rate = RateMgr::Instance();
    rate.Init();
    // Init took kNow as both the first start and the start of this run, so 600 seconds later both
    // waits are over and grade 5 is enough.
    SetNowSeconds(kNow + 600);
    rate.ShowRate(5);
    ASSERT_TRUE(RatingOpen());
    RatingWindow& window = *RatingWindow::Instance();
    Run(RatingWindow::ANIMATION_TIME + 0.1);
    ASSERT_NE(window.btnYes, nullptr);
    ClickNode(window.btnYes->GetNode());
    EXPECT_FALSE(RatingOpen());
    EXPECT_TRUE(LocalSave::GetBool(RateMgr::HAS_RATING_KEY, false));
    EXPECT_EQ(engine::GetAudio().PlayCount("Click"), 1);

    // Not asked again, in this run or the next.
    SetNowSeconds(kNow + 100000);
    // Grade 40, 99400 seconds after the last prompt, would satisfy the rules for a second prompt
    // (grade 12, 28800 seconds). Only the given rating holds it back.
    rate.ShowRate(40);
    EXPECT_FALSE(RatingOpen());
    // Init reads hasRated from the store, so the refusal below no longer rests on the flag set by
    // the click.
    rate.Init();
    EXPECT_TRUE(rate.hasRated);
    SetNowSeconds(kNow + 200000);
    rate.ShowRate(40);
    EXPECT_FALSE(RatingOpen());
}

TEST_F(RateMgrTest, DecliningClosesWithoutRating) {
    RateMgr& rate = RateMgr::Instance();
    rate.Init();
    SetNowSeconds(kNow + 600);
    // The first round answers with btnNo, the second with btnClose.
    for (int answer = 0; answer < 2; ++answer) {
        // The clock stands still between the rounds, so a count of 1 would make the second
        // ShowRate wait 8 hours. Setting it back to 0 has both rounds judged as first prompts.
        rate.m_rateCount = 0;
        rate.ShowRate(5);
        ASSERT_TRUE(RatingOpen());
        RatingWindow& window = *RatingWindow::Instance();
        Run(RatingWindow::ANIMATION_TIME + 0.1);
        engine::Button* button = answer == 0 ? window.btnNo : window.btnClose;
        ASSERT_NE(button, nullptr);
        ClickNode(button->GetNode());
        EXPECT_FALSE(RatingOpen());
    }
    // The key must be absent, not stored as false: declining writes nothing about a rating.
    EXPECT_FALSE(LocalSave::HasKey(RateMgr::HAS_RATING_KEY));
    EXPECT_EQ(engine::GetAudio().PlayCount("Click"), 2);
}

// --- test panel ----------------------------------------------------------------------------------

class SettingGMTest : public MainScreenFixture {
  protected:
    SettingGM& Open() {
        WindowMgr::Instance().OpenWindow<SettingGM>();
        SettingGM* panel = SettingGM::Instance();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // The path is looked up from the panel's own node, so names such as btnClose need their parent
    // in front.
    void Press(SettingGM& panel, std::string_view path) {
        engine::Node* node = panel.GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        ClickNode(*node);
    }
    // A BigNumber is a number with a count of thousands steps, so its value is Number times 1000
    // to the power of Units: 1 with 2 units is 1e6.
    static double Gold(int city) {
        const BigNumber& gold = CurrencyMgr::Instance().GetGold(city);
        return gold.Number() * std::pow(1000.0, gold.Units());
    }
};

TEST_F(SettingGMTest, MoneyAndGradeShortcutsWorkOnTheCurrentCity) {
    MapMgr::Instance().SetCurrentMapId(1);
    // The test sends MapChange itself after setting the map, so listeners learn of city 1 before
    // the panel opens.
    Send::SendMsg(SendType::MapChange, Payload{1});
    SettingGM& panel = Open();

    Press(panel, "btnAddLittleCoin");
    EXPECT_DOUBLE_EQ(Gold(1), 1e6);
    Press(panel, "btnAddMoreCoins");
    // The second shortcut adds ten million to the first one's million. City 0 stays at zero, which
    // shows that the money goes to the current city only.
    EXPECT_DOUBLE_EQ(Gold(1), 11e6);
    EXPECT_DOUBLE_EQ(Gold(0), 0);
    Press(panel, "btnCoinDelete");
    EXPECT_DOUBLE_EQ(Gold(1), 0);

    const int grade = GradeMgr::Instance().GetGradeById(1);
    Press(panel, "btnAddLittleLevel");
    EXPECT_EQ(GradeMgr::Instance().GetGradeById(1), grade + 1);
    Press(panel, "btnAddMoreLevels");
    // The two shortcuts add up: 1 grade, then 20 more, makes 21 above the start.
    EXPECT_EQ(GradeMgr::Instance().GetGradeById(1), grade + 21);
    EXPECT_EQ(GradeMgr::Instance().GetGradeById(0), 1);

    Press(panel, "BgTitle/btnClose");
    EXPECT_FALSE(WindowMgr::Instance().IsOpen("SettingGM"));
}

TEST_F(SettingGMTest, MaxEverythingRaisesGradeRecordsAndItems) {
    // The second start, 450, is there for the max below: the shortcut raises a lower grade to
    // ALL_LEVELS but must not pull a higher one down.
    for (int startGrade : {3, 450}) {
        GradeMgr& grades = GradeMgr::Instance();
        // AddCueGrade takes a difference, so the current grade is subtracted first. In the second
        // round that is the grade the first round left behind.
        grades.AddCueGrade(startGrade - grades.GetCueGrade());
        ASSERT_EQ(grades.GetCueGrade(), startGrade);
        SettingGM& panel = Open();
        Press(panel, "btnAddAllLevels");
        EXPECT_EQ(grades.GetCueGrade(), std::max(startGrade, SettingGM::ALL_LEVELS));

        const Datas records = DataMgr::Instance().GetDatasFromScene(0);
        // The casts give the braced list a single element type, which a range-based for needs when
        // the pointers are of different classes.
        for (BaseData* record :
             {static_cast<BaseData*>(records.arrestData), static_cast<BaseData*>(records.effectData),
              static_cast<BaseData*>(records.workData)}) {
            EXPECT_EQ(record->Level(), record->GetMaxLevel()) << record->des();
        }
        const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(0);
        for (OrnamentData* item :
             {static_cast<OrnamentData*>(items.lightData),
              static_cast<OrnamentData*>(items.policeStationData),
              static_cast<OrnamentData*>(items.policeData), static_cast<OrnamentData*>(items.policCarData)}) {
            EXPECT_EQ(item->Level(), item->GetMaxLevel()) << item->name();
        }
        // Other cities are untouched.
        EXPECT_EQ(DataMgr::Instance().GetDatasFromScene(1).arrestData->Level(), 1);
        // The panel is closed so that the next round opens it afresh.
        WindowMgr::Instance().CloseWindow<SettingGM>();
    }
}

TEST_F(SettingGMTest, DeleteSaveEmptiesTheStoreButKeepsTheRunningGame) {
    CurrencyMgr::Instance().AddGold(BigNumber(500.0), 0);
    GradeMgr::Instance().AddCueGrade(2);
    MapMgr::Instance().SetCurrentMapId(0);
    SoundMgr::Instance().SetIsMusicOn(false);
    // Makes sure that the keys exist first, as their absence after the button would otherwise
    // prove nothing.
    ASSERT_TRUE(LocalSave::HasKey(MapMgr::MAP_INDEX));
    ASSERT_TRUE(LocalSave::HasKey("Music_State"));
    SettingGM& panel = Open();
    Press(panel, "btnDataDelete");
    EXPECT_FALSE(LocalSave::HasKey(MapMgr::MAP_INDEX));
    EXPECT_FALSE(LocalSave::HasKey("Music_State"));
    // The managers keep their values in memory, so emptying the store leaves the 500 gold and the
    // grade of 3 (1 at the start plus 2) in place.
    EXPECT_DOUBLE_EQ(Gold(0), 500);
    EXPECT_EQ(GradeMgr::Instance().GetCueGrade(), 3);
    // The next start begins afresh.
    InitManagers();
    // The managers have now been set up again from the empty store, so gold is back at 0 and the
    // grade at 1.
    EXPECT_DOUBLE_EQ(Gold(0), 0);
    EXPECT_EQ(GradeMgr::Instance().GetCueGrade(), 1);
}

}  // namespace
