#pragma once
// The three data records of every city, and the count of advertisement boosts the player has
// watched ("RAND_BUFF_TIMES", read from the store once and then cached).

#include <memory>
#include <vector>

#include "game/core/Singleton.h"
#include "game/economy/DataRecords.h"

// A city's records; null pointers for an id that is not a city.
struct Datas {
    ArrestData* arrestData = nullptr;
    EffectData* effectData = nullptr;
    WorkData* workData = nullptr;
};

class DataMgr : public Singleton<DataMgr> {
  public:
    static constexpr int DATA_COUNT = 3;

    // Builds the records of every city from the store; calling it again rebuilds them.
    void InitDataInfoList();
    void Init() { InitDataInfoList(); }
    void InitMsg() {}
    void Clear() {}
    void ClearMsg() {}

    Datas GetDatasFromScene(int mapId) const;
    Datas GetCurrentDatas() const;

    int RandbuffUseTimes();
    // A negative value is refused silently; otherwise saved and UpdateExchangeView is sent.
    void SetRandbuffUseTimes(int value);

  private:
    friend class Singleton<DataMgr>;
    DataMgr() = default;

    struct Owned {
        std::unique_ptr<ArrestData> arrest;
        std::unique_ptr<EffectData> effect;
        std::unique_ptr<WorkData> work;
    };
    std::vector<Owned> m_records;
    std::vector<Datas> datasList;
    // −1 until first read from the store.
    int randbuffUseTimes = -1;
};
