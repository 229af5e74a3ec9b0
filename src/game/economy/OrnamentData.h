#pragma once
// An upgrade item of one city: level 0 to 20 (saved under `key` + city id), an unlock state (saved
// under "UnlockOrnament" + name + city id) that goes Lock → CanUnlock at the item's grade and
// CanUnlock → Unlock with the first purchase, and a price of defaultCost × (level + 1). The first
// purchase announces UnlockNewOrnament before any money is taken; every purchase sends
// OrnamentDataChange. The four items differ only in the values InitData sets.

#include <string>
#include <string_view>

#include "game/data/BigNumber.h"
#include "game/economy/OrnamentType.h"

class OrnamentData {
  public:
    static constexpr std::string_view UNLOCK_KEY = "UnlockOrnament";

    virtual ~OrnamentData() = default;
    OrnamentData(const OrnamentData&) = delete;
    OrnamentData& operator=(const OrnamentData&) = delete;

    // Fills the fields and loads the level; each item's constructor calls it.
    virtual void InitData() = 0;
    // defaultAttribute + addAttribute × level.
    virtual float GetAttribute() const;
    // des, attribute and unit joined: "Income increase: 5%".
    virtual std::string GetAttributeDes() const;

    int Level() const { return m_level; }
    // Stores and saves; sends nothing.
    void SetLevel(int value);
    OrnamentState State() const { return state; }
    // Stores and saves on a real change; sends nothing.
    void SetState(OrnamentState value);
    void RefreshState();
    void Refresh() { RefreshState(); }

    int GetMaxLevel() const { return maxLevel; }
    int GetUnlockLevel() const { return unlockLevel; }
    bool IsMax() const { return m_level >= maxLevel; }
    BigNumber GetCost() const;
    // The short price label, or "Max" at the top level.
    std::string GetCostDes() const;
    bool CanUpgrade() const;
    // Buys the next level, only for the city on screen and when unlocked enough and affordable.
    void TryUpgrade();
    void DoUpgrade();

    int mapId() const { return m_mapId; }
    OrnamentType dataType() const { return m_dataType; }
    const std::string& name() const { return m_name; }
    const std::string& key() const { return m_key; }

  protected:
    explicit OrnamentData(int mapId) : m_mapId(mapId) {}

    struct Config {
        OrnamentType type;
        std::string_view name;
        std::string_view des;
        std::string_view unit;
        std::string_view key;
        int unlockLevel;
        double cost;  // price of level 0 → 1, also what each level adds
        float addAttribute;
    };
    // The fields InitData fills, then the saved level is read.
    void Setup(const Config& config);
    // After InitData: the saved state, then a refresh against the city's grade.
    void LoadState();

    int m_mapId;
    std::string m_name;
    std::string m_des;
    std::string m_unit;
    OrnamentType m_dataType = OrnamentType::PoliceStation;
    OrnamentState state = OrnamentState::Lock;
    int unlockLevel = 0;
    int maxLevel = 20;
    double defaultCost = 0;
    double costMul = 0;
    float defaultAttribute = 0;
    float addAttribute = 1;
    std::string m_key;
    int m_level = 0;
};
