#pragma once
// One task in detail: the card's value and six condition rows (description, "progress/target",
// red-orange while short), the history button and the redeem button, which is usable exactly when
// the task can be redeemed. Any UpdateTasks while open closes it (a successful redemption reads
// the tasks again).

#include <memory>
#include <string_view>

#include "engine/math/Vec.h"
#include "game/sdk/GameSDKRecords.h"
#include "game/ui/RedeemWindows.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Node;
class NodeTemplate;
class Text;
}  // namespace engine

class PPRedeem : public BaseWindowWrapper<PPRedeem> {
  public:
    static constexpr std::string_view kTypeName = "PPRedeem";
    static constexpr std::string_view ROW_TEMPLATE = "PPRedeemTaskItem";
    // The progress colour of a condition not met yet.
    static constexpr engine::Color SHORT_COLOR{250.0f / 255.0f, 16.0f / 255.0f, 0.0f, 1.0f};

    TaskItem task;  // the task shown (a copy: the service's list may be replaced while open)

    engine::Node* taskItem = nullptr;      // "taskItem", the hidden design row
    engine::Text* txtCost = nullptr;       // "bg/imgPPcard/txtCost"
    engine::Button* btnHistory = nullptr;  // "bg/btnHistory"
    engine::Button* btnRedeem = nullptr;   // "bg/btnRedeem"
    // "bg/btnRedeem/Locked": over the redeem button while it is not usable, so that a press on it
    // says what is missing instead of doing nothing.
    engine::Button* btnLocked = nullptr;
    static constexpr std::string_view NOT_YET_TIP = "Reach every goal in red to redeem this card.";
    engine::Button* btnClose = nullptr;  // "bg/btnClose"
    engine::Node* content = nullptr;     // "bg/scrList/Viewport/Content"

    // A window destroyed while open (the scene cleared) takes its bus handlers with it.
    ~PPRedeem() override;

    void InitCtrl() override;
    // [const TaskItem*]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

  private:
    void Show();
    void AddRow(const std::string& description, int target, int progress);
    void OnUpdateTasks(const Payload& objs);

    std::shared_ptr<const engine::NodeTemplate> m_rowTemplate;
};
