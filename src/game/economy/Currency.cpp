/*
 * Holds one city's balance; each accepted change updates the money, then informs the observer,
 * then announces GoldChange.
 */
#include "game/economy/Currency.h"

#include <string>

#include "game/core/Send.h"

namespace {
// Shared by the currencies of all cities; setting another observer replaces it.
Currency::Observer s_observer = nullptr;
}

void Currency::SetObserver(Observer observer) {
    s_observer = observer;
}

Currency::Currency(int mapId) : m_mapId(mapId), m_gold(std::string(GOLD) + std::to_string(mapId), 0.0) {}

void Currency::AddGold(const BigNumber& addGold) {
    if (!addGold.IsBiggerAndNotEquals(BigNumber(0.0))) return;
    m_gold.Add(addGold);
    if (s_observer) s_observer(m_mapId, addGold, false);
    GoldChange();
}

bool Currency::MinusGold(const BigNumber& minusGold) {
    // Checked before anything is touched, so a refused payment leaves no trace for the observer or
    // listeners.
    if (!IsCanMinusGold(minusGold)) return false;
    m_gold.Minus(minusGold);
    if (s_observer) s_observer(m_mapId, minusGold, true);
    GoldChange();
    return true;
}

bool Currency::IsCanMinusGold(const BigNumber& minusGold) const {
    return m_gold.IsBiggerThan(minusGold);
}

void Currency::GoldChange() const {
    Send::SendMsg(SendType::GoldChange);
}
