#pragma once
// One officer skin: its level and the copies collected towards the next level, both saved at every
// assignment ("Doll_Level" + id, "Doll_Cur_Exp" + id). The first copy unlocks the skin at level 1;
// five waiting copies buy one more level, without a highest level. Each level adds 5% to the money
// of the thieves an officer wearing the skin brings in. The state follows level and copies and is
// refreshed after every change.

#include <string>
#include <string_view>

#include "game/core/SaveRules.h"
#include "game/economy/SkinState.h"

class Skin {
  public:
    static constexpr int MAX_EXP = 5;  // copies per level
    static constexpr std::string_view DOLL_LEVEL = "Doll_Level";
    static constexpr std::string_view DOLL_CUR_EXP = "Doll_Cur_Exp";

    // Loads level and copies of skin `id` (a negative stored value, a damaged save, reads as 0).
    explicit Skin(int id);

    int Id() const { return m_id; }
    SkinState CurSkinState() const { return m_curSkinState; }
    void SetCurSkinState(SkinState state) { m_curSkinState = state; }
    int Level() const { return level; }
    void SetLevel(int value);
    int CurExp() const { return curExp; }
    void SetCurExp(int value);

    // Lock without level and copies; otherwise Unlock below five copies, CanUpgrade from five on.
    void RefreshState();
    // "3/5": copies towards the next level.
    std::string GetProgress() const;
    // Copies over five (the tile's fill).
    float GetFill() const;
    // "+ 15%" at level 3.
    std::string GetAttribute() const;
    // 5 × level / 100: the share added to the money of the officer's thieves.
    float GetAdditionValue() const;
    bool CanUpgrade() const { return curExp > MAX_EXP - 1 && level < SaveRules::kMaxSkinLevel; }
    // One more copy (the first one sets level 1); sends SkinInfoChange [id].
    void AddExp();
    // With five copies or more: five of them buy a level; sends SkinInfoChange [id]. Else nothing.
    void TryUpgrade();

    int levelMul = 5;  // percent per level

  private:
    std::string Key(std::string_view prefix) const { return std::string(prefix) + std::to_string(m_id); }

    int m_id;
    SkinState m_curSkinState = SkinState::Lock;
    int level = 0;
    int curExp = 0;
};
