#pragma once
// The redemption history of one task: a row per past redemption with its date (local, dd/MM/yyyy),
// value and state. A failed one ("Failed") is bold red with a question mark, and pressing it
// explains what to do and where to write. The rows come from a history request made when the
// window opens, under the wait overlay; no history leaves the list empty, and a history without
// entries says that nothing was redeemed yet.

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Fields.h"
#include "game/core/AliveFlag.h"
#include "game/core/SettingsMgr.h"
#include "game/sdk/KivaRecords.h"
#include "game/ui/RedeemWindows.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Node;
class NodeTemplate;
}  // namespace engine

class PPExchangeStatus : public BaseWindowWrapper<PPExchangeStatus> {
  public:
    static constexpr std::string_view kTypeName = "PPExchangeStatus";
    static constexpr std::string_view ROW_TEMPLATE = "PPExchangeStatusItem";
    static constexpr int STATUS_FAILED = 3;

    // The support address of the failed-redemption message: the setting (SettingsMgr), taken when
    // the window is made.
    std::string supportEmail = SettingsMgr::Instance().SupportEmail();

    engine::Button* btnOk = nullptr;     // "imgBg/btnOk"
    engine::Button* btnClose = nullptr;  // "imgBg/btnClose"
    engine::Node* statusItem = nullptr;  // "imgBg/scrList/statusItem", the hidden design row
    engine::Node* content = nullptr;     // "imgBg/scrList/Viewport/Content"
    engine::Node* txtEmpty = nullptr;    // "imgBg/txtEmpty", shown when the history holds no entry

    void InitCtrl() override;
    // [taskId]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnPreOpen() override;
    void OnPreClose() override;

    // Replaces the rows with one per entry (null: none).
    void ShowHistory(const std::optional<std::vector<Kiva::ExchangeItem>>& items);
    // The two-line message a failed row opens.
    std::string FailedMessage() const;

    static void Load(PPExchangeStatus& window, const engine::Fields& fields);

  private:
    std::shared_ptr<const engine::NodeTemplate> m_rowTemplate;
    AliveToken m_alive;
};
