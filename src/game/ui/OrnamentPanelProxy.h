#pragma once
// The list inside the upgrade window: one row per upgrade item of the city on screen, in the
// order police station, light, police, police car. While open it refreshes the rows on
// GoldChange, GradeChange and OrnamentDataChange, and rebuilds them for the new city on MapChange.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/core/Payload.h"
#include "game/ui/OrnamentDataItemView.h"
#include "game/ui/PanelRows.h"

class OrnamentPanelProxy : public engine::Component {
  public:
    static constexpr std::string_view kTypeName = "OrnamentPanelProxy";
    static constexpr int EQUIP_COUNT = 4;

    std::vector<std::unique_ptr<OrnamentDataItemView>> itemViewList;
    PanelRows rows;                             // "Content" and its hidden row "Content/Item"
    std::string itemTemplate = "OrnamentItem";  // row file below ui/templates/

    void Init();
    void OnOpen();
    void OnClose();
    void RefreshList();
    void RefreshView();
    bool IsOpen() const { return m_open; }

    // Field: itemTemplate.
    static void Load(OrnamentPanelProxy& proxy, const engine::Fields& fields);

  protected:
    void OnDestroy() override;

  private:
    void OnRefreshView(const Payload& objs);
    void OnRefreshList(const Payload& objs);
    void Unsubscribe();

    bool m_open = false;
    bool m_init = false;
};
