#pragma once
// What the bonus window shows when it next opens: the kind of bonus and its amount, as the last
// SetData before WindowMgr.OpenWindow<BonusWindow>() left them. The economy sets it for the
// level-up bonus and the offline earnings; the window reads it when it opens.

#include <string_view>

#include "game/core/Singleton.h"
#include "game/data/BigNumber.h"
#include "game/economy/BonusType.h"
#include "game/window/WindowMgr.h"

class BonusWindowData : public Singleton<BonusWindowData> {
  public:
    void SetData(BonusType type, const BigNumber& money) {
        m_type = type;
        m_money = money;
        ++m_serial;
    }
    BonusType Type() const { return m_type; }
    const BigNumber& Money() const { return m_money; }
    // Counts SetData calls, so a reader can tell a fresh offer from the one it showed.
    int Serial() const { return m_serial; }

  private:
    friend class Singleton<BonusWindowData>;
    BonusWindowData() = default;

    BonusType m_type = BonusType::Level;
    BigNumber m_money;
    int m_serial = 0;
};
