#pragma once
// One launch of the game and its end, as the cellblock executable runs them, for the executable and
// for anything else that needs the real start-up (the game-frame benchmarks): save and log, reward
// plug-in stand-in, platform, engine services, game scene; and back down again in reverse.

#include <string>

#include "app/reward/RewardPluginChoice.h"
#include "game/launch/Boot.h"

namespace app {

struct LaunchSettings {
    bool headless = false;
    std::string savePath;
    GameBootOptions boot;
    int width = 540, height = 960;
    bool sizeGiven = false;  // --width or --height: a window opens at that size, not the remembered one
    int city = -1;           // first boot only: start in this city
    RewardPluginChoice rewardPlugin;  // desktop stand-in unless --reward-plugin jvm:...
};

// Everything a launch of the app brings up, in order: save, log, reward plug-in stand-in,
// platform, engine services, game scene. Empty when it started, else why it could not (call
// ShutdownGameRun either way).
std::string LaunchGame(const LaunchSettings& settings, bool first);

// The end of a run, as closing the app: tasks stopped, scene and services torn down, the save
// committed and closed. The game clock starts afresh for the next boot; the wall clock goes on from
// where it was (a moved clock stays moved, a headless clock keeps its frame time).
void ShutdownGameRun();

// Headless runs read the wall clock from frame time: it starts at the system's time and advances
// with every frame, so a fast-forwarded hour is an hour for offline earnings, boosts and the skin
// box, and a seeded run is a replay.
void PinWallClockToFrames();

}  // namespace app
