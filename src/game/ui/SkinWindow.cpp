/*
 * Builds the skin tiles, runs the box button and plays the animation of an obtained copy. InitCtrl
 * runs first and finds the nodes and the tile template; each opening then rebuilds the views over
 * reusable tile nodes and redraws the button. A click either requests an advertisement that
 * shortens the wait or opens the box, which starts the CloseAnimator task. That task outlasts the
 * click, so it carries a skin id and looks the view up when needed, because the list may have been
 * rebuilt meanwhile.
 */
#include "game/ui/SkinWindow.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Particles.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CoDelegator.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/core/ToolMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/ui/RewardEvents.h"
#include "game/window/LoadingCallEnt.h"
#include "game/window/WindowMgr.h"

namespace {

template <class T>
T* Control(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    T* control = node ? node->GetComponent<T>() : nullptr;
    if (control == nullptr) engine::log::Warning("ui", "SkinWindow: no control at " + std::string(path));
    return control;
}

engine::Node* Child(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    if (node == nullptr) engine::log::Warning("ui", "SkinWindow: no node at " + std::string(path));
    return node;
}

void Show(engine::Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}

// Id 3 gives "Item3". The design tile is plain "Item", so the two kinds of name never collide.
std::string TileName(int id) {
    return "Item" + std::to_string(id);
}

}  // namespace

void SkinWindow::InitCtrl() {
    engine::Node& root = GetNode();
    btnClose = Control<engine::Button>(root, "BgTitle/btnClose");
    btnAD = Control<engine::Button>(root, "btnAD");
    btnADImage = Control<engine::Image>(root, "btnAD");
    txtTime = Control<engine::Text>(root, "btnAD/txtTime");
    txtCaption = Control<engine::RectTransform>(root, "btnAD/Text");
    adMark = Child(root, "btnAD/Image");
    content = Child(root, "Root/Content");
    moveRoot = Child(root, "MoveRoot");
    moveAnimator = Control<engine::Animator>(root, "MoveRoot");
    imgChar = Child(root, "MoveRoot/imgChar");
    imgIcon = Control<engine::Image>(root, "MoveRoot/imgChar/imgIcon");
    mask = Child(root, "Mask");
    chestOpen = Control<engine::Particles>(root, "ChestOpen");

    // The template is kept in a member because InitList instantiates from it at later openings
    // too.
    m_tileFile = LocalAssetMgr::Instance().Load_UITemplate(kTileTemplate);
    if (!m_tileFile) engine::log::Warning("ui", "SkinWindow: no tile template ui/templates/SkinItem");
    if (content != nullptr) {
        itemTemplate = content->Find("Item");
        // A template without the design tile gets one from the tile file, so the path exists.
        if (itemTemplate == nullptr && m_tileFile) {
            itemTemplate = engine::Instantiate(*m_tileFile, content);
            itemTemplate->SetName("Item");
        }
        // The design tile stays hidden; the visible tiles are separate nodes that InitList creates
        // or finds by name.
        Show(itemTemplate, false);
    }
    Show(moveRoot, false);
    Show(mask, false);

    // The window lives for the run, so its buttons are bound once.
    if (btnClose != nullptr) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (btnAD != nullptr) btnAD->OnClick().AddListener([this] { OnBtnGetSkinClick(); }, this);
}

void SkinWindow::OnPreOpen() {
    // Messages are followed while the window is open, so changes made while it was closed are
    // picked up here by redrawing both the tiles and the button.
    InitList();
    RefrestBtn(SkinMgr::Instance().OpenBoxTime());
}

void SkinWindow::InitMsg() {
    Send::RegisterMsg(SendType::OpenBoxTimeChange,
                      BroadcastCallBack::Of<&SkinWindow::OnOpenBoxTimeChange>(this));
    Send::RegisterMsg(SendType::SkinInfoChange, BroadcastCallBack::Of<&SkinWindow::OnSkinInfoChange>(this));
}

void SkinWindow::ClearMsg() {
    // The callbacks are built again from the same method and object, so this list has to match
    // InitMsg pair by pair; an entry missing here would leave the bus calling a destroyed window.
    Send::UnregisterMsg(SendType::OpenBoxTimeChange,
                        BroadcastCallBack::Of<&SkinWindow::OnOpenBoxTimeChange>(this));
    Send::UnregisterMsg(SendType::SkinInfoChange, BroadcastCallBack::Of<&SkinWindow::OnSkinInfoChange>(this));
}

void SkinWindow::InitList() {
    if (content == nullptr) return;
    SkinMgr& skins = SkinMgr::Instance();
    const int count = skins.GetRoleInfoCount();
    // The old views must drop their button listeners before they are destroyed: the tile nodes are
    // reused, and a click would otherwise reach a dead view as well as the new one.
    for (const auto& item : itemList) item->Unbind();
    itemList.clear();
    for (int id = 0; id < count; ++id) {
        // A tile left from an earlier opening is found by name and reused, so reopening does not
        // instantiate the tiles again.
        engine::Node* tile = content->FindChild(TileName(id));
        if (tile == nullptr) {
            // Without a template the list ends at the first missing tile: with Item0 and Item1
            // present and a count of 5, two tiles are shown.
            if (!m_tileFile) break;
            tile = engine::Instantiate(*m_tileFile, content);
            tile->SetName(TileName(id));
        }
        tile->SetActive(true);
        auto view = std::make_unique<SkinItemView>(tile, skins.GetRoleInfo(id));
        view->Refresh();
        itemList.push_back(std::move(view));
    }
    // Tiles of ids past the skin count, from an earlier list, are removed.
    for (int i = 0; i < content->ChildCount(); ++i) {
        engine::Node* child = content->Child(i);
        // The design tile is in no view, so without this exception it would be removed as unlisted
        // and itemTemplate would point to a destroyed node.
        if (child == itemTemplate || child->IsDestroyed()) continue;
        bool listed = false;
        for (const auto& item : itemList) listed = listed || item->GetNode() == child;
        if (!listed) child->Destroy();
    }
}

