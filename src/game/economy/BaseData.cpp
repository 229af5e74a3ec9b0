/*
 * Keeps one record's level, prices the next one and carries out the purchase. Setup loads the
 * level; TryUpgrade checks city, top level and gold before DoUpgrade pays, saves and announces.
 * The price is computed from the level on each call, so a level change needs no other update.
 */
#include "game/economy/BaseData.h"

#include <cmath>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/MapMgr.h"

void BaseData::Setup(DataType type, std::string_view des, std::string_view key, double cost, double mul) {
    m_dataType = type;
    m_des = std::string(des);
    m_key = std::string(key);
    defaultCost = cost;
    costMul = mul;
    // The city id is appended so each city saves its own level: key "work" in city 2 gives
    // "work2".
    const std::string saveKey = m_key + std::to_string(m_mapId);
    m_level = LocalSave::GetInt(saveKey, 1);
    // A damaged level would size the simulation without bound or make the next level free; the
    // records never leave 1..max.
    if (m_level < 1 || m_level > maxLevel) {
        // A saved 0 becomes 1 and 70 becomes 64; the corrected value stays in memory until
        // SetLevel writes one.
        const int fixed = m_level < 1 ? 1 : maxLevel;
        engine::log::Error(
            "save", saveKey + " holds level " + std::to_string(m_level) + "; using " + std::to_string(fixed));
        m_level = fixed;
    }
}

float BaseData::GetAttribute() const {
    return defaultAttribute + addAttribute * static_cast<float>(m_level);
}

std::string BaseData::GetAttributeDes() const {
    return "Lv " + std::to_string(m_level);
}

// Does no range check, so callers must pass a level from 1 to maxLevel.
void BaseData::SetLevel(int value) {
    m_level = value;
    LocalSave::SetInt(m_key + std::to_string(m_mapId), value);
}

BigNumber BaseData::GetCost() const {
    double v = 0;
    // With defaultCost 100 and costMul 2, level 3 runs 100, 300, 700; the loop ends early once v
    // overflows to infinity.
    for (int i = 0; i < m_level && std::isfinite(v); ++i) v = defaultCost + v * costMul;
    // Level 3 divides by 2, so 700 becomes 350; level 4 divides by 1, and the condition keeps the
    // divisor from reaching 0.
    if (m_level < 5) v = v / (5 - m_level);
    return BigNumber(v);
}

std::string BaseData::GetCostDes() const {
    return m_level < maxLevel ? GetCost().To3LengthString() : "Max";
}

bool BaseData::CanUpgrade() const {
    if (m_level >= maxLevel) return false;
    return CurrencyMgr::Instance().IsCanMinusGold(GetCost(), m_mapId);
}

void BaseData::TryUpgrade() {
    if (m_mapId == MapMgr::Instance().CurrentMapId() && CanUpgrade()) DoUpgrade();
}

void BaseData::DoUpgrade() {
    // Taken before SetLevel, because GetCost depends on the current level.
    const BigNumber cost = GetCost();
    CurrencyMgr::Instance().MinusGold(cost, m_mapId);
    SetLevel(m_level + 1);
    // Sent last, so receivers that read the record see the new level.
    Send::SendMsg(SendType::DataChange, Payload{this, m_mapId});
}

void BaseData::ChangeLevel(int lv) {
    SetLevel(lv);
    Send::SendMsg(SendType::DataChange, Payload{this, m_mapId});
}
