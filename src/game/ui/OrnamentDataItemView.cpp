/*
 * Binds one row of the upgrade window to an upgrade item and turns a press of its button into a
 * purchase. SetData fills what stays the same for an item and then calls Refresh, which rewrites
 * what a purchase, the gold or the grade can change. The row borrows its node, controls and item
 * through bare pointers, so m_alive tells the destructor whether the controls still exist.
 */
#include "game/ui/OrnamentDataItemView.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AliveFlag.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/core/Util.h"
#include "game/economy/OrnamentData.h"
#include "game/sim/TutorialType.h"
#include "game/ui/RewardEvents.h"
#include "game/ui/UISprite.h"

OrnamentDataItemView::OrnamentDataItemView(engine::Node* node) : item(node) {
    imgIcon = Util::GetChildControl<engine::Image>(node, "Icon");
    txtName = Util::GetChildControl<engine::Text>(node, "txtName");
    txtDes = Util::GetChildControl<engine::Text>(node, "txtDes");
    btnUpgrade = Util::GetChildControl<engine::Button>(node, "btnOk");
    imgBtnBg = Util::GetChildControl<engine::Image>(node, "btnOk");
    txtCost = Util::GetChildControl<engine::Text>(node, "btnOk/Text");
    if (btnUpgrade != nullptr) btnUpgrade->OnClick().AddListener([this] { OnBtnUpgradeClick(); }, this);
    if (item != nullptr) m_alive = AliveFlag::Of(*item);
}

OrnamentDataItemView::~OrnamentDataItemView() {
    // The button belongs to the node, which can go first when a scene is torn down. The flag is
    // tested before the pointer, since btnUpgrade is not reset when the node dies.
    if (m_alive && *m_alive && btnUpgrade != nullptr) btnUpgrade->OnClick().RemoveListeners(this);
}

void OrnamentDataItemView::SetData(OrnamentData* data) {
    dataInfo = data;
    if (dataInfo == nullptr) {
        ClearData();
        return;
    }
    ui_sprite::SetSprite(imgIcon, "icon" + dataInfo->name(), ui_sprite::kAtlas, true);
    if (txtName != nullptr) txtName->SetText(dataInfo->name());
    if (item != nullptr) item->SetActive(true);
    Refresh();
}

void OrnamentDataItemView::ClearData() {
    dataInfo = nullptr;
    if (item != nullptr) item->SetActive(false);
}

void OrnamentDataItemView::Refresh() {
    if (dataInfo == nullptr) return;
    if (txtDes != nullptr) txtDes->SetText(dataInfo->GetAttributeDes());
    if (txtCost != nullptr) {
        // A locked item shows the grade it needs instead of a price: an unlock level of 5 reads
        // "Lv 5".
        if (dataInfo->State() == OrnamentState::Lock) {
            txtCost->SetText("Lv " + std::to_string(dataInfo->GetUnlockLevel()));
        } else {
            txtCost->SetText(dataInfo->GetCostDes());
        }
    }
    SetActive(dataInfo->CanUpgrade());
}

void OrnamentDataItemView::SetActive(bool active) {
    if (btnUpgrade != nullptr) btnUpgrade->SetInteractable(active);
    ui_sprite::SetSprite(imgBtnBg, active ? "btn_ok@2x" : "btn_disable2@2x");
}

void OrnamentDataItemView::OnBtnUpgradeClick() {
    if (dataInfo == nullptr) return;
    SoundMgr::Instance().PlaySound("up");
    // Taken before the purchase, so that the event below names the item pressed even if a handler
    // gives the row other data meanwhile.
    const OrnamentType type = dataInfo->dataType();
    dataInfo->TryUpgrade();
    Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Ornaments});
    // The event counts items from 1: a type of value 0 triggers "device1LevelUp_finish".
    RewardEvents::Trigger("device" + std::to_string(static_cast<int>(type) + 1) + "LevelUp_finish");
}