// Matches the skin's own id rather than the position in the list. The pointer is valid until the
// next InitList, which destroys the views.
SkinItemView* SkinWindow::GetItem(int id) const {
    for (const auto& item : itemList) {
        if (item->GetSkin() != nullptr && item->GetSkin()->Id() == id) return item.get();
    }
    return nullptr;
}

void SkinWindow::RefrestBtn(float time) {
    // Zero or less counts as ready: the mark and the time disappear, and the caption moves to its
    // centred anchor position at 1.4 times the size to fill the space.
    const bool waiting = time > 0;
    if (btnAD != nullptr) btnAD->SetInteractable(true);
    if (btnADImage != nullptr) btnADImage->SetSprite("UI", "btn_ok@2x");
    Show(adMark, waiting);
    if (txtTime != nullptr) {
        Show(txtTime->NodePtr(), waiting);
        if (waiting) txtTime->SetText(ToolMgr::FormatTimeThree(time));
    }
    if (txtCaption != nullptr) {
        txtCaption->SetAnchoredPosition(waiting ? engine::Vec2{34, 21.5f} : engine::Vec2{0, 0});
        txtCaption->SetScale(waiting ? engine::Vec2{1, 1} : engine::Vec2{1.4f, 1.4f});
    }
}

void SkinWindow::OnBtnGetSkinClick() {
    SkinMgr& skins = SkinMgr::Instance();
    // The time is read from the manager at the click, not taken from the button's look.
    if (skins.OpenBoxTime() > 0) {
        WindowMgr::Instance().LoadingCall(
            [](std::shared_ptr<LoadingCallEnt> call) {
                // The callback shares ownership of `call`, so the overlay's handle still exists
                // when the result arrives. It captures no window pointer, so the window may be
                // gone by then.
                RewardEvents::TriggerWithResult("newRole_minusTime", [call](std::optional<int> code) {
                    call->Finish();
                    // The overlay is finished for any result, but the wait is shortened for code 0
                    // alone; an empty result or another code leaves it as it was.
                    if (code && *code == 0) {
                        SkinMgr& mgr = SkinMgr::Instance();
                        // The time is read afresh, since it may have changed while the
                        // advertisement ran.
                        mgr.SetOpenBoxTime(mgr.OpenBoxTime() - SkinMgr::AD_MINUS_TIME);
                    }
                });
            },
            10, 1);
        return;
    }
    Skin* skin = skins.OpenBox();
    // No skin means no box was opened, so neither the animation nor the reward event follows.
    if (skin == nullptr) return;
    PlayGetRoleAnimation(skin);
    RewardEvents::Trigger("newRole_getBox");
}

void SkinWindow::PlayGetRoleAnimation(Skin* skin) {
    if (skin == nullptr) return;
    if (imgIcon != nullptr) imgIcon->SetSprite("UI", "skin_" + std::to_string(skin->Id() + 1) + "@2x");
    Show(mask, true);
    Show(moveRoot, true);
    if (moveAnimator != nullptr) moveAnimator->SetTrigger("open");
    ShowMoveParts(true);
    if (imgChar != nullptr) {
        // The previous flight left the card at a tile, so it is put back before the next one.
        if (auto* rect = imgChar->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(CARD_START);
    }
    CoDelegator::StartTask(CloseAnimator(skin->Id()), "SkinWindow.CloseAnimator");
}

// Counted from the start, the chest effect plays at 1.5 s, the mask goes and the card takes off at
// 3.5 s, and the card lands at 4.5 s.
engine::Task SkinWindow::CloseAnimator(int skinId) {
    // The window may be destroyed during a wait (scene cleared); then the animation just ends.
    const std::shared_ptr<const bool> alive = m_alive.Flag();
    co_await engine::Seconds{1.5};
    // The task holds its own share of the flag, which can be read after the window is gone.
    // Members cannot, so the check follows each wait before any of them is touched.
    if (!*alive) co_return;
    if (chestOpen != nullptr) chestOpen->Play();
    co_await engine::Seconds{2};
    if (!*alive) co_return;
    Show(mask, false);
    ShowMoveParts(false);
    SkinItemView* item = GetItem(skinId);
    if (imgChar != nullptr && item != nullptr && item->GetNode() != nullptr)
        engine::Tweens().Move(imgChar, item->GetNode()->Position(), 1.0f);
    co_await engine::Seconds{1};
    if (!*alive) co_return;
    // With the mask gone, the list may have been rebuilt during the flight, so the earlier pointer
    // cannot be reused.
    item = GetItem(skinId);
    if (item != nullptr) item->PlayNewChar();
    Show(moveRoot, false);
    // The tile is drawn again on landing, so it shows the skin's state as of that moment.
    if (item != nullptr) item->Refresh();
}

void SkinWindow::ShowMoveParts(bool shown) {
    if (moveRoot == nullptr) return;
    // Stops at whichever is smaller, the child count or MOVE_PARTS; children past the limit keep
    // their state.
    for (int i = 0; i < moveRoot->ChildCount() && i < MOVE_PARTS; ++i) moveRoot->Child(i)->SetActive(shown);
}

void SkinWindow::OnOpenBoxTimeChange(const Payload& objs) {
    RefrestBtn(objs.Get<float>(0));
}

void SkinWindow::OnSkinInfoChange(const Payload& objs) {
    // A skin without a tile in the list is ignored.
    if (SkinItemView* item = GetItem(objs.Get<int>(0))) item->Refresh();
}
