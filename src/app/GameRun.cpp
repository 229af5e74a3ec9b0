#include "app/GameRun.h"

#include <filesystem>
#include <system_error>

#include "app/EngineServices.h"
#include "engine/app/App.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "engine/time/Clock.h"
#include "engine/ui/UISystem.h"
#include "game/economy/MapMgr.h"
#include "plugin/DesktopRewardPlugin.h"

#include <SDL.h>

namespace app {

std::string LaunchGame(const LaunchSettings& settings, bool first) {
    // The log first, so that what opening the save found (a broken save, a restored backup) is in it.
    const auto folder = std::filesystem::path(settings.savePath).parent_path();
    std::error_code ignored;  // the save's open says why when the folder cannot be made
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    engine::log::SetFile((folder / "cellblock.log").string());
    if (!engine::Store().Open(settings.savePath) && engine::Store().InUseElsewhere())
        return "the save " + settings.savePath +
               " is in use by another running cellblock; close that one first";
    engine::log::Info(
        "app", "cellblock starting, save " + settings.savePath + ", game data " + engine::res::AssetRoot());

    // The reward plug-in (the desktop stand-in, or a Java class in an embedded JVM), reached only
    // through the native bridge.
    plugin::RewardPluginSettings reward;
    reward.stateFile =
        (std::filesystem::path(settings.savePath).parent_path() / "reward_plugin.json").string();
    if (std::string why = InstallRewardPlugin(settings.rewardPlugin, reward); !why.empty())
        return "the reward plug-in cannot start: " + why;

    engine::App& app = engine::GetApp();
    if (!app.InitPlatform(settings.headless))
        return "the video system cannot start: " + std::string(SDL_GetError());
    RegisterEngineComponents();
    if (!StartEngineServices({settings.headless, settings.width, settings.height, settings.sizeGiven})) {
        return settings.headless ? "cannot create the drawing surface"
                                 : "cannot open a window: " + std::string(SDL_GetError());
    }
    if (first && settings.city >= 0) MapMgr::Instance().SetCurrentMapId(MapMgr::StartCity(settings.city));
    if (!BootGame(settings.boot)) return "cannot load the scene " + settings.boot.scene;
    return {};
}

void ShutdownGameRun() {
    // Tasks first: their frames may point at scene objects.
    engine::Runner().StopAll();
    engine::CurrentScene().Clear();
    engine::UI().Reset();
    StopEngineServices();
    ShutdownGame();
    engine::Bridge().ClearMessages();  // replies to a closed app are never delivered
    engine::Store().Close();
    engine::GetApp().ShutdownPlatform();
    engine::log::SetFile("");
    engine::Clock& clock = engine::GameClock();
    const double shift = clock.WallClockShift();
    const double wall = clock.WallMilliseconds();
    const bool pinned = clock.WallClockPinned();
    clock.Reset();
    if (pinned) {
        clock.SetWallMilliseconds(wall);
    } else {
        clock.ShiftWallClock(shift);
    }
}

void PinWallClockToFrames() {
    engine::Clock& clock = engine::GameClock();
    clock.SetWallMilliseconds(clock.WallMilliseconds());
    clock.SetWallClockAdvances(true);
}

}  // namespace app
