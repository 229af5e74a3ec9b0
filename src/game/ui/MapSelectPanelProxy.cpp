/*
 * Keeps the rows of a scrolling city list in step with the city data. Rows are made on demand by
 * the first refresh, kept in itemViewList where the index equals the city id, and refilled on
 * later opens. The open flag pairs the bus registrations with one removal, whether the panel is
 * closed or destroyed while open.
 */
#include "game/ui/MapSelectPanelProxy.h"

#include "engine/scene/Node.h"
#include "game/core/Send.h"
#include "game/economy/MapMgr.h"

void MapSelectPanelProxy::Load(MapSelectPanelProxy& proxy, const engine::Fields& fields) {
    fields.Read("itemTemplate", proxy.itemTemplate);
}

void MapSelectPanelProxy::Init() {
    if (m_init) return;
    m_init = true;
    rows.Init(GetNode(), itemTemplate);
}

void MapSelectPanelProxy::OnOpen() {
    if (m_open) return;
    m_open = true;
    RefreshList();
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&MapSelectPanelProxy::OnRefreshView>(this));
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&MapSelectPanelProxy::OnRefreshView>(this));
}

void MapSelectPanelProxy::OnClose() {
    if (!m_open) return;
    m_open = false;
    Unsubscribe();
}

void MapSelectPanelProxy::Unsubscribe() {
    Send::UnregisterMsg(SendType::GoldChange,
                        BroadcastCallBack::Of<&MapSelectPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::DataChange,
                        BroadcastCallBack::Of<&MapSelectPanelProxy::OnRefreshView>(this));
}

void MapSelectPanelProxy::OnDestroy() {
    // A panel destroyed while open is still registered, and the handlers carry its pointer, so
    // they go before the rows are dropped.
    if (m_open) Unsubscribe();
    m_open = false;
    itemViewList.clear();
}

void MapSelectPanelProxy::RefreshList() {
    Init();
    MapMgr& maps = MapMgr::Instance();
    const int count = static_cast<int>(MapMgr::maps.size());
    for (int id = 0; id < count; ++id) {
        // Ids rise by one from 0, so a new row lands at its own id. With 3 cities the first pass
        // makes rows 0 to 2; the next pass just gives them their data again.
        if (id >= static_cast<int>(itemViewList.size())) {
            engine::Node* node = rows.Make(id);
            if (node == nullptr) return;
            itemViewList.push_back(std::make_unique<MapSelectItemView>(node, id));
        }
        itemViewList[id]->SetData(maps.GetMapDataByMapId(id));
    }
    for (std::size_t i = count; i < itemViewList.size(); ++i) itemViewList[i]->ClearData();
}

void MapSelectPanelProxy::RefreshView() {
    for (const auto& view : itemViewList) view->Refresh();
}

void MapSelectPanelProxy::OnRefreshView(const Payload&) {
    RefreshView();
}
