/*
 * Wires two buttons to their actions: InitCtrl looks them up, OnPreOpen adds their click listeners
 * and OnPreClose takes them off again. A button that was not found stays null and is skipped in
 * both.
 */
#include "game/window/QuitConfirm.h"

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

void QuitConfirm::InitCtrl() {
    if (engine::Node* quit = GetNode().Find("imgBg/btnQuit")) btnQuit = quit->GetComponent<engine::Button>();
    if (engine::Node* stay = GetNode().Find("imgBg/btnClose")) btnStay = stay->GetComponent<engine::Button>();
    if (btnQuit == nullptr) engine::log::Warning("ui", "QuitConfirm: no button imgBg/btnQuit");
    if (btnStay == nullptr) engine::log::Warning("ui", "QuitConfirm: no button imgBg/btnClose");
}

void QuitConfirm::OnPreOpen() {
    // The window passes itself as the listeners' owner, the key OnPreClose removes them by; left
    // in place, they would pile up with each opening.
    if (btnQuit != nullptr) btnQuit->OnClick().AddListener([this] { OnClickQuit(); }, this);
    if (btnStay != nullptr) btnStay->OnClick().AddListener([this] { CloseWindow(); }, this);
}

void QuitConfirm::OnPreClose() {
    if (btnQuit != nullptr) btnQuit->OnClick().RemoveListeners(this);
    if (btnStay != nullptr) btnStay->OnClick().RemoveListeners(this);
}

void QuitConfirm::OnClickQuit() {
    engine::log::Info("ui", "the player quits the game");
    CloseWindow();
    engine::GetApp().Quit();
}
