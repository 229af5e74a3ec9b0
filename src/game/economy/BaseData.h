#pragma once
// A data record of one city: a level from 1 to 64 (saved under `key` + city id), the price of the
// next level, which grows geometrically, and the purchase. The three records (ArrestData,
// EffectData, WorkData) differ only in the values InitData sets. The simulation reads the levels;
// DataChange [record, city id] announces every purchase and every ChangeLevel.

#include <string>
#include <string_view>

#include "game/data/BigNumber.h"
#include "game/economy/DataType.h"

class BaseData {
  public:
    virtual ~BaseData() = default;
    BaseData(const BaseData&) = delete;
    BaseData& operator=(const BaseData&) = delete;

    // Fills the fields and loads the level; each record's constructor calls it.
    virtual void InitData() = 0;
    // defaultAttribute + addAttribute × level.
    virtual float GetAttribute() const;
    // "Lv {level}".
    virtual std::string GetAttributeDes() const;

    int Level() const { return m_level; }
    // Stores and saves at once; sends nothing.
    void SetLevel(int value);
    int GetMaxLevel() const { return maxLevel; }
    bool IsMax() const { return m_level >= maxLevel; }
    // Price of the next level: L steps of v = defaultCost + v × costMul, divided by 5 − L below
    // level 5 (the first four levels are discounted).
    BigNumber GetCost() const;
    // The short price label, or "Max" at the top level.
    std::string GetCostDes() const;
    bool CanUpgrade() const;
    // Buys the next level, only for the city on screen and when affordable.
    void TryUpgrade();
    void DoUpgrade();
    // Sets the level and sends DataChange (the test panel).
    void ChangeLevel(int lv);

    int mapId() const { return m_mapId; }
    DataType dataType() const { return m_dataType; }
    const std::string& des() const { return m_des; }
    const std::string& key() const { return m_key; }

  protected:
    explicit BaseData(int mapId) : m_mapId(mapId) {}

    // The fields InitData fills, then the saved level is read.
    void Setup(DataType type, std::string_view des, std::string_view key, double cost, double mul);

    int m_mapId;
    std::string m_des;
    DataType m_dataType = DataType::Arrest;
    int maxLevel = 64;
    double defaultCost = 0;
    double costMul = 1;
    float defaultAttribute = 1;
    float addAttribute = 1;
    std::string m_key;
    int m_level = 1;
};
