// The cellblock executable: parses the command line, opens the save, boots the game scene and runs
// the frame loop in a window or headless, optionally under a scripted player. A run is boot, frame
// loop, shutdown; a script's `restart` runs that again in the same process on the same save.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/BootCheck.h"
#include "app/GameRun.h"
#include "app/ProgressBar.h"
#include "app/SaveRecovery.h"
#include "app/ScriptGame.h"
#include "app/Simulator.h"
#include "app/reward/RewardPluginChoice.h"
#include "app/save/SaveTransfer.h"
#include "app/script/ScriptPlayer.h"
#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "game/launch/Boot.h"

#include <SDL.h>

namespace {

// LaunchGame is handed the base part, while the frame options and the screenshot path are read
// only in main. The constructor puts the default save path in place first, so --save overwrites it
// only when it is given.
struct RunSettings : app::LaunchSettings {
    RunSettings() { savePath = engine::DefaultSavePath(); }
    engine::AppOptions options;
    std::string screenshot;
};

// A finger that goes down, slides 40 pixels up the screen and lifts, over frames 3 to 5 (the
// camera's drag to the prison), fed through the same input path as a window's events.
void ScriptUpwardDrag(engine::App& app) {
    // The counter lives inside the mutable lambda and counts calls of this stage. After frame 5
    // the stage stays installed and returns at once.
    app.AddStage(engine::FrameStage::Input, [frame = 0]() mutable {
        ++frame;
        if (frame < 3 || frame > 5) return;
        engine::Input& input = engine::GetInput();
        // The size is read when the stage runs, not when it is added, so the press lands in the
        // middle of the output as it is then. With a height of 720 the finger goes down at y =
        // 360, and moves to and lifts at y = 320.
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
            // The motion event carries the held button in its state mask, as a real drag does;
            // without it the move would look like a pointer passing over with no button down.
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

// A launch that cannot start says so in one line on stderr (after whatever the log said) and the
// process exits non-zero.
int Fail(const std::string& why) {
    std::fprintf(stderr, "cellblock: %s\n", why.c_str());
    return 1;
}

// The assets and the save path, checked before anything is opened.
std::string PreflightProblem(const RunSettings& settings) {
    // The root has to be found before MissingBootAssets can look inside it, so the order of these
    // checks matters. An empty string from this function means that the launch may go on.
    if (!engine::res::AssetRootFound())
        return "no game data (assets) found; looked in:\n" + engine::res::AssetSearchReport() +
               "set CELLBLOCK_ASSETS to the assets folder";
    const std::vector<std::string> missing =
        app::MissingBootAssets(engine::res::AssetRoot(), settings.boot.scene);
    if (!missing.empty()) {
        std::string why = "the game data in " + engine::res::AssetRoot() + " is incomplete, missing:";
        // The missing items are listed together, one a line, so that they can be put right in one
        // go rather than one per launch.
        for (const std::string& item : missing) why += "\n  " + item;
        return why;
    }
    if (std::string problem = app::SavePathProblem(settings.savePath); !problem.empty()) return problem;
    return {};
}

// --export-save / --import-save: the save moved out to a JSON document or replaced by one, without
// starting the game. The log of the store's open goes beside the save as in a game's launch.
int TransferSave(const std::string& savePath, const std::string& exportFile, const std::string& importFile) {
    // Only an export needs a save to be there already; an import goes past this test, since its
    // content comes from the JSON file.
    if (!exportFile.empty() && !std::filesystem::is_regular_file(savePath))
        return Fail("there is no save at " + savePath + " to export");
    if (std::string problem = app::SavePathProblem(savePath); !problem.empty()) return Fail(problem);
    engine::log::SetStderrLevel(engine::LogLevel::Warning);
    const auto folder = std::filesystem::path(savePath).parent_path();
    std::error_code ignored;
    // For a bare file name such as "my.db" the folder is empty, nothing is created, and the log
    // lands in the working directory. An error here is not reported by itself, as a folder that is
    // still missing makes the store's Open fail below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    engine::log::SetFile((folder / "cellblock.log").string());
    engine::KeyValueStore& store = engine::Store();
    // A save held by another process gets its own message, because the user can cure that by
    // closing the other game.
    if (!store.Open(savePath)) {
        return Fail(store.InUseElsewhere()
                        ? "the save " + savePath +
                              " is in use by another running cellblock; close that one first"
                        : "the save " + savePath + " cannot be opened");
    }
    // Both branches leave their outcome here, empty meaning success. The log line, the clean-up
    // and the exit code then share one path, so a failed transfer still closes the store.
    std::string problem;
    if (!exportFile.empty()) {
        problem = app::save::ExportToFile(store, exportFile);
        if (problem.empty())
            std::printf("exported %zu keys of %s to %s\n", store.AllEntries().size(), savePath.c_str(),
                        exportFile.c_str());
    } else {
        problem = app::save::ImportFromFile(store, importFile);
        if (problem.empty())
            std::printf("imported %zu keys from %s into %s; the save as it was is kept as %s\n",
                        store.AllEntries().size(), importFile.c_str(), savePath.c_str(),
                        engine::KeyValueStore::BackupPath(savePath, 1).c_str());
    }
    engine::log::Info("app", problem.empty()
                                 ? "save " + std::string(exportFile.empty() ? "imported from " + importFile
                                                                            : "exported to " + exportFile)
                                 : problem);
    // The store is closed before the log file is let go, so that anything logged while closing
    // still has its place to go.
    store.Close();
    engine::log::SetFile("");
    return problem.empty() ? 0 : Fail(problem);
}

// The statements of a script file; false with the error printed as FILE:LINE: message.
bool LoadScript(const std::string& path, std::vector<app::script::Statement>& statements) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s:0: expected a readable script file, found none\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    app::script::ParseError error;
    if (app::script::ParseScript(text.str(), statements, error)) return true;
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Cellblock: police, thieves and a prison that works, in four cities."};
    cli.set_version_flag("--version", std::string("cellblock ") + CELLBLOCK_VERSION);
    RunSettings settings;
    // The parser writes straight into settings through this reference, so the options need no
    // copying after the parse.
    engine::AppOptions& options = settings.options;
    cli.add_flag("--headless", options.headless, "Run without a window (fixed frame time)");
    // The option pointers are kept because later options name them as conflicts, and because
    // frameTime's count tells whether the user gave a frame time.
    auto* frames = cli.add_option("--frames", options.frames, "Headless: number of frames to run");
    auto* seconds = cli.add_option("--seconds", options.seconds, "Headless: seconds of frame time to run");
    auto* frameTime =
        cli.add_option("--frame-time", options.frameTime, "Headless: fixed frame time in seconds")
            ->check(CLI::PositiveNumber);
    cli.add_option("--save", settings.savePath, "Save file (SQLite)");
    cli.add_flag("--gm", settings.boot.gm, "Show the test panel button and the debug console");
    // The value -1 means that no seed was given. A signed 64-bit type holds both that mark and the
    // full accepted range, 0 to 4294967295, which is that of a 32-bit unsigned number, so the
    // later cast loses nothing.
    std::int64_t seed = -1;
    cli.add_option("--seed", seed, "Fix the random generator's seed")->check(CLI::Range(0LL, 4294967295LL));
    cli.add_option("--width", settings.width, "Output width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", settings.height, "Output height in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--screenshot", settings.screenshot,
                   "Write the last frame as PNG to this file when the run ends");
    cli.add_option("--city", settings.city,
                   "Start in this city (0 USA, 1 Austria, 2 Italy, 3 France); saved as the current city")
        ->check(CLI::Range(0, 3));
    bool dragUp = false;
    cli.add_flag("--drag-up", dragUp, "Headless: drag the camera up to the prison at the start of the run");
    std::string rewardPlugin = "desktop";
    cli.add_option("--reward-plugin", rewardPlugin,
                   "Reward plug-in: desktop (the built-in stand-in) or jvm:CLASSPATH (its Java class from a "
                   "jar or class folder, in an embedded JVM)");
    std::string scriptPath;
    cli.add_option("--script", scriptPath,
                   "Play this script (the scripted player); it decides when the run ends")
        ->excludes(frames)
        ->excludes(seconds);
    // Zero means no simulation. The option accepts positive numbers only, so testing for more than
    // 0 later is enough to know that it was given.
    double simulateHours = 0;
    std::string policyName = "greedy";
    app::SimulatorSettings simulation;
    auto* simulate = cli.add_option("--simulate", simulateHours,
                                    "Balance simulator: play this many game hours headless with a policy")
                         ->check(CLI::PositiveNumber)
                         ->excludes(frames)
                         ->excludes(seconds);
    cli.add_option("--policy", policyName, "Simulator: idle, greedy, greedy-ads or tapper")->needs(simulate);
    cli.add_option("--csv", simulation.csvPath, "Simulator: write the rows to this CSV file")
        ->needs(simulate);
    cli.add_option("--csv-interval", simulation.interval,
                   "Simulator: played seconds between rows (default 60)")
        ->check(CLI::PositiveNumber)
        ->needs(simulate);
    simulate->excludes(cli.get_option("--script"));
    std::string exportFile, importFile;
    auto* exportSave =
        cli.add_option("--export-save", exportFile,
                       "Write every key of the save to this JSON file and exit (the game does not start)");
    auto* importSave =
        cli.add_option("--import-save", importFile,
                       "Replace the save by this JSON file (from --export-save) and exit, after checking "
                       "every value; a bad file changes nothing");
    exportSave->excludes(importSave);
    // A transfer exits without running the game, so options that set the length or the kind of a
    // run are refused beside it instead of being silently ignored.
    for (CLI::Option* run : {frames, seconds, simulate, cli.get_option("--script")}) {
        exportSave->excludes(run);
        importSave->excludes(run);
    }
    // This macro returns from main by itself, for --help and --version as well as for a bad
    // command line, so the code after it sees only arguments that passed the checks above.
    CLI11_PARSE(cli, argc, argv);
    // Either dimension alone is enough to count as a given size; the other then keeps its default.
    settings.sizeGiven = cli.count("--width") + cli.count("--height") > 0;
    // The transfer leaves before the reward plug-in, policy and assets are looked at, so a save
    // can be moved even where the game data is absent.
    if (!exportFile.empty() || !importFile.empty())
        return TransferSave(settings.savePath, exportFile, importFile);
    std::string pluginProblem;
    const std::optional<app::RewardPluginChoice> pluginChoice =
        app::ParseRewardPluginChoice(rewardPlugin, &pluginProblem);
    if (!pluginChoice) return Fail(pluginProblem);
    settings.rewardPlugin = *pluginChoice;
    std::unique_ptr<app::Simulator> simulator;
    if (simulateHours > 0) {
        const std::optional<app::PolicyKind> policy = app::ParsePolicy(policyName);
        if (!policy) return Fail("unknown policy " + policyName + " (idle, greedy, greedy-ads, tapper)");
        simulation.policy = *policy;
        // A simulation is headless whether or not --headless was given. The hours become a limit
        // in seconds of frame time: 2 hours are 7200 seconds, which at 0.05 seconds a frame is
        // 144000 frames.
        options.headless = true;
        options.seconds = simulateHours * 3600.0;
        // Coarser frames than a window's: the simulation keeps its pace and plays three times faster.
        if (frameTime->count() == 0) options.frameTime = app::Simulator::FRAME_TIME;
        // The simulator takes its settings by value, so simulation keeps its CSV path for the
        // error message at the end of main.
        simulator = std::make_unique<app::Simulator>(simulation);
    }
    // A negative limit counts as not given. A headless run with no limit, script or simulation
    // gets 60 frames so that it ends; a simulation has set its seconds above and is not touched.
    if (options.headless && scriptPath.empty() && options.frames < 0 && options.seconds < 0)
        options.frames = 60;
    options.renderLastFrame = !settings.screenshot.empty();
    // These copies must come after the simulator block, which may have just turned headless on.
    settings.headless = options.headless;
    settings.boot.headless = options.headless;
    if (seed >= 0) settings.boot.seed = static_cast<std::uint32_t>(seed);

    // Nothing has been launched at this point, so a problem can return directly without
    // ShutdownGameRun.
    if (std::string problem = PreflightProblem(settings); !problem.empty()) return Fail(problem);

    std::unique_ptr<app::script::ScriptPlayer> player;
    // The script is parsed before the game boots, so a syntax error costs no launch. The player is
    // made once, outside the loop below, because it has to keep its place in the script across
    // restarts.
    if (!scriptPath.empty()) {
        std::vector<app::script::Statement> statements;
        if (!LoadScript(scriptPath, statements)) return 1;
        player = std::make_unique<app::script::ScriptPlayer>(scriptPath, std::move(statements),
                                                             app::MakeGameQueries());
        player->SetDrawLastFrame(!settings.screenshot.empty());
    }

    // The progress bar's total is in seconds. It is 0 under a script, whose length is not known
    // beforehand; otherwise 600 frames of 0.05 seconds give 30, and without a frame count the
    // seconds limit is used as it is.
    const double total = player                ? 0
                         : options.frames >= 0 ? options.frames * options.frameTime
                                               : options.seconds;
    app::ProgressBar progress(total, options.headless);
    engine::App& app = engine::GetApp();
    // This comes before the first LaunchGame, so that the boot already runs under it.
    if (options.headless) app::PinWallClockToFrames();
    // One pass is one boot, frame loop and shutdown. Only a player in the Restarting state brings
    // on another pass, and first is false from then on, which LaunchGame is told and which keeps
    // the scripted drag out of later passes.
    for (bool first = true;; first = false) {
        if (std::string problem = app::LaunchGame(settings, first); !problem.empty()) {
            // A launch may fail with part of the game already up, so the shutdown runs here too
            // before the process exits.
            app::ShutdownGameRun();
            return Fail(problem);
        }
        app::InstallSaveRecovery(app);
        if (player) player->Install(app);
        // Since --simulate and --script exclude each other and only a script restarts, the
        // simulator is installed for a single pass.
        if (simulator) simulator->Install(app);
        if (first && dragUp) ScriptUpwardDrag(app);
        if (progress.Active()) {
            // progress and player are captured by reference and must outlive the frame loop, which
            // they do as locals of main. The run counter belongs to the lambda and starts again at
            // 0 on each pass.
            app.AddStage(engine::FrameStage::EndOfFrame, [&progress, &player, run = 0L]() mutable {
                ++run;
                if (!player) {
                    progress.Update(engine::GameClock().UnscaledTime(), run);
                    return;
                }
                // A script's progress comes from the player's own time and frame count, because
                // the counter above begins anew after a restart.
                progress.Update(player->GameSeconds(), player->Frames(),
                                "line " + std::to_string(player->CurrentLine()) + " of " +
                                    std::to_string(player->LastLine()));
            });
        }
        app.Run(options);
        // The player is told that the game ended before its state is read, and that state decides
        // between another pass and the end.
        if (player) player->GameEnded();
        const bool restarting = player && player->GetState() == app::script::ScriptPlayer::State::Restarting;
        // The picture is taken while the renderer is still up, before the shutdown, and not on a
        // pass that restarts. A failed write is logged but leaves the exit code alone.
        if (!restarting && !settings.screenshot.empty() &&
            !engine::GetRenderer().SaveScreenshot(settings.screenshot)) {
            engine::log::Error("app", "screenshot " + settings.screenshot + " could not be written");
        }
        app::ShutdownGameRun();
        if (!restarting) break;
        // The player resumes only after the old game is shut down, ready to be installed in the
        // next one.
        player->Resume();
    }
    progress.Finish();
    if (simulator && !simulator->Finish(stdout))
        return Fail("the CSV " + simulation.csvPath + " could not be written");
    return player ? player->ExitCode() : 0;
}
