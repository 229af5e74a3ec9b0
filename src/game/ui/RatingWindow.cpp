/*
 * InitCtrl fills the three button pointers, OnPreOpen hooks the clicks up and OnPreClose takes
 * them off again, so InitCtrl has to run first. Each listener is added with `this` as its key,
 * which lets OnPreClose remove this window's listeners without keeping handles. A null button is
 * skipped in both places.
 */
#include "game/ui/RatingWindow.h"

#include "engine/ui/Button.h"
#include "game/core/SoundMgr.h"
#include "game/ui/RateMgr.h"
#include "game/window/WindowControls.h"

void RatingWindow::InitCtrl() {
    btnYes = FindControl<engine::Button>(GetNode(), "Bg/btnYes");
    btnNo = FindControl<engine::Button>(GetNode(), "Bg/btnNo");
    btnClose = FindControl<engine::Button>(GetNode(), "BgTitle/btnClose");
}

void RatingWindow::OnPreOpen() {
    if (btnYes) btnYes->OnClick().AddListener([this] { OnClickYes(); }, this);
    if (btnNo) btnNo->OnClick().AddListener([this] { OnClickNo(); }, this);
    if (btnClose) btnClose->OnClick().AddListener([this] { OnClickNo(); }, this);
}

void RatingWindow::OnPreClose() {
    if (btnYes) btnYes->OnClick().RemoveListeners(this);
    if (btnNo) btnNo->OnClick().RemoveListeners(this);
    if (btnClose) btnClose->OnClick().RemoveListeners(this);
}

void RatingWindow::OnClickYes() {
    SoundMgr::Instance().PlaySound("Click");
    RateMgr::Instance().Rate();
    CloseWindow();
}

void RatingWindow::OnClickNo() {
    SoundMgr::Instance().PlaySound("Click");
    CloseWindow();
}
