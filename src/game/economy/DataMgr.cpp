/*
 * Builds three records for each city and hands them out as plain pointers, while m_records keeps
 * ownership. It also caches a saved use count, read on first request.
 */
#include "game/economy/DataMgr.h"

#include <algorithm>

#include "game/core/LocalSave.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveRules.h"
#include "game/core/Send.h"
#include "game/economy/MapMgr.h"

void DataMgr::InitDataInfoList() {
    // The plain pointers go before the records they point to. Pointers handed out earlier become
    // invalid with this rebuild.
    datasList.clear();
    m_records.clear();
    randbuffUseTimes = -1;
    const int count = MapMgr::Instance().GetMapCount();
    for (int id = 0; id < count; ++id) {
        Owned owned{std::make_unique<ArrestData>(id), std::make_unique<EffectData>(id),
                    std::make_unique<WorkData>(id)};
        datasList.push_back(Datas{owned.arrest.get(), owned.effect.get(), owned.work.get()});
        // Moving the owners leaves the records at the same addresses, so the pointers just stored
        // in datasList stay valid.
        m_records.push_back(std::move(owned));
    }
}

Datas DataMgr::GetDatasFromScene(int mapId) const {
    if (mapId < 0 || mapId >= static_cast<int>(datasList.size())) return {};
    return datasList[mapId];
}

Datas DataMgr::GetCurrentDatas() const {
    return GetDatasFromScene(MapMgr::Instance().CurrentMapId());
}

int DataMgr::RandbuffUseTimes() {
    if (randbuffUseTimes < 0) randbuffUseTimes = LocalSave::GetInt(SaveKey::RandBuffTimes, 0);
    return randbuffUseTimes;
}

void DataMgr::SetRandbuffUseTimes(int value) {
    // Negative values are refused because −1 marks the cache as unread.
    if (value < 0) return;
    value = std::min(value, SaveRules::kMaxCount);
    randbuffUseTimes = value;
    LocalSave::SetInt(SaveKey::RandBuffTimes, value);
    Send::SendMsg(SendType::UpdateExchangeView);
}
