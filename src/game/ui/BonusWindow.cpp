/*
 * Presents one pending bonus with its amount and lets the player either take it plainly or ask for
 * the advertised reward. SetData() stores the bonus in BonusWindowData, and Show() copies it from
 * there to the labels, so a closed window loses nothing: it reads the store on opening. Update()
 * compares serials to catch data that was stored without going through SetData(). The close button
 * pays by message through GetBonusMoney(), while the collect button sends no payment itself and
 * only triggers a reward event.
 */
#include "game/ui/BonusWindow.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Send.h"
#include "game/core/Util.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/ui/RateMgr.h"
#include "game/ui/RewardEvents.h"

void BonusWindow::SetData(BonusType type, const BigNumber& money) {
    // Stored before the window is asked for, because Show() reads everything back from
    // BonusWindowData.
    BonusWindowData::Instance().SetData(type, money);
    // An open window shows it now; a closed one when it opens (asking for the instance of a
    // window never opened would create it).
    if (WindowMgr::Instance().IsOpen(WindowTypeName<BonusWindow>::value)) {
        if (BonusWindow* window = Instance()) window->Show();
    }
}

void BonusWindow::InitCtrl() {
    btnClosed = Util::GetChildControl<engine::Button>(&GetNode(), "BgTitle/btnClose");
    btnCollect = Util::GetChildControl<engine::Button>(&GetNode(), "Bg/btnCollect");
    txtCoin = Util::GetChildControl<engine::Text>(&GetNode(), "Bg/imgCoin/txtCoin");
    txtTitle = Util::GetChildControl<engine::Text>(&GetNode(), "BgTitle/txtTitle");
    txtMul = Util::GetChildControl<engine::Text>(&GetNode(), "Bg/btnCollect/mul");
    if (btnClosed != nullptr) btnClosed->OnClick().AddListener([this] { OnBtnCloseClick(); }, this);
    if (btnCollect != nullptr) btnCollect->OnClick().AddListener([this] { OnBtnCollectClick(); }, this);
    Show();
}

void BonusWindow::OnPreOpen() {
    Show();
}

void BonusWindow::Update() {
    // The economy sets the data directly; a new offer while the window is open shows at once.
    if (BonusWindowData::Instance().Serial() != m_shownSerial) Show();
}

void BonusWindow::Show() {
    const BonusWindowData& data = BonusWindowData::Instance();
    // Remembering the serial keeps Update() from drawing the same data again on each frame.
    m_shownSerial = data.Serial();
    bonusType = data.Type();
    const char* title = "Level";
    bool tripled = true;
    switch (bonusType) {
        case BonusType::Level:
            break;
        case BonusType::Fly:
            title = "Bonus";
            tripled = false;
            break;
        case BonusType::Offline:
            title = "Offline";
            break;
    }
    if (txtTitle != nullptr) txtTitle->SetText(title);
    if (txtMul != nullptr) txtMul->SetEnabled(tripled);
    if (btnCollect != nullptr) btnCollect->SetInteractable(true);
    if (txtCoin != nullptr) txtCoin->SetText(data.Money().To3LengthString());
}

void BonusWindow::OnBtnCloseClick() {
    if (!hasOpen) return;
    const BonusType type = bonusType;
    // GetBonusMoney() goes by the bonusType member, so the payment is sent before closing, while
    // the member still matches what was on screen. A floating bonus closed this way pays nothing.
    if (type != BonusType::Fly) GetBonusMoney(type, 1);
    CloseWindow();
    if (type == BonusType::Level) {
        RewardEvents::Trigger("countryLevelUp_close");
        RewardEvents::Trigger("countryLevelUp_finish");
    }
}

void BonusWindow::OnBtnCollectClick() {
    if (!hasOpen) return;
    // Copied first, so the event chosen below depends on the bonus that was shown, whatever
    // closing the window sets off.
    const BonusType type = bonusType;
    CloseWindow();
    switch (type) {
        case BonusType::Level:
            RateMgr::Instance().ShowRate(GradeMgr::Instance().GetGradeById(0));
            RewardEvents::Trigger("countryLevelUp_plus");
            break;
        case BonusType::Offline:
            RewardEvents::Trigger("offlineReward_plus");
            break;
        case BonusType::Fly:
            RewardEvents::Trigger("goldFloat");
            break;
    }
}

void BonusWindow::GetBonusMoney(BonusType, int mul) {
    const int city = MapMgr::Instance().CurrentMapId();
    switch (bonusType) {
        case BonusType::Level:
            Send::SendMsg(SendType::GetLevelUpBonus, Payload{mul, city});
            break;
        case BonusType::Fly:
            Send::SendMsg(SendType::GetFlyBonus, Payload{mul, city});
            break;
        case BonusType::Offline:
            // The offline message carries only the multiplier; the other two also name the city on
            // screen, so for city 2 a plain close of a level-up bonus sends {1, 2}.
            Send::SendMsg(SendType::CollectOffline, Payload{mul});
            break;
    }
}
