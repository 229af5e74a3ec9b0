#pragma once
// The redemption list: the player's balance and one entry per task the service offers, in list
// order; an entry shows the card's value, a red tip when the task can be redeemed now, and opens
// PPRedeem for its task. Opening reads the user record and the task list again; UpdateExchangeView
// while open redraws from what was read last.

#include <memory>
#include <string_view>

#include "game/ui/RedeemWindows.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Node;
class NodeTemplate;
class Text;
}  // namespace engine

class PPExchange : public BaseWindowWrapper<PPExchange> {
  public:
    static constexpr std::string_view kTypeName = "PPExchange";
    // The entry template file below "ui/templates/".
    static constexpr std::string_view ITEM_TEMPLATE = "PPExchangeItem";

    engine::Node* btnExchangeItem = nullptr;  // "btnExchangeItem", the hidden design entry
    engine::Node* content = nullptr;          // "scrList/Viewport/Content", parent of the entries
    engine::Button* btnClose = nullptr;       // "btnClose"
    engine::Text* txtPPAmount = nullptr;      // "Image/txtPPAmount", the balance

    // A window destroyed while open (the scene cleared) takes its bus handlers with it.
    ~PPExchange() override;

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;

    // Writes the balance and rebuilds the entries from the last task list read.
    void Refresh();

  private:
    void OnUpdateExchangeView(const Payload& objs);

    std::shared_ptr<const engine::NodeTemplate> m_itemTemplate;
};
