#pragma once
// The money of the four cities, one Currency per city id, and the id of the city on screen (kept
// in step with MapChange). Every other part of the game adds and spends money through here.

#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/data/BigNumber.h"
#include "game/economy/Currency.h"

class CurrencyMgr : public Singleton<CurrencyMgr> {
  public:
    // Reads the current city from the save, builds the four currencies, subscribes to MapChange.
    // Calling it again rebuilds them from the store (a restart in tests).
    void Init();
    void Clear();

    void AddGold(const BigNumber& addGold, int mapId);
    bool MinusGold(const BigNumber& minusGold, int mapId);
    bool IsCanMinusGold(const BigNumber& minusGold, int mapId);
    // The live money of the current city; callers only read it.
    const BigNumber& GetCurGold();
    // The money of any city (a zero for an id that is not a city).
    const BigNumber& GetGold(int mapId);
    // Sets a city's money to zero (saved) and sends GoldChange (the test panel).
    void ClearGold(int mapId);
    void GoldChange();
    void OnMapChange(const Payload& objs);

    int mapId() const { return m_mapId; }

  private:
    friend class Singleton<CurrencyMgr>;
    CurrencyMgr() = default;

    // Null, with an error logged, for an id outside the list.
    Currency* At(int mapId, const char* operation);

    int m_mapId = 0;
    std::vector<Currency> currencyList;
};
