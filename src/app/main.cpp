// The cellblock executable: parses the command line, opens the save, boots the game scene and runs
// the frame loop in a window or headless.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

#include "EngineServices.h"
#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"
#include "game/launch/Boot.h"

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
    CLI11_PARSE(cli, argc, argv);
    if (options.headless && options.frames < 0 && options.seconds < 0) options.frames = 60;

    engine::Store().Open(savePath);
    const auto logPath = std::filesystem::path(savePath).parent_path() / "cellblock.log";
    engine::log::SetFile(logPath.string());
    engine::log::Info("app", "cellblock starting, save " + savePath);

    engine::App& app = engine::GetApp();
    if (!app.InitPlatform(options.headless)) return 1;
    app::RegisterEngineComponents();
    if (!app::StartEngineServices({options.headless, width, height})) return 1;
    boot.headless = options.headless;
    if (seed >= 0) boot.seed = static_cast<std::uint32_t>(seed);
    if (!BootGame(boot)) return 1;
    app.Run(options);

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
