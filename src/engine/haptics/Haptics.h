#pragma once
// Haptic feedback with the seven patterns of a phone's haptics service. On the desktop a pattern
// becomes a rumble of the first connected game controller that can rumble; with none (or with
// devices disabled, as in headless runs) nothing is felt. Every pattern asked for is recorded, so
// tests can check what reached the service. Game thread only.

#include <cstddef>
#include <deque>

struct _SDL_GameController;

namespace engine {

enum class HapticPattern : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

class Haptics {
  public:
    // Starts the controller subsystem and opens a controller when one is connected (devices enabled).
    void Init();
    // Closes the controller and the subsystem. Play still records afterwards, and feels nothing.
    void Release();
    bool Initialised() const { return m_initialised; }
    // Headless runs disable devices before Init; the recorder keeps working.
    void SetDevicesEnabled(bool enabled) { m_devicesEnabled = enabled; }
    // A controller is open (looked for again at each Play, so one plugged in later is found).
    bool HasDevice() const { return m_controller != nullptr; }

    void Play(HapticPattern pattern);

    static constexpr std::size_t kMaxRecorded = 256;
    // The most recent patterns asked for, oldest first.
    const std::deque<HapticPattern>& Played() const { return m_played; }
    void ClearPlayed() { m_played.clear(); }

  private:
    void OpenController();

    bool m_initialised = false;
    bool m_subsystemUp = false;
    bool m_devicesEnabled = true;
    _SDL_GameController* m_controller = nullptr;
    std::deque<HapticPattern> m_played;
};

// The process's haptics service (never destroyed).
Haptics& GetHaptics();

}  // namespace engine
