#pragma once
// The four cities, the id of the city on screen (saved under "Map_Index") and the switch protocol:
// PreMapChange, SaveLastTime [city left], then MapChange [new city] on a real switch only. Also
// estimates a city's income per second for the city list and the offline earnings.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/data/BigNumber.h"
#include "game/economy/MapData.h"

class MapMgr : public Singleton<MapMgr> {
  public:
    static constexpr std::string_view MAP_INDEX = "Map_Index";
    static constexpr int MAP_UNLOCK_LEVEL = 20;
    static constexpr std::array<std::string_view, 4> maps = {"USA", "Austria", "Italy", "France"};

    // "Map_Index" as saved (default 0). A value that is not a city id, or a city the save holds
    // locked (a damaged save), is logged and replaced in the save by the highest unlocked city, so
    // that no per-city list is indexed out of range and no locked city is ever shown.
    static int LoadSavedMapIndex();
    // Whether the save holds city `id` unlocked (city 0 always is); false for an id that is no city.
    static bool IsSavedUnlocked(int id);
    // The highest city the save holds unlocked; 0 when none but the first.
    static int HighestSavedUnlocked();
    // The city a start asked for, or, when the save holds it locked, the highest unlocked one (with
    // a warning).
    static int StartCity(int requested);

    // Reads the current city, builds the city list, subscribes to GradeChange. Calling it again
    // rebuilds from the store (a restart in tests).
    void Init();
    void InitList();
    void Clear() {}
    void OnGradeChange(const Payload& objs);
    void RefreshList();

    void SetCurrentMap(int id);
    int CurrentMapId() const { return m_currentMapId; }
    void SetCurrentMapId(int id);

    // True for Unlock and InUse; an id that is not a city logs "没有相关地图  mapId:" and reads true.
    bool IsMapUnLocked(int mapId) const;
    int GetMapCount() const { return static_cast<int>(maps.size()); }
    int GetUnlockMapCount() const;
    std::string GetMapName(int id) const;
    // Null for an id that is not a city.
    MapData* GetMapDataByMapId(int id);
    bool CanUnlockMap(int mapId);
    BigNumber GetMapUnlockCost(int mapId);
    bool TryUnlockMap(int mapId);
    // Whether the next city can be bought now; false on the last city.
    bool IsCanUpGradeOnCurrentScene();

    // Estimated money per second of a city from its data records, upgrade items and the gold
    // multiplier, in single precision as the game has always computed it.
    BigNumber GetIncomeBySeconds(int mapId);

  private:
    friend class Singleton<MapMgr>;
    MapMgr() = default;

    std::vector<MapData> mapList;
    int m_currentMapId = 0;
};
