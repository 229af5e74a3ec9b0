/*
 * Drives one row of the city list, turning a city's state into texts, icons and what the button
 * does. SetData supplies the city and shows the row, Refresh redraws it from the state, and a
 * click unlocks the city or travels to it and then redraws. Bus messages redraw it too when a city
 * changes elsewhere. The row's nodes can be destroyed before this object, so m_alive is consulted
 * before they are used in Refresh and the destructor.
 */
#include "game/ui/MapSelectItemView.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AliveFlag.h"
#include "game/core/Send.h"
#include "game/core/Util.h"
#include "game/economy/MapData.h"
#include "game/economy/MapMgr.h"
#include "game/ui/UISprite.h"

MapSelectItemView::MapSelectItemView(engine::Node* node, int id) : item(node), mapId(id) {
    imgIcon = Util::GetChildControl<engine::Image>(node, "Icon");
    txtName = Util::GetChildControl<engine::Text>(node, "txtName");
    btnUpgrade = Util::GetChildControl<engine::Button>(node, "btnOk");
    // The same node as btnUpgrade: the button takes the clicks, and this image carries the
    // background that SetActive swaps.
    imgBtnBg = Util::GetChildControl<engine::Image>(node, "btnOk");
    selected = Util::GetChildControl<engine::Node>(node, "btnOk/Selected");
    txtState = Util::GetChildControl<engine::Text>(node, "btnOk/Text");
    txtEffect = Util::GetChildControl<engine::Text>(node, "imgCoin/txtEffect");
    imgCoin = Util::GetChildControl<engine::Node>(node, "imgCoin");
    imgLock = Util::GetChildControl<engine::Node>(node, "imgLock");
    imgGo = Util::GetChildControl<engine::Node>(node, "btnOk/Go");
    if (selected != nullptr) selected->SetActive(false);
    // The lambda holds a raw this, so the listener must not outlive the view; the owner tag lets
    // the destructor remove it.
    if (btnUpgrade != nullptr) btnUpgrade->OnClick().AddListener([this] { OnBtnClick(); }, this);
    // Taken while the node certainly exists. It can be asked later whether the node is still
    // there, which the raw pointers cannot tell.
    if (item != nullptr) m_alive = AliveFlag::Of(*item);
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&MapSelectItemView::OnMapChange>(this));
    Send::RegisterMsg(SendType::MapInfoChange,
                      BroadcastCallBack::Of<&MapSelectItemView::OnMapInfoChange>(this));
}

MapSelectItemView::~MapSelectItemView() {
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&MapSelectItemView::OnMapChange>(this));
    Send::UnregisterMsg(SendType::MapInfoChange,
                        BroadcastCallBack::Of<&MapSelectItemView::OnMapInfoChange>(this));
    // If the node is gone, its button went with it and btnUpgrade dangles, so the flag is tested
    // before the pointer is used.
    if (m_alive && *m_alive && btnUpgrade != nullptr) btnUpgrade->OnClick().RemoveListeners(this);
}

void MapSelectItemView::SetData(MapData* data) {
    // The view keeps a plain pointer and never deletes the data, so the data has to stay valid
    // until it is replaced or cleared.
    dataInfo = data;
    if (dataInfo == nullptr) {
        ClearData();
        return;
    }
    ui_sprite::SetSprite(imgIcon, dataInfo->MapName() + "@2x");
    if (txtName != nullptr) txtName->SetText(dataInfo->MapName());
    if (item != nullptr) item->SetActive(true);
    Refresh();
}

void MapSelectItemView::ClearData() {
    dataInfo = nullptr;
    if (item != nullptr) item->SetActive(false);
}

void MapSelectItemView::Refresh() {
    // Map messages can still arrive after the row's nodes are destroyed, since the handlers stay
    // registered until the destructor runs.
    if (dataInfo == nullptr || (m_alive && !*m_alive)) return;
    MapMgr& maps = MapMgr::Instance();
    const MapState state = dataInfo->State();
    // A lambda, so the income is worked out only for the two states that show it.
    const auto income = [&] { return maps.GetIncomeBySeconds(mapId).To3LengthString() + "/s"; };
    switch (state) {
        case MapState::Lock:
            if (txtState != nullptr)
                txtState->SetText(maps.GetMapName(mapId - 1) + "\n Lv " +
                                  std::to_string(dataInfo->GetUnlockLevel()));
            break;
        case MapState::Unlock:
            if (txtState != nullptr) txtState->SetText("");
            if (txtEffect != nullptr) txtEffect->SetText(income());
            break;
        case MapState::CanUnlock:
            // Prices read alike everywhere: three digits and a unit.
            if (txtState != nullptr) txtState->SetText(dataInfo->GetCost().ToString());
            break;
        case MapState::InUse:
            if (txtEffect != nullptr) txtEffect->SetText(income());
            break;
    }
    if (selected != nullptr) selected->SetActive(state == MapState::InUse);
    // A locked city has no income to show: a lock stands where the coin and its income would, and
    // the button says what the city needs. The switch to an unlocked city shows where it goes.
    const bool locked = state == MapState::Lock || state == MapState::CanUnlock;
    if (imgCoin != nullptr) imgCoin->SetActive(!locked);
    if (imgLock != nullptr) imgLock->SetActive(locked);
    if (imgGo != nullptr) imgGo->SetActive(state == MapState::Unlock);
    // The button works for a city that can be bought now or one that is open but not current;
    // otherwise it is greyed out.
    SetActive(dataInfo->CanUnlock() || state == MapState::Unlock);
}

void MapSelectItemView::SetActive(bool active) {
    // Concerns only the button, not the row's visibility, which SetData and ClearData control.
    if (btnUpgrade != nullptr) btnUpgrade->SetInteractable(active);
    ui_sprite::SetSprite(imgBtnBg, active ? "btn_ok@2x" : "btn_disable2@2x");
}

void MapSelectItemView::OnBtnClick() {
    if (dataInfo == nullptr) return;
    switch (dataInfo->State()) {
        case MapState::Lock:
        // Both states make the attempt, and TryUnlock decides the outcome.
        case MapState::CanUnlock:
            dataInfo->TryUnlock();
            break;
        case MapState::Unlock:
            MapMgr::Instance().SetCurrentMap(mapId);
            break;
        case MapState::InUse:
            break;
    }
    // Redraws whatever the outcome, so the row is right even if the click sent no message.
    Refresh();
}

void MapSelectItemView::OnMapChange(const Payload&) {
    // Runs whichever city was chosen, because the row of the city left behind has to drop its mark
    // as well.
    Refresh();
}

void MapSelectItemView::OnMapInfoChange(const Payload& objs) {
    // Only this row's own city matters here; a payload without an int is ignored.
    if (objs.Is<int>(0) && objs.Get<int>(0) == mapId) Refresh();
}
