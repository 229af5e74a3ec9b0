#pragma once
// One city: its name, its unlock state (saved under "UnLockMapId" + city id) and its unlock price.
// The state follows the chain: a city may be bought once the previous city is unlocked and has
// reached grade 20, and is paid for from the previous city's money.

#include <string>
#include <string_view>

#include "game/data/BigNumber.h"
#include "game/economy/MapState.h"

class MapData {
  public:
    static constexpr std::string_view UNLOCK_KEY = "UnLockMapId";

    // Loads the saved state, then refreshes it; the previous city must already be in the list.
    MapData(int id, std::string name);

    MapState State() const { return state; }
    // Saves and sends MapInfoChange [city id, state] on a real change only.
    void SetState(MapState value);

    void RefreshState();
    void Refresh() { RefreshState(); }
    int GetUnlockLevel() const;
    BigNumber GetCost() const { return BigNumber(baseCost); }
    // In CanUnlock and the previous city holds the price.
    bool CanUnlock() const;
    // Pays from the previous city, unlocks, and makes this city the current one.
    bool TryUnlock();
    void Unlock();
    void TryChoose();

    int mapId() const { return m_mapId; }
    const std::string& MapName() const { return m_mapName; }

  private:
    int m_mapId;
    std::string m_mapName;
    MapState state = MapState::Lock;
    double baseCost = 20000;
};
