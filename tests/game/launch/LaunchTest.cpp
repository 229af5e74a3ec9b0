// Start-up as the shipped scene runs it: Launch brings its runner and sound manager, the loading
// state opens, the tables load completely before the first manager's Init, the managers follow in
// order, the main state opens and the music starts. Also the state switch and the scene switcher.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "engine/anim/AnimComponents.h"
#include "engine/camera/Camera.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "game/core/CoDelegator.h"
#include "game/core/EngineExt.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/launch/Boot.h"
#include "game/launch/GameStateMgr.h"
#include "game/launch/Launch.h"
#include "game/launch/LoadSceneMgr.h"
#include "game/launch/ShopMgr.h"
#include "game/launch/SignMgr.h"
#include "game/launch/TaskMgr.h"
#include "game/sim/PoliceMgr.h"
#include "game/sim/SceneMgr.h"

namespace {

// Brings the game up inside the test process, drives it frame by frame and judges it mainly by the
// log: the position of a line serves as its time, so order is checked by comparing indexes and
// repetition by counting. Most start-up tests instantiate the Main scene, run frames until the
// loading has worked through, then ask the managers' singletons for the result. Those singletons
// and the engine's services outlive a single test, so state is put back by hand. Tests with a
// second phase clear the log first, so that their counts cover that phase alone.
class LaunchTest : public CoreFixture {
  protected:
    void SetUp() override {
        CoreFixture::SetUp();
        RegisterGameComponents();
        // The state manager is a singleton, so a Main left by an earlier test would still be
        // current here, and switching to the current state logs an error. Both fields go back to
        // None.
        GameStateMgr::Instance().curState = GameState::None;
        GameStateMgr::Instance().preState = GameState::None;
    }

    // Index of the first log line containing text; fails the test when absent.
    int At(std::string_view text) {
        const int index = m_log.IndexOf(text);
        // A plain expectation, because a fatal gtest assertion needs a function returning void.
        // The negative index is handed back and the test runs on, so an order check after it can
        // fail as well.
        EXPECT_GE(index, 0) << "no log line with: " << text;
        return index;
    }
};

TEST_F(LaunchTest, StartUpRunsInItsFixedOrder) {
    ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
    // Start-up is spread over frames: InstantiateScene only sets it going, and ten frames are
    // enough to reach the main state.
    Frames(10);
    const int awake = At("Launch Awake");
    const int loading = At("OpenWindow LoadingWindow");
    const int tablesStart = At("RefDataMgr Init Start!!!");
    const int tablesEnd = At("RefDataMgr Init End!!!");
    const int firstInit = At("InitLogic 1 TimeMgr.Init");
    const int pool = At("InitLogic 2 ObjectPool.Init");
    // Every numbered step runs, once, in its place.
    int previous = firstInit;
    // Each name completes a log line, for example "InitLogic 3 CurrencyMgr.Init". Every index must
    // lie beyond the one before it, starting from step 1.
    for (const char* step : {"3 CurrencyMgr", "8 BattleMgr", "9 ScoreMgr", "10 ShopMgr", "11 TaskMgr",
                             "12 SignMgr", "13 SettingsMgr", "21 OfflineMgr"}) {
        const int at = At(std::string("InitLogic ") + step + ".Init");
        EXPECT_GT(at, previous) << step;
        previous = at;
    }
    // The loop names only some of the steps. The total covers the others, since a skipped or
    // repeated one would change 25.
    EXPECT_EQ(m_log.Count("InitLogic "), 25);
    const int sound = At("InitLogic 22 SoundMgr.Init");
    const int vibrate = At("InitLogic 23 VibrateMgr.Init");
    const int main = At("OpenWindow MainWindow");
    EXPECT_LT(awake, loading);
    EXPECT_LT(loading, tablesStart);
    EXPECT_LT(tablesStart, tablesEnd);
    EXPECT_LT(tablesEnd, firstInit);
    EXPECT_LT(firstInit, pool);
    EXPECT_LT(pool, sound);
    EXPECT_LT(sound, vibrate);
    EXPECT_LT(vibrate, main);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // The previous state shows the path taken, through Loading into Main, and not straight to
    // Main.
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
    for (const engine::LogLine& line : m_log.Lines()) {
        // Start-up itself logs no error (scene content of later features may, on its own channel).
        EXPECT_FALSE(line.level == engine::LogLevel::Error && line.channel == "game") << line.text;
    }
    EXPECT_EQ(engine::GetAudio().PlayCount("bgm"), 1);
    // Nothing is still running on the runner, so start-up has really ended and is not waiting
    // somewhere.
    EXPECT_EQ(engine::Runner().Counts().running, 0);
    // The template managers read the shipped shop, task and sign tables.
    EXPECT_EQ(ShopMgr::Instance().Items().size(), RefShop::cacheMap.size());
    EXPECT_EQ(TaskMgr::Instance().Tasks().size(), RefTask::cacheMap.size());
    EXPECT_EQ(SignMgr::Instance().Days().size(), RefSign::cacheMap.size());
    // The sizes above are compared with the loaded tables, so adding a row to the data breaks
    // nothing. This line keeps 0 == 0 from passing when no table was read.
    EXPECT_FALSE(RefShop::cacheMap.empty() || RefTask::cacheMap.empty() || RefSign::cacheMap.empty());
}

TEST_F(LaunchTest, TheLaunchNodeCarriesTheRunnerAndTheSoundAndIsKeptOnLoad) {
    ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
    engine::Scene& scene = engine::CurrentScene();
    engine::Node* launch = scene.Find("Launch");
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->Parent(), nullptr);  // a root node
    EXPECT_TRUE(launch->KeptOnLoad());
    // Comparing node addresses proves that the runner and the sound manager sit on this very node
    // and not on nodes of their own.
    EXPECT_EQ(&CoDelegator::Instance().GetNode(), launch);
    EXPECT_EQ(&SoundMgr::Instance().GetNode(), launch);
    EXPECT_EQ(Launch::Instance().mainBgMusic, "bgm");
    EXPECT_NE(scene.Find("Scene"), nullptr);
    EXPECT_NE(scene.Find("Main Camera"), nullptr);
    // The pool and the music node are looked up only after some frames, which give the start-up
    // steps time to run.
    Frames(5);
    EXPECT_NE(scene.Find("Pool"), nullptr);
    EXPECT_NE(launch->FindChild("musicBg"), nullptr);
    EXPECT_EQ(scene.Find("SoundMgr"), nullptr);  // no node of its own
    Frames(1);
    EXPECT_EQ(scene.Find("Main"), nullptr);  // the scene's container is gone
}

