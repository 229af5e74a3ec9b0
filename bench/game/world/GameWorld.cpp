#include "GameWorld.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/GameRun.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "game/core/LocalSave.h"
#include "game/data/BigNumber.h"
#include "game/economy/Currency.h"
#include "game/economy/DataMgr.h"
#include "game/economy/Grade.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapData.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/sim/TutorialType.h"
#include "game/ui/SettingGM.h"
#include "game/ui/TutorialProxy.h"
#include "game/window/WindowMgr.h"

namespace game_bench {
namespace {

constexpr int kCities = 4;
constexpr int kLateGrade = 400;  // the test panel's "all levels"
constexpr int kLateCity = 3;
constexpr long kWindowFrames = static_cast<long>(kTenMinutes / kFrameTime + 0.5);
// Game seconds a launch may take to reach the main window.
constexpr double kBootLimit = 20;

struct World {
    bool up = false;
    Save save = Save::Fresh;
    std::string folder;
    app::LaunchSettings settings;
    // Money earned since the boot by each city, and by all of them (the last slot).
    using Earnings = std::array<double, kCities + 1>;
    Earnings earned{};
    std::vector<Earnings> earnedRing;  // `earned` after each of the last kWindowFrames frames
    long frames = 0;
};

World g_world;

void OnMoney(int mapId, const BigNumber& amount, bool spent) {
    if (spent) return;
    const double plain = amount.Number() * std::pow(BigNumber::BalanceNum(), amount.Units());
    if (mapId >= 0 && mapId < kCities) g_world.earned[static_cast<size_t>(mapId)] += plain;
    g_world.earned[kCities] += plain;
}

size_t Slot(int city) {
    return city >= 0 && city < kCities ? static_cast<size_t>(city) : kCities;
}

std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cellblock-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Frames until the main window is open; false if it does not open within kBootLimit.
bool ReachMainWindow() {
    for (double t = 0; t < kBootLimit; t += kFrameTime) {
        if (WindowMgr::Instance().IsOpen("MainWindow")) return true;
        Frame(false);
    }
    return WindowMgr::Instance().IsOpen("MainWindow");
}

// Every city as the test panel's "all levels" leaves it, the tutorial done, the last city on
// screen; written to the save as the game writes it.
void MakeLate() {
    for (int city = 0; city < kCities; ++city) {
        if (MapData* map = MapMgr::Instance().GetMapDataByMapId(city); map && city > 0)
            map->SetState(MapState::Unlock);
        if (Grade* grade = GradeMgr::Instance().GetGradeDataById(city);
            grade && grade->CurGrade() < kLateGrade)
            grade->SetCurGrade(kLateGrade);
        SettingGM::MaxRecordsAndItems(city);
    }
    for (const auto& [type, name] : EnumNames<TutorialType>::values)
        LocalSave::SetBool(TutorialProxy::SaveKey(type), true);
    MapMgr::Instance().SetCurrentMapId(kLateCity);
}

}  // namespace

std::string Boot(Save save, std::uint32_t seed) {
    if (g_world.up) Shutdown();
    g_world = World{};
    g_world.folder = MakeFolder();
    if (g_world.folder.empty()) return "no temporary folder";
    g_world.save = save;
    app::LaunchSettings& settings = g_world.settings;
    settings.headless = true;
    settings.savePath = (std::filesystem::path(g_world.folder) / "save.db").string();
    settings.boot.headless = true;
    settings.boot.seed = seed;
    app::PinWallClockToFrames();
    g_world.up = true;
    if (std::string why = app::LaunchGame(settings, true); !why.empty()) return why;
    if (!ReachMainWindow()) return "the main window did not open";
    if (save == Save::Late) {
        // Set up as a player's late save, then started afresh on it.
        MakeLate();
        Frame(false);
        app::ShutdownGameRun();
        if (std::string why = app::LaunchGame(settings, false); !why.empty()) return why;
        if (!ReachMainWindow()) return "the main window did not open on the late save";
    }
    Currency::SetObserver(&OnMoney);
    g_world.earned = {};
    g_world.frames = 0;
    g_world.earnedRing.assign(kWindowFrames, World::Earnings{});
    return {};
}

bool Booted() {
    return g_world.up;
}

Save BootedSave() {
    return g_world.save;
}

void Frame(bool draw) {
    engine::AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.frameTime = kFrameTime;
    options.renderLastFrame = draw;
    engine::GetApp().Run(options);
    // The platform turns an interrupt (Ctrl+C) into a quit request: end as closing the game does.
    if (engine::GetInput().QuitRequested()) {
        Shutdown();
        std::exit(130);
    }
    if (!g_world.earnedRing.empty())
        g_world.earnedRing[static_cast<size_t>(g_world.frames % kWindowFrames)] = g_world.earned;
    ++g_world.frames;
}

void Play(double seconds) {
    const long frames = static_cast<long>(seconds / kFrameTime + 0.5);
    for (long i = 0; i < frames; ++i) Frame(false);
}

double EarnedLastTenMinutes(int city) {
    const size_t slot = Slot(city);
    if (g_world.frames <= kWindowFrames) return g_world.earned[slot];
    // The slot of the next frame holds the totals from kWindowFrames frames ago.
    return g_world.earned[slot] -
           g_world.earnedRing[static_cast<size_t>(g_world.frames % kWindowFrames)][slot];
}

double EarnedTotal(int city) {
    return g_world.earned[Slot(city)];
}

void Shutdown() {
    if (!g_world.up) return;
    Currency::SetObserver(nullptr);
    app::ShutdownGameRun();
    std::error_code ignored;
    if (!g_world.folder.empty()) std::filesystem::remove_all(g_world.folder, ignored);
    g_world = World{};
}

const std::string& Folder() {
    return g_world.folder;
}

}  // namespace game_bench
