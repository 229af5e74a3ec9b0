#pragma once
// The main screen's bottom panel: one row per data record of the city on screen, in the order
// work, effect, arrest. Rows are made under "Content" from the row file "ui/templates/" +
// ROW_TEMPLATE on first need and reused on every rebuild; rows past the third are cleared. The
// hidden design row "Content/Item" is the window template's, or a copy of the file when it has none. While
// the panel is open, money and record changes refresh the rows and a city change rebuilds them.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/Payload.h"

namespace engine {
class Node;
class NodeTemplate;
}  // namespace engine
class PrisonDataItemView;

class BottomPanelProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "BottomPanelProxy";
    static constexpr std::string_view ROW_TEMPLATE = "BottomPanelItem";

    std::vector<std::unique_ptr<PrisonDataItemView>> itemViewList;
    engine::Node* item = nullptr;             // the row template "Content/Item", hidden
    engine::Node* transListParent = nullptr;  // "Content"

    BottomPanelProxy();
    ~BottomPanelProxy() override;

    // Finds the template and the list parent and hides the template.
    void Init();
    // Rebuilds the rows, then subscribes GoldChange, DataChange (refresh) and MapChange (rebuild).
    void OnOpen();
    void OnClose();
    void RefreshList();
    void RefreshView();

  private:
    void OnRefreshView(const Payload& objs);
    void OnRefreshList(const Payload& objs);
    std::shared_ptr<const engine::NodeTemplate> m_rowFile;
    bool m_subscribed = false;
};
