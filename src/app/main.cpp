// The cellblock executable: parses the command line, opens the save, boots the game scene and runs
// the frame loop in a window or headless.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "EngineServices.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "game/economy/MapMgr.h"
#include "game/launch/Boot.h"
#include "plugin/DesktopRewardPlugin.h"

#include <SDL.h>

namespace {

// A finger that goes down, slides 40 pixels up the screen and lifts, over frames 3 to 5 (the
// camera's drag to the prison), fed through the same input path as a window's events.
void ScriptUpwardDrag(engine::App& app) {
    app.AddStage(engine::FrameStage::Input, [frame = 0]() mutable {
        ++frame;
        if (frame < 3 || frame > 5) return;
        engine::Input& input = engine::GetInput();
        const int height = input.OutputHeight();
        const int x = input.OutputWidth() / 2;
        const int y = height / 2;  // SDL's y grows downwards
        SDL_Event e{};
        if (frame == 3) {
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        } else if (frame == 4) {
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = x;
            e.motion.y = y - 40;
        } else {
            e.type = SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y - 40;
        }
        input.Feed(e, height);
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Cellblock: police, thieves and a prison that works, in four cities."};
    engine::AppOptions options;
    std::string savePath = engine::DefaultSavePath();
    cli.add_flag("--headless", options.headless, "Run without a window (fixed frame time)");
    cli.add_option("--frames", options.frames, "Headless: number of frames to run");
    cli.add_option("--seconds", options.seconds, "Headless: seconds of frame time to run");
    cli.add_option("--frame-time", options.frameTime, "Headless: fixed frame time in seconds")
        ->check(CLI::PositiveNumber);
    cli.add_option("--save", savePath, "Save file (SQLite)");
    GameBootOptions boot;
    cli.add_flag("--gm", boot.gm, "Show the test panel button and the debug console");
    std::int64_t seed = -1;
    cli.add_option("--seed", seed, "Fix the random generator's seed")->check(CLI::Range(0LL, 4294967295LL));
    int width = 540, height = 960;
    cli.add_option("--width", width, "Output width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", height, "Output height in pixels")->check(CLI::Range(64, 8192));
    std::string screenshot;
    cli.add_option("--screenshot", screenshot, "Write the last frame as PNG to this file when the run ends");
    int city = -1;
    cli.add_option("--city", city,
                   "Start in this city (0 USA, 1 Austria, 2 Italy, 3 France); saved as the current city")
        ->check(CLI::Range(0, 3));
    bool dragUp = false;
    cli.add_flag("--drag-up", dragUp, "Headless: drag the camera up to the prison at the start of the run");
    CLI11_PARSE(cli, argc, argv);
    if (options.headless && options.frames < 0 && options.seconds < 0) options.frames = 60;

    engine::Store().Open(savePath);
    const auto logPath = std::filesystem::path(savePath).parent_path() / "cellblock.log";
    engine::log::SetFile(logPath.string());
    engine::log::Info("app", "cellblock starting, save " + savePath);

    // The desktop stand-in for the reward plug-in, reached only through the native bridge.
    plugin::RewardPluginSettings reward;
    reward.stateFile = (std::filesystem::path(savePath).parent_path() / "reward_plugin.json").string();
    plugin::InstallDesktopRewardPlugin(reward);

    engine::App& app = engine::GetApp();
    if (!app.InitPlatform(options.headless)) return 1;
    app::RegisterEngineComponents();
    if (!app::StartEngineServices({options.headless, width, height})) return 1;
    boot.headless = options.headless;
    if (seed >= 0) boot.seed = static_cast<std::uint32_t>(seed);
    if (city >= 0) MapMgr::Instance().SetCurrentMapId(city);
    if (!BootGame(boot)) return 1;
    if (dragUp) ScriptUpwardDrag(app);
    options.renderLastFrame = !screenshot.empty();  // headless frames are drawn only when asked for
    app.Run(options);
    if (!screenshot.empty() && !engine::GetRenderer().SaveScreenshot(screenshot)) {
        engine::log::Error("app", "screenshot " + screenshot + " could not be written");
    }

    // Tasks first: their frames may point at scene objects.
    engine::Runner().StopAll();
    engine::CurrentScene().Clear();
    app::StopEngineServices();
    ShutdownGame();
    engine::Store().Close();
    app.ShutdownPlatform();
    engine::log::SetFile("");
    return 0;
}
