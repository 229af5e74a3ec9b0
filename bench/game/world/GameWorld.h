#pragma once
// The real game for the game-frame benchmarks and the fast-forward scenario: the shipped "Main"
// scene booted through the executable's own launch, headless (the 540×960 software surface, drawn
// only when asked), with the save in the file store on disk in a temporary folder, the UI and the
// main window open. A late game is set up as the test panel's "all levels" does it in every city
// (four cities unlocked, grade 400, arrest, income and work records at 64, every item at its top,
// the last city on screen) and then started afresh on that save, as a player's next launch.
//
// Money earned is summed per city as the game credits it, and kept per frame for the last ten game
// minutes, so a benchmark can say how much the world (and the city on screen) earned just before
// it measured.

#include <cstdint>
#include <string>

namespace game_bench {

inline constexpr double kFrameTime = 1.0 / 60;
inline constexpr double kTenMinutes = 600;

enum class Save { Fresh, Late };

// Boots the game on a new save (shutting down a game this process booted before). Empty when it is
// up with the main window open, else why not.
std::string Boot(Save save, std::uint32_t seed = 20240301);
// Whether a game is up, and on which save.
bool Booted();
Save BootedSave();
// One frame of the real loop (a headless run of one frame); `draw` draws it into the surface.
void Frame(bool draw);
// Frames until `seconds` of game time have passed, undrawn.
void Play(double seconds);
// Money earned over the last ten minutes of frames played (all frames, if fewer) by a city, or by
// all cities for any other value.
double EarnedLastTenMinutes(int city = -1);
// Money earned since the boot, likewise.
double EarnedTotal(int city = -1);
// Shuts the game down and removes its temporary folder.
void Shutdown();
// The folder of the save and the log (empty when no game is up).
const std::string& Folder();

}  // namespace game_bench
