/*
 * Decides which city is current, switches between cities and estimates their income. The static
 * functions work on the save alone, so other managers can call them before Init; the rest use
 * mapList, where a city's id is its index. Init must fix the current id before building the list,
 * because each MapData compares itself with that id. Later, GradeChange refreshes the states and
 * SetCurrentMap moves the id, refreshes both cities involved and announces the change.
 */
#include "game/economy/MapMgr.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/OrnamentMgr.h"

bool MapMgr::IsSavedUnlocked(int id) {
    if (id == 0) return true;
    if (id < 0 || id >= static_cast<int>(maps.size())) return false;
    const int state = LocalSave::GetInt(std::string(MapData::UNLOCK_KEY) + std::to_string(id),
                                        static_cast<int>(MapState::Lock));
    // CanUnlock does not count: such a city may be bought but has not been paid for.
    return state == static_cast<int>(MapState::Unlock) || state == static_cast<int>(MapState::InUse);
}

int MapMgr::HighestSavedUnlocked() {
    // Searches from the top and stops before city 0, which is the fallback. With city 1 saved as
    // Unlock, 2 as CanUnlock and 3 as Lock, the result is 1.
    for (int id = static_cast<int>(maps.size()) - 1; id > 0; --id) {
        if (IsSavedUnlocked(id)) return id;
    }
    return 0;
}

int MapMgr::LoadSavedMapIndex() {
    const int index = LocalSave::GetInt(MAP_INDEX, 0);
    if (IsSavedUnlocked(index)) return index;
    // Written back, so the managers that read it after this one find the same city in silence.
    const int chosen = HighestSavedUnlocked();
    const bool city = index >= 0 && index < static_cast<int>(maps.size());
    engine::log::Error("save", "Map_Index " + std::to_string(index) +
                                   (city ? " is a locked city" : " is not a city") + "; using city " +
                                   std::to_string(chosen));
    LocalSave::SetInt(MAP_INDEX, chosen);
    return chosen;
}

// Unlike LoadSavedMapIndex, this leaves the save as it is and only returns an id.
int MapMgr::StartCity(int requested) {
    if (IsSavedUnlocked(requested)) return requested;
    const int chosen = HighestSavedUnlocked();
    engine::log::Warning("game", "city " + std::to_string(requested) +
                                     " is locked in this save; starting in city " + std::to_string(chosen));
    return chosen;
}

void MapMgr::Init() {
    // Set before InitList: with city 2 saved as current and the id still 0, the constructors would
    // mark city 0 as InUse and city 2 as Unlock.
    m_currentMapId = LoadSavedMapIndex();
    InitList();
    Send::RegisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&MapMgr::OnGradeChange>(this));
}

void MapMgr::InitList() {
    mapList.clear();
    // Reserved up front: each city's first refresh reads the cities before it in this list.
    mapList.reserve(maps.size());
    for (int id = 0; id < static_cast<int>(maps.size()); ++id)
        mapList.emplace_back(id, std::string(maps[id]));
}

void MapMgr::OnGradeChange(const Payload&) {
    RefreshList();
}

void MapMgr::RefreshList() {
    // A city that has just become CanUnlock does not count as unlocked for the next one, so that
    // step does not run on down the chain in one pass.
    for (MapData& map : mapList) map.RefreshState();
}

// Changes only the id and its saved copy; the city states and the messages are left to
// SetCurrentMap.
void MapMgr::SetCurrentMapId(int id) {
    m_currentMapId = id;
    LocalSave::SetInt(MAP_INDEX, id);
}

void MapMgr::SetCurrentMap(int id) {
    Send::SendMsg(SendType::PreMapChange);
    // Goes out while the old id is still current, so OfflineMgr stamps the city being left. Both
    // messages are sent even when the test below then refuses the switch.
    Send::SendMsg(SendType::SaveLastTime, Payload{m_currentMapId});
    if (id == m_currentMapId || !IsMapUnLocked(id)) return;
    MapData* left = GetMapDataByMapId(m_currentMapId);
    MapData* entered = GetMapDataByMapId(id);
    // IsMapUnLocked reads true for an id that is no city, so such an id gets this far and is
    // stopped here.
    if (entered == nullptr) {
        engine::log::Error("MapMgr.SetCurrentMap: no city " + std::to_string(id));
        return;
    }
    // The id must change before the refreshes, which compare against it: going from 0 to 1, city 0
    // falls to Unlock and city 1 becomes InUse.
    SetCurrentMapId(id);
    if (left != nullptr) left->RefreshState();
    entered->RefreshState();
    // Last, so handlers find the id, the save and both states already updated.
    Send::SendMsg(SendType::MapChange, Payload{id});
}

