/*
 * Holds the level and unlock state of an upgrade item in one city, saves both, and sells its
 * upgrades. Setup must run before LoadState, since the state's save key contains the name and the
 * refresh needs unlockLevel. A purchase goes from TryUpgrade through CanUpgrade to DoUpgrade, and
 * the first one also unlocks the item. Prices and the attribute are worked out from the level on
 * demand.
 */
#include "game/economy/OrnamentData.h"

#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"

namespace {

// A float's default text: whole values without decimals, otherwise the shortest round trip.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

void OrnamentData::Setup(const Config& config) {
    m_dataType = config.type;
    m_name = std::string(config.name);
    m_des = std::string(config.des);
    m_unit = std::string(config.unit);
    m_key = std::string(config.key);
    unlockLevel = config.unlockLevel;
    defaultCost = config.cost;
    costMul = config.cost;
    addAttribute = config.addAttribute;
    const std::string saveKey = m_key + std::to_string(m_mapId);
    m_level = LocalSave::GetInt(saveKey, 0);
    // A damaged level would scale earnings without bound; items never leave 0..max.
    if (m_level < 0 || m_level > maxLevel) {
        engine::log::Error("save", saveKey + " holds level " + std::to_string(m_level) + "; using " +
                                       std::to_string(m_level < 0 ? 0 : maxLevel));
        // Corrected in memory only; the save keeps the old number until the next SetLevel.
        m_level = m_level < 0 ? 0 : maxLevel;
    }
}

void OrnamentData::LoadState() {
    // The item's name is part of the key, so changing a name in the config loses the unlock states
    // saved under it.
    const std::string key = std::string(UNLOCK_KEY) + m_name + std::to_string(m_mapId);
    SetState(static_cast<OrnamentState>(LocalSave::GetInt(key, static_cast<int>(OrnamentState::Lock))));
    RefreshState();
}

float OrnamentData::GetAttribute() const {
    return defaultAttribute + addAttribute * static_cast<float>(m_level);
}

std::string OrnamentData::GetAttributeDes() const {
    return m_des + FloatText(GetAttribute()) + m_unit;
}

// Stores the value unchecked; the upper limit is kept by CanUpgrade, which refuses at maxLevel.
void OrnamentData::SetLevel(int value) {
    m_level = value;
    LocalSave::SetInt(m_key + std::to_string(m_mapId), value);
}

void OrnamentData::SetState(OrnamentState value) {
    if (value == state) return;
    state = value;
    LocalSave::SetInt(std::string(UNLOCK_KEY) + m_name + std::to_string(m_mapId), static_cast<int>(value));
}

void OrnamentData::RefreshState() {
    switch (state) {
        case OrnamentState::Unlock:
        case OrnamentState::CanUnlock:
            break;
        case OrnamentState::Lock:
            if (GradeMgr::Instance().GetGradeById(m_mapId) >= unlockLevel) SetState(OrnamentState::CanUnlock);
            break;
        default:
            SetState(OrnamentState::Lock);
            break;
    }
}

BigNumber OrnamentData::GetCost() const {
    // Setup fills both terms from the same config cost, so the price is cost × (level + 1): for a
    // cost of 100, level 0 pays 100 and level 3 pays 400.
    return BigNumber(defaultCost + costMul * m_level);
}

std::string OrnamentData::GetCostDes() const {
    return m_level < maxLevel ? GetCost().To3LengthString() : "Max";
}

bool OrnamentData::CanUpgrade() const {
    // CanUnlock passes, because buying the first upgrade is what unlocks the item.
    if (m_level >= maxLevel || state == OrnamentState::Lock) return false;
    return CurrencyMgr::Instance().IsCanMinusGold(GetCost(), m_mapId);
}

void OrnamentData::TryUpgrade() {
    // The city test is made only here, so CanUpgrade can be true for an item in a city that is not
    // current.
    if (m_mapId == MapMgr::Instance().CurrentMapId() && CanUpgrade()) DoUpgrade();
}

void OrnamentData::DoUpgrade() {
    if (state == OrnamentState::CanUnlock) {
        // Sent before the state changes, so handlers still see the item as CanUnlock.
        Send::SendMsg(SendType::UnlockNewOrnament, Payload{m_mapId, m_dataType});
        SetState(OrnamentState::Unlock);
    }
    // Taken before SetLevel, because GetCost follows the level and would otherwise charge the
    // price of the next one.
    const BigNumber cost = GetCost();
    CurrencyMgr::Instance().MinusGold(cost, m_mapId);
    SetLevel(m_level + 1);
    Send::SendMsg(SendType::OrnamentDataChange, Payload{this});
}