TEST_F(LaunchTest, WithoutBackgroundMusicStartUpPlaysNothing) {
    ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
    // Cleared after the scene exists but before the first frame. That is early enough, because the
    // name is read only when start-up gets to the music.
    Launch::Instance().mainBgMusic.clear();
    Frames(10);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // Stricter than a play count of 0 for one clip: the audio must have recorded no event at all.
    EXPECT_TRUE(engine::GetAudio().Events().empty());
}

TEST_F(LaunchTest, ASoundMgrElsewhereInTheSceneIsKeptAndTheLaunchNodeSurvives) {
    engine::Node* audio = engine::CurrentScene().CreateNode("Audio");
    // Placed before the scene is instantiated, so Launch finds a sound manager already living on
    // Audio and must not end up with a second one.
    SoundMgr* placed = audio->AddComponent<SoundMgr>();
    ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
    engine::Node* launch = engine::CurrentScene().Find("Launch");
    ASSERT_NE(launch, nullptr);
    // A second Launch takes itself out of the scene, as the scene switcher test shows. A second
    // SoundMgr must not do the same to the node that carries the runner.
    EXPECT_FALSE(launch->IsDestroyed());
    EXPECT_EQ(launch->GetComponent<SoundMgr>(), nullptr);
    EXPECT_EQ(&SoundMgr::Instance(), placed);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Warning, "Launch: SoundMgr already lives on Audio"));
    Frames(10);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // The music still starts, once, through the manager on Audio.
    EXPECT_EQ(engine::GetAudio().PlayCount("bgm"), 1);
}

TEST_F(LaunchTest, BootGameAppliesGmAndTheSeed) {
    GameBootOptions options;
    options.headless = true;
    options.gm = true;
    options.seed = 4242;
    ASSERT_TRUE(BootGame(options));
    EXPECT_TRUE(Launch::Instance().GM);
    EXPECT_EQ(Mavo::CSExt::Seed(), 4242u);
    EXPECT_TRUE(engine::GetAudio().IsSilent());
    options.scene = "NoSuchScene";
    // The first boot filled the scene. It is emptied so that the second one, with a name that does
    // not exist, starts from nothing.
    engine::CurrentScene().Clear();
    EXPECT_FALSE(BootGame(options));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "no scene scenes/NoSuchScene"));
    // Needed although the last boot failed, because the first one succeeded and has to be shut
    // down.
    ShutdownGame();
}

