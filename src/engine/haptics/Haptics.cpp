/*
 * Turns haptic patterns into rumble on an SDL game controller and keeps a bounded record of the
 * requests. Init brings up SDL's controller subsystem and looks for a device; Play records first,
 * then looks for a device again if needed and rumbles. m_subsystemUp guards the SDL calls in Play,
 * so recording works before Init, after Release and with devices disabled.
 */
#include "engine/haptics/Haptics.h"

#include <SDL.h>

#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {

// Motor strengths (0..1) and duration per pattern: short and light for selection, longer and
// stronger for failures and heavy impacts.
struct Rumble {
    float low;
    float high;
    Uint32 milliseconds;
};

// Indexed by the value of HapticPattern, so rows must stay in the enum's order; Play checks the
// index against the table's size.
constexpr Rumble kRumbles[] = {
    {0.0f, 0.25f, 15},  // Selection
    {0.3f, 0.6f, 60},   // Success
    {0.5f, 0.5f, 100},  // Warning
    {0.8f, 0.6f, 180},  // Failure
    {0.2f, 0.2f, 25},   // LightImpact
    {0.5f, 0.4f, 40},   // MediumImpact
    {1.0f, 0.8f, 60},   // HeavyImpact
};

// Scales to SDL's 16-bit range: 0.25 gives 16383 after truncation. A strength above 1 would not
// fit.
Uint16 Motor(float strength) {
    return static_cast<Uint16>(strength * 0xffff);
}

}  // namespace

void Haptics::Init() {
    m_initialised = true;
    // SDL counts subsystem starts, so a repeated Init must not add one that Release would not
    // undo.
    if (!m_devicesEnabled || m_subsystemUp) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::Warning("haptics", std::string("haptics: no controller support: ") + SDL_GetError());
        return;
    }
    m_subsystemUp = true;
    OpenController();
}

void Haptics::Release() {
    // The controller has to be closed while its subsystem is still up.
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    if (m_subsystemUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_subsystemUp = false;
    m_initialised = false;
}

void Haptics::OpenController() {
    // A controller that is still plugged in is kept; the handle of an unplugged one is closed
    // before the search starts.
    if (m_controller && SDL_GameControllerGetAttached(m_controller)) return;
    if (m_controller) SDL_GameControllerClose(m_controller);
    m_controller = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        if (SDL_GameControllerHasRumble(controller)) {
            m_controller = controller;
            log::Info("haptics", std::string("haptics: rumble on ") + SDL_GameControllerName(controller));
            return;
        }
        // Cannot rumble, so it is closed again and the search goes on.
        SDL_GameControllerClose(controller);
    }
}

void Haptics::Play(HapticPattern pattern) {
    const int index = static_cast<int>(pattern);
    if (index < 0 || index >= static_cast<int>(std::size(kRumbles))) {
        log::Warning("haptics", "haptics: unknown pattern " + std::to_string(index));
        return;
    }
    if (m_played.size() >= kMaxRecorded) m_played.pop_front();
    m_played.push_back(pattern);
    if (!m_subsystemUp) return;
    // Refreshes SDL's device state, so that the attached check in OpenController sees a controller
    // unplugged since the last update.
    SDL_GameControllerUpdate();
    OpenController();
    if (!m_controller) return;
    const Rumble& r = kRumbles[index];
    SDL_GameControllerRumble(m_controller, Motor(r.low), Motor(r.high), r.milliseconds);
}

Haptics& GetHaptics() {
    static Haptics* haptics = new Haptics;
    return *haptics;
}

}  // namespace engine
