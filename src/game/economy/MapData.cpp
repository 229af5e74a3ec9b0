/*
 * Moves a city through its unlock states and carries out its purchase. The constructor loads the
 * saved state and RefreshState then corrects it against the previous city and the current city id.
 * TryUnlock runs the whole purchase: pay, Unlock, then TryChoose, which hands over to MapMgr for
 * the switch. State changes go through SetState, so memory, save and listeners stay in step.
 */
#include "game/economy/MapData.h"

#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"

namespace {

std::string StateKey(int mapId) {
    return std::string(MapData::UNLOCK_KEY) + std::to_string(mapId);
}

}  // namespace

MapData::MapData(int id, std::string name) : m_mapId(id), m_mapName(std::move(name)) {
    SetState(static_cast<MapState>(LocalSave::GetInt(StateKey(id), static_cast<int>(MapState::Lock))));
    RefreshState();
}

void MapData::SetState(MapState value) {
    if (value == state) return;
    state = value;
    LocalSave::SetInt(StateKey(m_mapId), static_cast<int>(value));
    // Sent last, so a handler that reads the state or the save already finds the new value.
    Send::SendMsg(SendType::MapInfoChange, Payload{m_mapId, value});
}

void MapData::RefreshState() {
    // City 0 can never be locked. Only a state other than Unlock or InUse is replaced, so that a
    // refresh of the current city 0 does not flip it to Unlock and back with two MapInfoChange.
    if (m_mapId == 0 && state != MapState::Unlock && state != MapState::InUse) SetState(MapState::Unlock);
    MapMgr& mapMgr = MapMgr::Instance();
    switch (state) {
        // City 0 was set to Unlock above, so m_mapId - 1 is a real city here. Example: city 1
        // becomes CanUnlock once city 0, which is unlocked, has a saved grade of 20.
        case MapState::Lock:
            if (GradeMgr::Instance().GetGradeById(m_mapId - 1) >= MapMgr::MAP_UNLOCK_LEVEL &&
                mapMgr.IsMapUnLocked(m_mapId - 1)) {
                SetState(MapState::CanUnlock);
            }
            break;
        case MapState::CanUnlock:
            break;
        case MapState::Unlock:
        case MapState::InUse:
            SetState(m_mapId == mapMgr.CurrentMapId() ? MapState::InUse : MapState::Unlock);
            break;
        // A saved number that matches no state falls back to Lock; the unlock condition is tested
        // again at the next refresh, not in this one.
        default:
            SetState(MapState::Lock);
            break;
    }
}

int MapData::GetUnlockLevel() const {
    return MapMgr::MAP_UNLOCK_LEVEL;
}

bool MapData::CanUnlock() const {
    return state == MapState::CanUnlock && CurrencyMgr::Instance().IsCanMinusGold(GetCost(), m_mapId - 1);
}

bool MapData::TryUnlock() {
    if (!CanUnlock()) return false;
    // Payment comes after the check in CanUnlock, and Unlock must precede TryChoose, which returns
    // at once in any state but Unlock.
    CurrencyMgr::Instance().MinusGold(GetCost(), m_mapId - 1);
    Unlock();
    TryChoose();
    return true;
}

void MapData::Unlock() {
    SetState(MapState::Unlock);
    Send::SendMsg(SendType::UnlockNewMap, Payload{m_mapId});
}

void MapData::TryChoose() {
    if (state != MapState::Unlock) return;
    // For a moment two cities are InUse; SetCurrentMap then refreshes the one being left, which
    // drops to Unlock.
    SetState(MapState::InUse);
    MapMgr::Instance().SetCurrentMap(m_mapId);
}
