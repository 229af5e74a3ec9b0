/*
 * Routes money operations to the Currency of the given city. Public calls that take a city id look
 * it up through At, which turns a bad id into a logged error and a null pointer, so they end in no
 * change, false or zero. Init has to run first, since the list is empty until then.
 */
#include "game/economy/CurrencyMgr.h"

#include <string>

#include "engine/log/Log.h"
#include "game/core/Send.h"
#include "game/economy/MapMgr.h"

void CurrencyMgr::Init() {
    m_mapId = MapMgr::LoadSavedMapIndex();
    currencyList.clear();
    currencyList.reserve(4);
    for (int id = 0; id < 4; ++id) currencyList.emplace_back(id);
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&CurrencyMgr::OnMapChange>(this));
}

void CurrencyMgr::Clear() {
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&CurrencyMgr::OnMapChange>(this));
}

// The pointer goes into currencyList and is good only until Init rebuilds the list.
Currency* CurrencyMgr::At(int mapId, const char* operation) {
    if (mapId >= 0 && mapId < static_cast<int>(currencyList.size())) return &currencyList[mapId];
    engine::log::Error(std::string("CurrencyMgr.") + operation + ": no city " + std::to_string(mapId));
    return nullptr;
}

void CurrencyMgr::AddGold(const BigNumber& addGold, int mapId) {
    if (Currency* currency = At(mapId, "AddGold")) currency->AddGold(addGold);
}

bool CurrencyMgr::MinusGold(const BigNumber& minusGold, int mapId) {
    Currency* currency = At(mapId, "MinusGold");
    return currency != nullptr && currency->MinusGold(minusGold);
}

bool CurrencyMgr::IsCanMinusGold(const BigNumber& minusGold, int mapId) {
    Currency* currency = At(mapId, "IsCanMinusGold");
    return currency != nullptr && currency->IsCanMinusGold(minusGold);
}

const BigNumber& CurrencyMgr::GetCurGold() {
    return GetGold(m_mapId);
}

const BigNumber& CurrencyMgr::GetGold(int mapId) {
    // Static because the function returns a reference, which must outlive the call.
    static const BigNumber zero;
    Currency* currency = At(mapId, "GetGold");
    return currency != nullptr ? currency->Gold() : zero;
}

void CurrencyMgr::ClearGold(int mapId) {
    Currency* currency = At(mapId, "ClearGold");
    if (currency == nullptr) return;
    currency->SetGold(BigNumber(0.0));
    // SetGold sends no event itself, so listeners are told here.
    currency->GoldChange();
}

void CurrencyMgr::GoldChange() {
    Send::SendMsg(SendType::GoldChange);
}

void CurrencyMgr::OnMapChange(const Payload& objs) {
    // Stored before the announcement, so listeners that call GetCurGold get the new city's money.
    m_mapId = objs.Get<int>(0);
    GoldChange();
}