TEST_F(LaunchTest, SwitchingToTheCurrentStateIsAnErrorButStillReopens) {
    GameStateMgr& states = GameStateMgr::Instance();
    states.SwitchState(GameState::Main);
    // The first switch, from None, is only preparation. With its lines gone, the counts below
    // belong to the repeated switch.
    m_log.Clear();
    states.SwitchState(GameState::Main);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));
    // Groups 0 to 4 must each be closed exactly once. The space after the number keeps group 1
    // from matching a longer number such as 10.
    for (int group = 0; group < 5; ++group)
        EXPECT_EQ(m_log.Count("CloseGroupWindow " + std::to_string(group) + " "), 1) << group;
    EXPECT_EQ(m_log.Count("CloseGroupWindow 5"), 0);
    EXPECT_GT(At("OpenWindow MainWindow"), At("CloseGroupWindow 4"));
    // The repeated switch is carried out in full, so the old current state, Main, moves into
    // preState and replaces None.
    EXPECT_EQ(states.preState, GameState::Main);
}

TEST_F(LaunchTest, EachStateOpensItsWindowAndAnUndefinedOneIsLogged) {
    GameStateMgr& states = GameStateMgr::Instance();
    struct Case {
        GameState state;
        const char* window;
    };
    // The log is cleared at the top of each pass, so afterwards it holds only the last case.
    // Battle has to stay last, because the checks after the loop read its lines.
    for (const Case& c : {Case{GameState::Loading, "OpenWindow LoadingWindow"},
                          Case{GameState::Main, "OpenWindow MainWindow"},
                          Case{GameState::GameOver, "OpenWindow GameOverWindow"},
                          Case{GameState::Battle, "OpenWindow BattleWindow"}}) {
        m_log.Clear();
        states.SwitchState(c.state);
        EXPECT_EQ(m_log.Count("OpenWindow"), 1) << c.window;
        EXPECT_TRUE(m_log.Contains(c.window));
    }
    // The battle state's start reaches the player manager.
    EXPECT_LT(m_log.IndexOf("BattleMgr StartBattle"), m_log.IndexOf("PlayerMgr StartBattle"));
    // A missing line gives a negative index, which would satisfy the order check above. This check
    // closes that gap.
    EXPECT_GE(m_log.IndexOf("BattleMgr StartBattle"), 0);
    EXPECT_FALSE(m_log.Contains(engine::LogLevel::Warning, "StartBattle"));
    m_log.Clear();
    states.SwitchState(GameState::None);
    EXPECT_EQ(m_log.Count("OpenWindow"), 0);
    // A value outside the named states must end in an error line that carries its number.
    states.SwitchState(static_cast<GameState>(9));
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Error, "Undefined:9"));
    // Two switches since the log was cleared, None and 9, times five groups. The windows are
    // closed even when the new state opens none.
    EXPECT_EQ(m_log.Count("CloseGroupWindow"), 10);
}

// The callback is a plain function passed as a template argument and cannot capture, so its values
// are collected here. The test empties the list before it registers.
std::vector<float> g_progress;
void OnProgress(const Payload& objs) {
    g_progress.push_back(objs.Get<float>(0));
}

TEST_F(LaunchTest, TheSceneSwitcherKeepsTheLaunchNodeAndReportsProgress) {
    ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
    Frames(10);
    engine::Node* launch = engine::CurrentScene().Find("Launch");
    engine::Node* oldScene = engine::CurrentScene().Find("Scene");
    g_progress.clear();
    Send::RegisterMsg(SendType::LoadingProgress, BroadcastCallBack::Of<&OnProgress>());
    m_log.Clear();
    // The last argument selects the synchronous load, so false spreads the work over frames. The
    // loading state is entered at once, before any frame runs.
    LoadSceneMgr::Instance().LoadScene("Main", GameState::Main, false);
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    Frames(5);
    // Removed before the second load further down, so the values compared next come from the first
    // load alone.
    Send::UnregisterMsg(SendType::LoadingProgress, BroadcastCallBack::Of<&OnProgress>());
    // Both values are exact in binary floating point, so comparing the floats for equality is
    // sound.
    EXPECT_EQ(g_progress, (std::vector<float>{0.0f, 0.5f}));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    // The kept launch node wins over the new scene's Launch, which removes itself.
    EXPECT_EQ(engine::CurrentScene().Find("Launch"), launch);
    EXPECT_TRUE(m_log.Contains("has instance destory Launch"));
    engine::Node* newScene = engine::CurrentScene().Find("Scene");
    EXPECT_NE(newScene, nullptr);
    // oldScene is used only as an address. The node it pointed to went with the old scene and must
    // not be dereferenced here.
    EXPECT_NE(newScene, oldScene);

    m_log.Clear();
    LoadSceneMgr::Instance().LoadScene("NoSuchScene", GameState::Main, true);
    EXPECT_TRUE(m_log.Contains(engine::LogLevel::Warning, "Load_Scene : NoSuchScene"));
    // A load that finds no scene stops in the loading state; the Main asked for is not reached.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Loading);
    EXPECT_EQ(engine::CurrentScene().Find("Scene"), newScene);  // the loaded scene stays
}

