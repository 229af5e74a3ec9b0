// The cellblock executable: parses the command line, opens the save, boots the game scene and runs
// the frame loop in a window or headless.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

#include "EngineServices.h"
#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/task/TaskRunner.h"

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
    app.Run(options);

    // Tasks first: their frames may point at scene objects.
    engine::Runner().StopAll();
    engine::CurrentScene().Clear();
    app::StopEngineServices();
    engine::Store().Close();
    app.ShutdownPlatform();
    engine::log::SetFile("");
    return 0;
}
