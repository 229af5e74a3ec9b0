/*
 * Fills the upgrade list with the items of the current city and keeps it fresh while it is open.
 * Two kinds of message are told apart: those that change what an item shows lead to RefreshView,
 * which keeps the rows' items, while a change of city leads to RefreshList, which gives the rows
 * new ones. Registration happens in OnOpen and is undone once, by OnClose or OnDestroy, with
 * m_open as the guard.
 */
#include "game/ui/OrnamentPanelProxy.h"

#include "engine/scene/Node.h"
#include "game/core/Send.h"
#include "game/economy/OrnamentData.h"
#include "game/economy/OrnamentMgr.h"

void OrnamentPanelProxy::Load(OrnamentPanelProxy& proxy, const engine::Fields& fields) {
    fields.Read("itemTemplate", proxy.itemTemplate);
}

void OrnamentPanelProxy::Init() {
    if (m_init) return;
    m_init = true;
    rows.Init(GetNode(), itemTemplate);
}

void OrnamentPanelProxy::OnOpen() {
    if (m_open) return;
    m_open = true;
    RefreshList();
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    Send::RegisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    Send::RegisterMsg(SendType::OrnamentDataChange,
                      BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    // Refreshing is not enough here: the rows hold pointers to the previous city's items, so they
    // must be given the new city's.
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshList>(this));
}

void OrnamentPanelProxy::OnClose() {
    if (!m_open) return;
    m_open = false;
    Unsubscribe();
}

void OrnamentPanelProxy::Unsubscribe() {
    Send::UnregisterMsg(SendType::GoldChange,
                        BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::GradeChange,
                        BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::OrnamentDataChange,
                        BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OrnamentPanelProxy::OnRefreshList>(this));
}

void OrnamentPanelProxy::OnDestroy() {
    // After a normal close the handlers are already gone; they are removed here just for a panel
    // destroyed while open.
    if (m_open) Unsubscribe();
    m_open = false;
    itemViewList.clear();
}

void OrnamentPanelProxy::RefreshList() {
    Init();
    const OrnamentDatas datas = OrnamentMgr::Instance().GetCurrentDatas();
    // The order of this array is the order of the rows on screen, and its length must stay
    // EQUIP_COUNT.
    OrnamentData* const items[EQUIP_COUNT] = {datas.policeStationData, datas.lightData, datas.policeData,
                                              datas.policCarData};
    for (int i = 0; i < EQUIP_COUNT; ++i) {
        // Rows are made on the first pass and reused later, so a change of city swaps the items
        // without making new nodes.
        if (i >= static_cast<int>(itemViewList.size())) {
            engine::Node* node = rows.Make(i);
            if (node == nullptr) return;
            itemViewList.push_back(std::make_unique<OrnamentDataItemView>(node));
        }
        itemViewList[i]->SetData(items[i]);
    }
    for (std::size_t i = EQUIP_COUNT; i < itemViewList.size(); ++i) itemViewList[i]->ClearData();
}

void OrnamentPanelProxy::RefreshView() {
    for (const auto& view : itemViewList) view->Refresh();
}

void OrnamentPanelProxy::OnRefreshView(const Payload&) {
    RefreshView();
}

void OrnamentPanelProxy::OnRefreshList(const Payload&) {
    RefreshList();
}
