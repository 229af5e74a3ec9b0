/*
 * Drives a window from its creation to its destruction. Awake prepares the node once; after that
 * DoOpen and DoClose run the window's steps in a fixed order, guarded by hasOpen, and hand over to
 * the animation its WindowInfo names. When an animation ends, it calls a remaining step, such as
 * InitBtn or OnClose, back on the window.
 */
#include "game/window/BaseWindow.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/LocalAssetMgr.h"
#include "game/window/WindowMgr.h"

WindowInfo& BaseWindow::GetWindowInfo() {
    if (m_windowInfo == nullptr) m_windowInfo = GetNode().GetComponent<WindowInfo>();
    if (m_windowInfo == nullptr) {
        engine::log::Warning("ui", "window " + GetNode().Name() + " has no WindowInfo; using the defaults");
        m_windowInfo = GetNode().AddComponent<WindowInfo>();
    }
    return *m_windowInfo;
}

void BaseWindow::Awake() {
    // The slot is filled first, so that InitCtrl can already use the class's Instance(); with the
    // slot empty, that call would ask WindowMgr for the window.
    BindInstance();
    AddClose();
    AddMask();
    InitCtrl();
}

void BaseWindow::OnDestroy() {
    // A window destroyed while open (the scene cleared or unloaded) never runs its close steps;
    // its bus handlers must still go, or the next event calls into a freed window.
    if (hasOpen) {
        hasOpen = false;
        ClearMsg();
    }
    WindowMgr::Instance().Forget(*this);
}

namespace {

// A child made from a UI template, placed first under `window` so it is drawn behind the content.
engine::Node* AddFirstChild(engine::Node& window, std::string_view templateName, std::string name) {
    std::shared_ptr<const engine::NodeTemplate> part =
        LocalAssetMgr::Instance().Load_UITemplate(templateName);
    if (!part) return nullptr;
    engine::Node* node = engine::Instantiate(*part, &window);
    node->SetName(std::move(name));
    // Each new part takes index 0 and pushes the earlier ones up. With both options on, the close
    // button is added first and the mask second, so the mask ends at 0 and the button at 1, in
    // front of the mask but behind the content.
    node->SetSiblingIndex(0);
    return node;
}

}  // namespace

void BaseWindow::AddClose() {
    if (!GetWindowInfo().closeOnEmpty || emptyClose != nullptr) return;
    emptyClose = AddFirstChild(GetNode(), "WindowClose", "EmptyClose");
    if (emptyClose == nullptr) return;
    if (auto* button = emptyClose->GetComponent<engine::Button>()) {
        button->OnClick().RemoveAllListeners();
        button->OnClick().AddListener([this] { CloseWindow(); }, this);
    } else {
        engine::log::Warning(
            "ui", "WindowClose template has no Button; " + GetNode().Name() + " cannot close on empty");
    }
}

void BaseWindow::AddMask() {
    if (!GetWindowInfo().mask || mask != nullptr) return;
    mask = AddFirstChild(GetNode(), "WindowMask", "Mask");
}

void BaseWindow::DoOpen(const Payload& parms) {
    if (hasOpen) return;
    // Set before the steps, so a nested DoOpen returns at the guard. Parameters go before
    // OnPreOpen so that it can use them, and both run before the node is shown.
    hasOpen = true;
    OnPreOpenWithParams(parms);
    OnPreOpen();
    InitMsg();
    GetNode().SetActive(true);
    PlayOpenAnim();
}

void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    // Cleared first, so a step that asks to close again changes nothing, and OnDestroy does not
    // run ClearMsg a second time.
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay) {
        PlayCloseAnim();
    } else {
        OnClose();
    }
}

engine::CanvasGroup& BaseWindow::Group() {
    engine::CanvasGroup* group = GetNode().GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = GetNode().AddComponent<engine::CanvasGroup>();
    return *group;
}

// Every animation targets the window's node (fades included), so killing the node's tweens stops
// a close animation that is still running when the window opens again, and its completion can no
// longer hide the reopened window.
void BaseWindow::PlayOpenAnim() {
    engine::Node* node = &GetNode();
    engine::TweenManager& tweens = engine::Tweens();
    tweens.Kill(node);
    const WindowInfo& info = GetWindowInfo();
    switch (info.animType) {
        case OpenAnimType::Position:
            // With Position, OnOpen runs now and again on arrival, so an override must bear two
            // calls per opening. InitBtn does not wait for the move.
            OnOpen();
            node->SetLocalPosition(info.defaultPos);
            tweens.LocalMove(node, info.openPos, info.animTime).OnComplete([this] { OnOpen(); });
            InitBtn();
            break;
        case OpenAnimType::Scale:
            OnOpen();
            // Scaling starts from the present value: reopened while a close has brought it to 0.4,
            // the node grows from 0.4 to 1 in the full 0.5 s. An animated close before the end
            // kills the tween, and InitBtn is not called for that opening.
            tweens.Scale(node, 1.0f, ANIMATION_TIME).SetUpdate(true).OnComplete([this] { InitBtn(); });
            break;
        case OpenAnimType::Alpha:
            OnOpen();
            tweens.Fade(&Group(), 1, ANIMATION_TIME).SetUpdate(true).SetTarget(node).OnComplete([this] {
                InitBtn();
            });
            break;
        case OpenAnimType::ScaleAndAlpha:
            OnOpen();
            tweens.Scale(node, 1.0f, ANIMATION_TIME).SetUpdate(true).OnComplete([this] { InitBtn(); });
            tweens.Fade(&Group(), 1, ANIMATION_TIME).SetUpdate(true).SetTarget(node);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            engine::log::Error("未实现");
            InitBtn();
            break;
        case OpenAnimType::None:
        default:
            OnOpen();
            InitBtn();
            break;
    }
}

void BaseWindow::PlayCloseAnim() {
    engine::Node* node = &GetNode();
    engine::TweenManager& tweens = engine::Tweens();
    tweens.Kill(node);
    const WindowInfo& info = GetWindowInfo();
    switch (info.animType) {
        case OpenAnimType::Position:
            // Here and in the Scale and Alpha cases OnClose runs now and again when the animation
            // ends, so an override must bear two calls per close.
            OnClose();
            node->SetLocalPosition(info.openPos);
            tweens.LocalMove(node, info.defaultPos, info.animTime).OnComplete([this] { OnClose(); });
            break;
        case OpenAnimType::Scale:
            OnClose();
            tweens.Scale(node, 0.0f, ANIMATION_TIME).SetUpdate(true).OnComplete([this] { OnClose(); });
            break;
        case OpenAnimType::Alpha:
            OnClose();
            tweens.Fade(&Group(), 0, ANIMATION_TIME).SetUpdate(true).SetTarget(node).OnComplete([this] {
                OnClose();
            });
            break;
        case OpenAnimType::ScaleAndAlpha:
            // Without an OnClose up front the node stays shown until the scaling ends. The fade
            // carries no callback, so OnClose runs once.
            tweens.Scale(node, 0.0f, ANIMATION_TIME).SetUpdate(true).OnComplete([this] { OnClose(); });
            tweens.Fade(&Group(), 0, ANIMATION_TIME).SetUpdate(true).SetTarget(node);
            break;
        case OpenAnimType::Custom:
            OnClose();
            engine::log::Error("未实现");
            break;
        case OpenAnimType::None:
        default:
            OnClose();
            break;
    }
}

void BaseWindow::OnClose() {
    GetNode().SetActive(false);
}

void BaseWindow::CloseWindow() {
    WindowMgr::Instance().CloseWindow(WindowName());
}
