/*
 * Shows the past redemptions of one task, with date, amount and status. Opening with a task id
 * clears the list and requests the history under the wait overlay; the reply goes to ShowHistory,
 * which builds the rows. Since the reply can come after the window is destroyed, it is guarded by
 * a shared alive flag. Failed entries are marked in red, and pressing their status opens an
 * explanation.
 */
#include "game/ui/PPExchangeStatus.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/CSExt.h"
#include "game/core/LocalAssetMgr.h"
#include "game/ui/RedeemRows.h"
#include "game/ui/RedeemService.h"
#include "game/ui/RedeemText.h"
#include "game/window/WindowControls.h"

namespace {

constexpr float kLoadingMaxTime = 10;
constexpr float kLoadingDelay = 1;
constexpr engine::Color kFailedColor{1, 0, 0, 1};

// Gives null both when the path is not in the row and when the node there has no text, so a
// template lacking a field just leaves it out.
engine::Text* TextAt(engine::Node& row, std::string_view path) {
    engine::Node* node = row.Find(path);
    return node ? node->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

void PPExchangeStatus::Load(PPExchangeStatus& window, const engine::Fields& fields) {
    // The address was once a template field; it is a setting now, so a template still carrying it
    // is told that it has no effect.
    if (fields.Has("supportEmail"))
        engine::log::Warning("PPExchangeStatus: the template field supportEmail is ignored; the address is " +
                             window.supportEmail + " from " + std::string(SettingsMgr::SETTINGS_FILE));
}

void PPExchangeStatus::InitCtrl() {
    engine::Node& root = GetNode();
    m_rowTemplate = LocalAssetMgr::Instance().Load_UITemplate(ROW_TEMPLATE);
    btnOk = FindControl<engine::Button>(root, "imgBg/btnOk");
    btnClose = FindControl<engine::Button>(root, "imgBg/btnClose");
    statusItem = RedeemRows::DesignRow(FindChildNode(root, "imgBg/scrList"), "statusItem", m_rowTemplate);
    content = FindChildNode(root, "imgBg/scrList/Viewport/Content");
    txtEmpty = FindChildNode(root, "imgBg/txtEmpty");
}

void PPExchangeStatus::OnPreOpenWithParams(const Payload& parms) {
    const std::string taskId = parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string();
    // Cleared before the request, so that rows of a task viewed earlier do not stand there during
    // the wait. The empty note is hidden too, since nothing is known yet.
    RedeemRows::Clear(content);
    if (txtEmpty != nullptr) txtEmpty->SetActive(false);
    // A shared copy of the flag outlives the window, which a flag read through this could not do.
    std::shared_ptr<const bool> alive = m_alive.Flag();
    WindowMgr::Instance().LoadingCall(
        [this, alive, taskId](std::shared_ptr<LoadingCallEnt> ent) {
            RedeemService::ExchangeList(
                taskId, [this, alive, ent](const std::optional<std::vector<Kiva::ExchangeItem>>& items) {
                    // Finished whether or not the window still exists, because the overlay is not
                    // part of it.
                    ent->Finish();
                    if (*alive) ShowHistory(items);
                });
        },
        kLoadingMaxTime, kLoadingDelay);
}

void PPExchangeStatus::OnPreOpen() {
    // Both buttons close the window. They are registered under this window as owner, which is how
    // OnPreClose finds them again.
    if (btnOk != nullptr) btnOk->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (btnClose != nullptr) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
}

void PPExchangeStatus::OnPreClose() {
    if (btnOk != nullptr) btnOk->OnClick().RemoveListeners(this);
    if (btnClose != nullptr) btnClose->OnClick().RemoveListeners(this);
}

void PPExchangeStatus::ShowHistory(const std::optional<std::vector<Kiva::ExchangeItem>>& items) {
    RedeemRows::Clear(content);
    // A history that came back without entries says so; one that did not come leaves the list empty.
    if (txtEmpty != nullptr) txtEmpty->SetActive(items && items->empty());
    if (!items) return;
    for (const Kiva::ExchangeItem& item : *items) {
        engine::Node* row = RedeemRows::Add(content, m_rowTemplate);
        if (row == nullptr) return;
        if (engine::Text* time = TextAt(*row, "txtTime"))
            time->SetText(Mavo::CSExt::ToDateTimeMs(item.exchangeTime, "dd/MM/yyyy"));
        if (engine::Text* gift = TextAt(*row, "txtGift"))
            gift->SetText(RedeemText::Money(item.exchangeAmount));
        const bool failed = item.exchangeStatus == STATUS_FAILED;
        engine::Text* status = TextAt(*row, "txtStatus");
        if (status != nullptr) status->SetText(RedeemText::StatusName(item.exchangeStatus));
        // The hint mark is set for each row, so entries that did not fail have it switched off
        // whatever the template says.
        if (engine::Node* what = row->Find("txtStatus/imgWhat")) what->SetActive(failed);
        // Bold, color and press are for failed entries alone; the others keep the template's look.
        // The null test also protects the uses of status below.
        if (!failed || status == nullptr) continue;
        status->SetBold(true);
        status->SetColor(kFailedColor);
        // The button sits on the status text's own node, so the word itself is what the player
        // presses.
        if (auto* button = status->GetNode().GetComponent<engine::Button>()) {
            // Built now and copied into the listener, so that a press needs nothing from the
            // window.
            const std::string message = FailedMessage();
            button->OnClick().AddListener([message] { WindowMgr::Instance().ShowConfirm(message); });
        }
    }
}

// The support address comes from the member supportEmail, so the text follows the setting rather
// than a fixed address.
std::string PPExchangeStatus::FailedMessage() const {
    return "Due to the busy sever and a large number of applicants.Please re-enter the <color=red>correct "
           "email "
           "address</color> and we will work on it soon.\n"
           "If you have any other questions, please email <color=red> \"" +
           supportEmail + "\" </color>^.^ ";
}
