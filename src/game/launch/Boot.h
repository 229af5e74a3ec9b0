#pragma once
// Brings the game into the process: registers the game's components, opens sound and haptics for
// a windowed or headless run, fixes the random seed when asked, and instantiates the scene, whose
// Launch component then starts up the game from the first frame on. It also puts the native
// bridge's reply delivery into the frame loop and makes sure the scene has its KivaSDK (the
// reward plug-in itself, a platform class, is registered with the bridge by the executable).
// Call after the store is open.

#include <cstdint>
#include <optional>
#include <string>

struct GameBootOptions {
    bool headless = false;              // silent audio, no controller rumble
    bool gm = false;                    // forces Launch.GM on (test button and debug console)
    std::optional<std::uint32_t> seed;  // fixes Mavo::CSExt's generator; else seeded from the clock
    std::string scene = "Main";         // loads assets/scenes/<scene>.json
};

// Registers the components of every game layer with the engine (idempotent).
void RegisterGameComponents();

// False, with the error logged, when the scene is missing.
bool BootGame(const GameBootOptions& options);

// Stops sound and releases haptics; call before the platform shuts down.
void ShutdownGame();
