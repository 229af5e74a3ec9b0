#pragma once
// The list inside the city window: one row per city, in id order. While open it refreshes the
// rows on GoldChange and DataChange (prices become affordable, income estimates change); the rows
// follow city changes themselves.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/core/Payload.h"
#include "game/ui/MapSelectItemView.h"
#include "game/ui/PanelRows.h"

class MapSelectPanelProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "MapSelectPanelProxy";

    std::vector<std::unique_ptr<MapSelectItemView>> itemViewList;
    PanelRows rows;                              // "Content" and its hidden row "Content/Item"
    std::string itemTemplate = "MapSelectItem";  // row file below ui/templates/

    void Init();
    void OnOpen();
    void OnClose();
    void RefreshList();
    void RefreshView();
    bool IsOpen() const { return m_open; }

    // Field: itemTemplate.
    static void Load(MapSelectPanelProxy& proxy, const engine::Fields& fields);

  protected:
    void OnDestroy() override;

  private:
    void OnRefreshView(const Payload& objs);
    void Unsubscribe();

    bool m_open = false;
    bool m_init = false;
};
