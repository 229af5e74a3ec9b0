/*
 * Draws the player's balance and a list of redeemable tasks from the records the redeem service
 * holds. Opening requests fresh records and draws at once; later UpdateExchangeView messages lead
 * to the same Refresh, which throws the old entries away and builds new ones. The entry template
 * is loaded once in InitCtrl and must be there before Refresh adds entries.
 */
#include "game/ui/PPExchange.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/ui/PPRedeem.h"
#include "game/ui/RedeemRows.h"
#include "game/ui/RedeemService.h"
#include "game/ui/RedeemText.h"
#include "game/window/WindowControls.h"

PPExchange::~PPExchange() {
    // Once closed, the window has no handlers left to remove; a handler left behind here would
    // point to a destroyed window.
    if (hasOpen) ClearMsg();
}

void PPExchange::InitCtrl() {
    engine::Node& root = GetNode();
    // Loaded first because the design row on the next line is given this template, and kept for
    // the entries made later.
    m_itemTemplate = LocalAssetMgr::Instance().Load_UITemplate(ITEM_TEMPLATE);
    btnExchangeItem = RedeemRows::DesignRow(&root, "btnExchangeItem", m_itemTemplate);
    content = FindChildNode(root, "scrList/Viewport/Content");
    btnClose = FindControl<engine::Button>(root, "btnClose");
    txtPPAmount = FindControl<engine::Text>(root, "Image/txtPPAmount");
}

void PPExchange::OnPreOpen() {
    RedeemService::UpdateUserInfo();
    RedeemService::UpdateTasks();
    // Draws whatever the service holds at this moment, so the window is not blank until another
    // message comes.
    Refresh();
    if (btnClose != nullptr) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
}

void PPExchange::OnPreClose() {
    if (btnClose != nullptr) btnClose->OnClick().RemoveListeners(this);
}

void PPExchange::InitMsg() {
    Send::RegisterMsg(SendType::UpdateExchangeView,
                      BroadcastCallBack::Of<&PPExchange::OnUpdateExchangeView>(this));
}

void PPExchange::ClearMsg() {
    Send::UnregisterMsg(SendType::UpdateExchangeView,
                        BroadcastCallBack::Of<&PPExchange::OnUpdateExchangeView>(this));
}

void PPExchange::OnUpdateExchangeView(const Payload&) {
    Refresh();
}

void PPExchange::Refresh() {
    const std::optional<UserInfo>& user = RedeemService::User();
    // Without a user record the balance is unknown, not zero.
    if (txtPPAmount != nullptr) txtPPAmount->SetText(user ? RedeemText::Money(user->rewardAmount) : "--");
    RedeemRows::Clear(content);
    const std::optional<std::vector<TaskItem>>& tasks = RedeemService::Tasks();
    // No list read yet differs from an empty one, but both leave the content cleared. The balance
    // above is already written by then.
    if (!tasks) return;
    for (const TaskItem& listed : *tasks) {
        engine::Node* entry = RedeemRows::Add(content, m_itemTemplate);
        if (entry == nullptr) return;
        // The entry keeps its own copy: the service's list may be replaced before the press.
        auto task = std::make_shared<const TaskItem>(listed);
        if (auto* button = entry->GetComponent<engine::Button>()) {
            // The payload carries a bare pointer, and the capture of the shared copy keeps its
            // target alive for as long as this listener exists.
            button->OnClick().AddListener(
                [task] { WindowMgr::Instance().OpenWindow<PPRedeem>(Payload{task.get()}); });
        }
        if (engine::Node* cost = entry->Find("txtCost")) {
            if (auto* text = cost->GetComponent<engine::Text>())
                text->SetText(RedeemText::Money(task->rewardAmount));
        }
        // Set either way, so the mark does not depend on how the template left it.
        if (engine::Node* tip = entry->Find("imgRedTip")) tip->SetActive(RedeemService::CanRedeem(*task));
    }
}
