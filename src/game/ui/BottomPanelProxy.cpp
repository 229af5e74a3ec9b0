/*
 * Keeps a short list of record rows in step with the city on screen. Init() has to run before
 * OnOpen(), since it finds the list parent and loads the row file that RefreshList() builds from.
 * RefreshList() binds rows to the current city's records, while the cheaper RefreshView() only
 * redraws the rows already bound. The m_subscribed flag pairs registration with removal.
 */
#include "game/ui/BottomPanelProxy.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/economy/BaseData.h"
#include "game/economy/DataMgr.h"
#include "game/ui/PrisonDataItemView.h"

BottomPanelProxy::BottomPanelProxy() = default;
BottomPanelProxy::~BottomPanelProxy() {
    // The registered callbacks point at this object, so they must be removed before it is gone.
    if (m_subscribed) OnClose();
}

void BottomPanelProxy::Init() {
    transListParent = GetNode().Find("Content");
    if (transListParent == nullptr) engine::log::Warning("ui", "BottomPanelProxy: no list parent Content");
    // Loaded even when the window has its own design row, because RefreshList() copies the file
    // and not that row.
    if (!m_rowFile) m_rowFile = LocalAssetMgr::Instance().Load_UITemplate(ROW_TEMPLATE);
    item = GetNode().Find("Content/Item");
    if (item == nullptr && transListParent != nullptr && m_rowFile) {
        item = engine::Instantiate(*m_rowFile, transListParent);
        item->SetName("Item");
    }
    if (item) item->SetActive(false);
}

void BottomPanelProxy::OnOpen() {
    // Comes before the subscription check, so a repeated open still rebuilds the rows but does not
    // register the callbacks twice.
    RefreshList();
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshView>(this));
    Send::RegisterMsg(SendType::DataChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshView>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshList>(this));
}

void BottomPanelProxy::OnClose() {
    if (!m_subscribed) return;
    m_subscribed = false;
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::DataChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshView>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&BottomPanelProxy::OnRefreshList>(this));
}

void BottomPanelProxy::RefreshList() {
    const Datas datas = DataMgr::Instance().GetCurrentDatas();
    BaseData* const records[] = {datas.workData, datas.effectData, datas.arrestData};
    std::size_t row = 0;
    for (BaseData* record : records) {
        // A row is created only where none exists yet: the first call makes Item0, Item1 and
        // Item2, and later calls just give those rows new records. Without a row file or parent
        // the loop stops and leaves the list as it is.
        if (row >= itemViewList.size()) {
            if (!m_rowFile || transListParent == nullptr) break;
            engine::Node* copy = engine::Instantiate(*m_rowFile, transListParent);
            copy->SetName("Item" + std::to_string(row));
            itemViewList.push_back(std::make_unique<PrisonDataItemView>(copy));
        }
        itemViewList[row]->SetData(record);
        ++row;
    }
    for (std::size_t i = row; i < itemViewList.size(); ++i) itemViewList[i]->ClearData();
}

void BottomPanelProxy::RefreshView() {
    for (const std::unique_ptr<PrisonDataItemView>& view : itemViewList) view->Refresh();
}

void BottomPanelProxy::OnRefreshView(const Payload&) {
    RefreshView();
}

void BottomPanelProxy::OnRefreshList(const Payload&) {
    RefreshList();
}
