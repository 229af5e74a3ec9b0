#pragma once
// The bonus window for the level-up bonus, the offline earnings and the floating gold. What it
// shows is the last SetData (kept in BonusWindowData, which the economy also sets before it
// opens the window); data set while the window is open shows at once. Closing pays a level-up or
// offline bonus once; collecting asks the reward service for an advertisement, whose answer pays
// the bonus three times when watched, else once (the floating gold only when watched).

#include <string_view>

#include "game/data/BigNumber.h"
#include "game/economy/BonusType.h"
#include "game/economy/BonusWindowData.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class BonusWindow : public BaseWindowWrapper<BonusWindow> {
  public:
    static constexpr std::string_view kTypeName = "BonusWindow";

    engine::Button* btnClosed = nullptr;   // "BgTitle/btnClose"
    engine::Button* btnCollect = nullptr;  // "Bg/btnCollect"
    engine::Text* txtCoin = nullptr;       // "Bg/imgCoin/txtCoin"
    engine::Text* txtTitle = nullptr;      // "BgTitle/txtTitle"
    engine::Text* txtMul = nullptr;        // "Bg/btnCollect/mul", the tripling mark
    BonusType bonusType = BonusType::Level;

    // Remembers the bonus and shows it (on the window if it exists, else when it next opens).
    static void SetData(BonusType type, const BigNumber& money);

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnBtnCloseClick();
    void OnBtnCollectClick();
    // Pays the remembered bonus × mul by event (`type` is not read).
    void GetBonusMoney(BonusType type, int mul);

  protected:
    void Update() override;

  private:
    // Title, tripling mark, amount and collect button from BonusWindowData.
    void Show();
    int m_shownSerial = -1;  // the BonusWindowData serial on screen
};
