/*
 * Hosts the city list and passes the window's opening and closing on to it. InitCtrl() must have
 * found and initialised the panel first; without a panel the window still opens, with only its
 * close button working. InitMsg() and ClearMsg() must name the same message and method, so that
 * the registration is undone.
 */
#include "game/ui/CitySelectWindow.h"

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/core/Send.h"
#include "game/core/Util.h"
#include "game/ui/MapSelectPanelProxy.h"

void CitySelectWindow::InitCtrl() {
    btnClosed = Util::GetChildControl<engine::Button>(&GetNode(), "BgTitle/btnClose");
    mapSelectPanelProxy = Util::GetChildControl<MapSelectPanelProxy>(&GetNode(), "MapSelectPanel");
    if (btnClosed != nullptr) btnClosed->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (mapSelectPanelProxy != nullptr) {
        mapSelectPanelProxy->Init();
    } else {
        engine::log::Warning("ui", "CitySelectWindow: no MapSelectPanel");
    }
}

void CitySelectWindow::OnOpen() {
    if (mapSelectPanelProxy != nullptr) mapSelectPanelProxy->OnOpen();
}

void CitySelectWindow::OnClose() {
    // This override replaces the wrapper's OnClose(), so the base version has to be called
    // explicitly.
    BaseWindowWrapper<CitySelectWindow>::OnClose();
    if (mapSelectPanelProxy != nullptr) mapSelectPanelProxy->OnClose();
}

void CitySelectWindow::InitMsg() {
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&CitySelectWindow::OnMapChange>(this));
}

void CitySelectWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&CitySelectWindow::OnMapChange>(this));
}

void CitySelectWindow::OnMapChange(const Payload&) {
    CloseWindow();
}
