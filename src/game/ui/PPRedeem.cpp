/*
 * Fills the redeem window from a copy of one task. Opening with parameters stores the task, then
 * Show writes the card value, rebuilds the condition rows and sets the redeem and locked buttons
 * from RedeemService::CanRedeem. The rows only display numbers and take no part in that decision.
 * Button listeners are added in OnPreOpen and removed in OnPreClose under the owner `this`, while
 * InitMsg and ClearMsg pair up for the UpdateTasks handler. The history and confirm windows are
 * handed just the task id.
 */
#include "game/ui/PPRedeem.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/ui/PPConfirm.h"
#include "game/ui/PPExchangeStatus.h"
#include "game/ui/RedeemRows.h"
#include "game/ui/RedeemService.h"
#include "game/ui/RedeemText.h"
#include "game/window/WindowControls.h"

PPRedeem::~PPRedeem() {
    // The handler is bound to this object, so one left registered would be called on a destroyed
    // window at the next UpdateTasks.
    if (hasOpen) ClearMsg();
}

void PPRedeem::InitCtrl() {
    engine::Node& root = GetNode();
    // Loaded before the design row is looked up, because DesignRow takes the template, as does
    // each later AddRow.
    m_rowTemplate = LocalAssetMgr::Instance().Load_UITemplate(ROW_TEMPLATE);
    taskItem = RedeemRows::DesignRow(&root, "taskItem", m_rowTemplate);
    txtCost = FindControl<engine::Text>(root, "bg/imgPPcard/txtCost");
    btnHistory = FindControl<engine::Button>(root, "bg/btnHistory");
    btnRedeem = FindControl<engine::Button>(root, "bg/btnRedeem");
    btnLocked = FindControl<engine::Button>(root, "bg/btnRedeem/Locked");
    btnClose = FindControl<engine::Button>(root, "bg/btnClose");
    content = FindChildNode(root, "bg/scrList/Viewport/Content");
}

void PPRedeem::OnPreOpenWithParams(const Payload& parms) {
    // The payload distinguishes a const from a non-const pointer, so both forms are tried. A null
    // pointer of either kind ends in the last branch.
    if (parms.Is<const TaskItem*>(0) && parms.Get<const TaskItem*>(0) != nullptr) {
        task = *parms.Get<const TaskItem*>(0);
    } else if (parms.Is<TaskItem*>(0) && parms.Get<TaskItem*>(0) != nullptr) {
        task = *parms.Get<TaskItem*>(0);
    } else {
        engine::log::Warning("ui", "PPRedeem: opened without a task");
        // An empty task replaces whatever an earlier opening left behind.
        task = TaskItem{};
    }
    Show();
}

void PPRedeem::Show() {
    if (txtCost != nullptr) txtCost->SetText(RedeemText::Money(task.rewardAmount));
    // Old rows go first; otherwise a second opening would append its rows below them.
    RedeemRows::Clear(content);
    const std::optional<UserInfo>& user = RedeemService::User();
    // Without a user record the service's counters read as 0 (nothing can be redeemed then).
    AddRow("Amazon card collection", task.targetAmount, user ? user->rewardAmount : 0);
    AddRow("Active days", task.onlineDayNum, user ? user->onlineDayNum : 0);
    AddRow("unlock city amount", task.unlockCountry, MapMgr::Instance().GetUnlockMapCount());
    // Label and progress both come from the task's own city, countryId.
    AddRow("Achieve " + RedeemText::CityName(task.countryId) + " levels", task.countryLevel,
           GradeMgr::Instance().GetGradeById(task.countryId));
    AddRow("Character collection amount", task.policeSkinNum, SkinMgr::Instance().SkinAccuCount());
    AddRow("Using buff amount", task.randomBuffTimes, DataMgr::Instance().RandbuffUseTimes());
    const bool canRedeem = RedeemService::CanRedeem(task);
    if (btnRedeem != nullptr) btnRedeem->SetInteractable(canRedeem);
    // The locked button is shown exactly when the redeem button is not interactable.
    if (btnLocked != nullptr) btnLocked->GetNode().SetActive(!canRedeem);
}

void PPRedeem::AddRow(const std::string& description, int target, int progress) {
    engine::Node* row = RedeemRows::Add(content, m_rowTemplate);
    if (row == nullptr) return;
    if (engine::Node* desc = row->Find("txtDesc")) {
        if (auto* text = desc->GetComponent<engine::Text>()) text->SetText(description);
    }
    if (engine::Node* prog = row->Find("txtProg")) {
        if (auto* text = prog->GetComponent<engine::Text>()) {
            text->SetText(std::to_string(progress) + "/" + std::to_string(target));
            // Progress 3 of 5 reads "3/5" in SHORT_COLOR; 5 of 5, or 0 of 0, keeps the template's
            // colour.
            if (progress < target) text->SetColor(SHORT_COLOR);
        }
    }
}

void PPRedeem::OnPreOpen() {
    if (btnHistory != nullptr) {
        btnHistory->OnClick().AddListener(
            [this] { WindowMgr::Instance().OpenWindow<PPExchangeStatus>(Payload{task.taskId}); }, this);
    }
    if (btnRedeem != nullptr) {
        btnRedeem->OnClick().AddListener(
            [this] { WindowMgr::Instance().OpenWindow<PPConfirm>(Payload{task.taskId}); }, this);
    }
    if (btnClose != nullptr) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (btnLocked != nullptr)
        btnLocked->OnClick().AddListener([] { WindowMgr::Instance().ShowFloatTip(std::string(NOT_YET_TIP)); },
                                         this);
}

void PPRedeem::OnPreClose() {
    // Without this, each reopening would add a further listener and one press would act several
    // times.
    for (engine::Button* button : {btnHistory, btnRedeem, btnClose, btnLocked})
        if (button != nullptr) button->OnClick().RemoveListeners(this);
}

void PPRedeem::InitMsg() {
    Send::RegisterMsg(SendType::UpdateTasks, BroadcastCallBack::Of<&PPRedeem::OnUpdateTasks>(this));
}

void PPRedeem::ClearMsg() {
    Send::UnregisterMsg(SendType::UpdateTasks, BroadcastCallBack::Of<&PPRedeem::OnUpdateTasks>(this));
}

void PPRedeem::OnUpdateTasks(const Payload&) {
    CloseWindow();
}
