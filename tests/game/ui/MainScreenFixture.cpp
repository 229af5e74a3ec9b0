/*
 * Sets up the main screen's world before each test and takes it apart afterwards. SetUp pins the
 * clock, hooks the reward service, starts the managers and only then begins recording messages.
 * From there, sent messages land in `events` and reward names in `triggers`, which the counting
 * helpers read. TearDown closes the window first, while the managers and the recorder are still in
 * place.
 */
#include "MainScreenFixture.h"

#include <string_view>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/time/Clock.h"
#include "engine/ui/UISystem.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/core/TimeMgr.h"
#include "game/core/VibrateMgr.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OfflineMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/economy/RewardServiceHook.h"
#include "game/ui/MainScreenWindows.h"
#include "game/ui/MainWindow.h"
#include "game/ui/RewardEntrance.h"
#include "game/ui/RewardEvents.h"
#include "game/window/WindowMgr.h"

// One list of types serves both registering and unregistering, so the two cannot drift apart. The
// callbacks hold `this`, so they must be gone before the fixture is.
template <bool Register>
void MainScreenFixture::Record() {
    const auto each = [this]<SendType... Ts>() {
        if constexpr (Register) {
            (Send::RegisterMsg(Ts, BroadcastCallBack::Of<&MainScreenFixture::On<Ts>>(this)), ...);
        } else {
            (Send::UnregisterMsg(Ts, BroadcastCallBack::Of<&MainScreenFixture::On<Ts>>(this)), ...);
        }
    };
    // The types cannot be deduced from arguments, hence the explicit operator() call. For a type
    // outside this list, Count gives 0 and Of an empty list.
    each.template operator()<SendType::TutorialStart, SendType::TutorialEnd, SendType::CheckOffline,
                             SendType::PointerDown, SendType::GoldChange, SendType::DataChange>();
}

void MainScreenFixture::SetUp() {
    WindowFixture::SetUp();
    RegisterMainScreenWindows();
    engine::log::SetStderrEnabled(false);
    engine::GameClock().SetWallClockAdvances(false);
    SetNowSeconds(kStartSeconds);
    engine::GetAudio().Open(true);
    RewardServiceHook::SetHandler([this](std::string_view name) { triggers.emplace_back(name); });
    RewardEvents::Backend backend;
    backend.trigger = [this](std::string_view name, const RewardEvents::AdResult& onResult,
                             const RewardEvents::Failure&) {
        triggers.emplace_back(name);
        // `adCode` is read when the trigger fires, so a test can set it just before the click.
        if (onResult) onResult(adCode);
    };
    backend.showPPEntrance = [] { return false; };
    RewardEvents::SetBackend(std::move(backend));
    InitManagers();
    Record<true>();
}

void MainScreenFixture::TearDown() {
    CloseMain();
    Record<false>();
    ClearManagers();
    RewardServiceHook::SetHandler({});
    RewardEvents::SetBackend({});
    RewardEntrance::Install({});
    // The speed boost can leave the scale at 2, which would carry over into the next test.
    engine::GameClock().SetTimeScale(1);
    WindowFixture::TearDown();
    engine::log::SetStderrEnabled(true);
}

void MainScreenFixture::InitManagers() {
    TimeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    GradeMgr::Instance().Init();
    MapMgr::Instance().Init();
    DataMgr::Instance().InitDataInfoList();
    OrnamentMgr::Instance().Init();
    BonusMgr::Instance().Init();
    OfflineMgr::Instance().Init();
    SoundMgr::Instance().Init();
    VibrateMgr::Instance().Init();
}

void MainScreenFixture::ClearManagers() {
    CurrencyMgr::Instance().Clear();
    GradeMgr::Instance().Clear();
    OrnamentMgr::Instance().Clear();
    BonusMgr::Instance().ClearMsg();
    OfflineMgr::Instance().Clear();
    Send::UnregisterMsg(SendType::GradeChange,
                        BroadcastCallBack::Of<&MapMgr::OnGradeChange>(&MapMgr::Instance()));
}

void MainScreenFixture::SetNowSeconds(std::int64_t seconds) {
    engine::GameClock().SetWallMilliseconds(static_cast<double>(seconds) * 1000.0);
}

MainWindow& MainScreenFixture::OpenMain() {
    WindowMgr::Instance().OpenWindow<MainWindow>();
    MainWindow* window = MainWindow::Instance();
    EXPECT_NE(window, nullptr);
    // Lets callers read bounds or click nodes without running a frame first.
    engine::UI().UpdateLayout();
    return *window;
}

void MainScreenFixture::CloseMain() {
    // A test may have closed the window itself before TearDown calls this again.
    if (WindowMgr::Instance().IsOpen("MainWindow")) WindowMgr::Instance().CloseWindow<MainWindow>();
}

int MainScreenFixture::Count(SendType type) const {
    int n = 0;
    for (const auto& [t, objs] : events) n += t == type ? 1 : 0;
    return n;
}

// Copies in the order sent, still usable after ClearRecords.
std::vector<Payload> MainScreenFixture::Of(SendType type) const {
    std::vector<Payload> out;
    for (const auto& [t, objs] : events) {
        if (t == type) out.push_back(objs);
    }
    return out;
}

// Names must match in full: "randomBuff_appear" does not count towards "randomBuff".
int MainScreenFixture::Triggers(const std::string& eventName) const {
    int n = 0;
    for (const std::string& t : triggers) n += t == eventName ? 1 : 0;
    return n;
}

// Leaves `adCode` and the registrations as they are, so recording goes on from zero.
void MainScreenFixture::ClearRecords() {
    events.clear();
    triggers.clear();
}