// Loads a scene from inside a frame's Update, as a game button would.
class LoadSceneFromUpdate : public engine::Component {
  public:
    void Update() override {
        if (m_done) return;
        // Set before the call, so that a further Update on this component cannot ask for the scene
        // a second time.
        m_done = true;
        LoadSceneMgr::Instance().LoadScene("Main", GameState::Main, true);
    }

  private:
    bool m_done = false;
};

TEST_F(LaunchTest, AReloadBringsTheGameUpAgainOverTheNewSceneFromTheSave) {
    for (const bool fromUpdate : {true, false}) {
        SCOPED_TRACE(fromUpdate ? "synchronous, from an Update" : "asynchronous");
        // The second pass must not inherit the first one's world. SetUp runs once per test, not
        // once per pass, which is also why curState is put back to None further down.
        Reset();
        // The world moves: navigation, animation, picking and tweens.
        engine::RegisterCameraComponents();
        engine::RegisterPickComponents();
        engine::RegisterAnimComponents();
        engine::RegisterNavComponents();
        engine::RegisterRenderComponents();
        // Stages add up. Without clearing them the second pass would have two tween stages and
        // move every tween twice per frame.
        engine::GetApp().ClearStages();
        engine::GetApp().AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
        engine::Tweens().Clear();
        GameStateMgr::Instance().curState = GameState::None;
        ASSERT_TRUE(EngineExt::InstantiateScene("Main"));
        Frames(10);
        Advance(120);
        const std::string goldBefore = CurrencyMgr::Instance().GetGold(0).ToString();
        ASSERT_NE(goldBefore, BigNumber().ToString());  // the officers brought money in
        engine::Node* launch = engine::CurrentScene().Find("Launch");
        m_log.Clear();
        if (fromUpdate) {
            // The load happens inside the next frame's Update, so the old scene is replaced while
            // the engine is still updating its components.
            engine::CurrentScene().CreateNode("Button")->AddComponent<LoadSceneFromUpdate>();
        } else {
            LoadSceneMgr::Instance().LoadScene("Main", GameState::Main, false);
        }
        Frames(5);
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
        EXPECT_EQ(engine::CurrentScene().Find("Launch"), launch);
        EXPECT_TRUE(m_log.Contains("has instance destory Launch"));
        // Every step but the closing state switch runs again, once, after the old scene is gone.
        EXPECT_EQ(m_log.Count("Launch Relaunch"), 1);
        // One less than the 25 of a first start: step 25, the closing state switch, is left out,
        // and the scene switcher opens the main state itself.
        EXPECT_EQ(m_log.Count("InitLogic "), 24);
        EXPECT_EQ(m_log.Count("InitLogic 25"), 0);
        EXPECT_GT(At("OpenWindow MainWindow"), At("InitLogic 24 RateMgr.Init"));
        // The managers hold the new scene's nodes and money comes back from the save.
        engine::Node* scene = engine::CurrentScene().Find("Scene");
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsDestroyed());
        // A manager initialised too early would still point at the old scene's node.
        EXPECT_EQ(SceneMgr::Instance().sceneMgr, scene);
        ASSERT_NE(PoliceMgr::InstanceOrNull(), nullptr);
        EXPECT_FALSE(PoliceMgr::InstanceOrNull()->GetNode().IsDestroyed());
        EXPECT_EQ(CurrencyMgr::Instance().GetGold(0).ToString(), goldBefore);
        // And the game plays on: officers arrest, money rises, nothing fails.
        const BigNumber reloaded = CurrencyMgr::Instance().GetGold(0);
        // The text compared above says nothing about which amount is larger, so the rise is
        // measured on the numbers themselves.
        Advance(120);
        EXPECT_GT(CurrencyMgr::Instance().GetGold(0), reloaded) << goldBefore;
        for (const engine::LogLine& line : m_log.Lines()) {
            // This test registers no reward plug-in, so the bridge's calls fail on their own channel.
            if (line.channel == "bridge") continue;
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.channel << ": " << line.text;
        }
    }
    // Stages and tweens belong to the whole process and would otherwise run on in later tests.
    engine::GetApp().ClearStages();
    engine::Tweens().Clear();
}

}  // namespace