bool MapMgr::IsMapUnLocked(int mapId) const {
    // The list is checked as well as maps, because it is shorter than maps until InitList has
    // finished.
    if (mapId < 0 || mapId >= static_cast<int>(maps.size()) || mapId >= static_cast<int>(mapList.size())) {
        engine::log::Warning("没有相关地图  mapId:" + std::to_string(mapId));
        return true;
    }
    const MapState state = mapList[mapId].State();
    return state == MapState::Unlock || state == MapState::InUse;
}

int MapMgr::GetUnlockMapCount() const {
    return static_cast<int>(std::count_if(mapList.begin(), mapList.end(), [](const MapData& map) {
        return map.State() == MapState::Unlock || map.State() == MapState::InUse;
    }));
}

std::string MapMgr::GetMapName(int id) const {
    if (id < 0 || id >= static_cast<int>(maps.size())) return {};
    return std::string(maps[id]);
}

MapData* MapMgr::GetMapDataByMapId(int id) {
    if (id < 0 || id >= static_cast<int>(mapList.size())) return nullptr;
    return &mapList[id];
}

bool MapMgr::CanUnlockMap(int mapId) {
    MapData* map = GetMapDataByMapId(mapId);
    return map != nullptr && map->CanUnlock();
}

BigNumber MapMgr::GetMapUnlockCost(int mapId) {
    MapData* map = GetMapDataByMapId(mapId);
    return map != nullptr ? map->GetCost() : BigNumber(0.0);
}

bool MapMgr::TryUnlockMap(int mapId) {
    MapData* map = GetMapDataByMapId(mapId);
    return map != nullptr && map->TryUnlock();
}

bool MapMgr::IsCanUpGradeOnCurrentScene() {
    if (m_currentMapId >= GetMapCount() - 1) return false;
    return CanUnlockMap(m_currentMapId + 1);
}

BigNumber MapMgr::GetIncomeBySeconds(int mapId) {
    const Datas datas = DataMgr::Instance().GetDatasFromScene(mapId);
    const OrnamentDatas ornaments = OrnamentMgr::Instance().GetDatasFromScene(mapId);
    if (datas.arrestData == nullptr || ornaments.policeData == nullptr) return BigNumber(0.0);
    const int arrest = datas.arrestData->Level();
    const int effect = datas.effectData->Level();
    const int work = datas.workData->Level();
    const float police = ornaments.policeData->GetAttribute();
    const float policeCar = ornaments.policCarData->GetAttribute();

    int base = 50;
    // Each level adds a growing step: effect 1 gives 50, effect 2 adds 55 for 105, effect 3 adds
    // 61 for 166.
    if (effect > 1) {
        int step = 50;
        for (int i = 0; i <= effect - 2; ++i) {
            step = step + i + 5;
            base = base + step;
        }
    }
    // The police attribute acts as a percentage and the car's is a flat addition: base 166 with
    // police 20 and car 10 gives 166 × 1.2 + 10 = 209.2.
    BigNumber x(static_cast<double>((police / 100.0f + 1.0f) * static_cast<float>(base) + policeCar));
    // The gold multiple is part of the result, which is why OfflineMgr divides by the multiple it
    // noted when it stored its rates.
    x.Times(static_cast<double>(BonusMgr::Instance().GetGoldMultiple()));

    const float g = static_cast<float>(arrest) * 0.012f + 0.025f;
    const float w = work <= 32 ? static_cast<float>(work) : 32.0f;
    const float v = work <= 32 ? static_cast<float>(work + 15) : 47.0f;
    // Above level 32 w and v stay fixed while work still lowers the divisor: work 8 gives 8 / 22 =
    // 0.364, work 40 gives 32 / 42 = 0.762.
    const float h = w / (v - 0.125f * static_cast<float>(work));
    BigNumber result = x * static_cast<double>(g);
    // The smaller of g and h limits this part. At arrest 10, g is 0.145; with h at 0.364 the total
    // is x × (0.145 + 2 × 0.145) = 0.435x.
    result.Add(x * 2.0 * static_cast<double>(std::min(g, h)));
    return result;
}
