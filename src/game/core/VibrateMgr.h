#pragma once
// Haptic feedback behind the persisted vibration switch "Virate_State" (default on): with the
// switch off nothing reaches the haptics service.

#include <string_view>

#include "engine/haptics/Haptics.h"
#include "game/core/SaveKeys.h"
#include "game/core/SingletonMonoBehavior.h"

class VibrateMgr : public SingletonMonoBehavior<VibrateMgr> {
  public:
    static constexpr std::string_view kTypeName = "VibrateMgr";
    static constexpr std::string_view VIRATESTATE = SaveKey::VirateState;

    // Reads the switch and initialises the platform haptics.
    void Init();
    // Releases the platform haptics.
    void Clear();
    // Plays the pattern when vibration is on.
    void PlayVibrate(engine::HapticPattern type);

    bool IsVirateOn() const { return m_IsVirateOn; }
    // Stores the switch in "Virate_State".
    void SetIsVirateOn(bool on);

  private:
    bool m_IsVirateOn = true;
};
