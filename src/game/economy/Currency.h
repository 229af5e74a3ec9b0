#pragma once
// One city's money. `Gold` is bound to the save key "Gold" + city id, so every change of it is
// written to the store by BigNumber itself. Money enters only through AddGold and leaves only
// through MinusGold; both announce GoldChange when they change something.

#include <string_view>

#include "game/data/BigNumber.h"

class Currency {
  public:
    static constexpr std::string_view GOLD = "Gold";

    // Told of every change of a city's money as it is applied; an auditing ledger (the balance
    // simulator) listens here. Null: nobody listens.
    using Observer = void (*)(int mapId, const BigNumber& amount, bool spent);
    static void SetObserver(Observer observer);

    explicit Currency(int mapId);
    // A copy would lose the save binding of the money; moving keeps it.
    Currency(const Currency&) = delete;
    Currency& operator=(const Currency&) = delete;
    Currency(Currency&&) = default;

    // Ignores an amount that is not strictly greater than zero (no event).
    void AddGold(const BigNumber& addGold);
    // False, with nothing changed and no event, when the amount exceeds the balance.
    bool MinusGold(const BigNumber& minusGold);
    // A price equal to the balance is affordable.
    bool IsCanMinusGold(const BigNumber& minusGold) const;
    void GoldChange() const;

    int mapId() const { return m_mapId; }
    const BigNumber& Gold() const { return m_gold; }
    // Sets the balance (saved); used to clear it.
    void SetGold(const BigNumber& value) { m_gold = value; }

  private:
    int m_mapId;
    BigNumber m_gold;
};
