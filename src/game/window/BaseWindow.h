#pragma once
// Base of every window component. A window is created once from its template (hidden), binds its
// controls then (InitCtrl), and from there alternates between open (handlers registered, node
// shown) and closed (handlers removed, node hidden). Opening and closing play the animation its
// WindowInfo names; the completion of an animation runs on the game thread inside the tween update.
//
// The eleven steps a window overrides, in slot order, do nothing here unless stated: InitCtrl,
// DestroyUI, OnPreOpen, OnPreOpenWithParams, OnOpen, OnPreClose, OnClose (hides the node),
// InitMsg, ClearMsg, InitBtn (after the opening animation), CloseWindow (asks WindowMgr to close
// this window by its name). Because the base OnClose hides at once, a window that keeps it
// disappears before its close animation is seen; the animation still runs, and the scale or
// opacity it ends at is where the next opening animation starts.

#include <string_view>

#include "engine/scene/Component.h"
#include "game/core/Payload.h"
#include "game/window/WindowInfo.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

class BaseWindow : public engine::Component {
  public:
    // Seconds of the scale and fade animations (real time).
    static constexpr float ANIMATION_TIME = 0.5f;

    engine::Node* emptyClose = nullptr;  // the close button closeOnEmpty added, first child
    engine::Node* mask = nullptr;        // the mask node the WindowInfo asked for, first child
    bool hasOpen = false;

    // The window's name (its class name): its template is "ui/Win_" + name.
    virtual std::string_view WindowName() const = 0;
    // The WindowInfo on the window's node, fetched on first use. A template without one gets a
    // default WindowInfo (and a warning), so a window always has settings.
    WindowInfo& GetWindowInfo();

    // Opens: parameters, pre-open, handlers, show, opening animation. Nothing when open already.
    void DoOpen(const Payload& parms);
    // Closes: handlers off, pre-close, then the close animation (needPlay) or OnClose at once.
    // Nothing when not open.
    void DoClose(bool needPlay);
    void PlayOpenAnim();
    void PlayCloseAnim();
    // Creation steps (run from Awake, before InitCtrl): the close-on-empty button from the UI
    // template "WindowClose" and the mask from "WindowMask", each as the window's first child.
    void AddClose();
    void AddMask();

    // --- the eleven steps, in slot order ----------------------------------------------------
    virtual void InitCtrl() {}
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnPreOpenWithParams(const Payload& parms) { (void)parms; }
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    virtual void InitBtn() {}
    virtual void CloseWindow();

  protected:
    // The window class's instance slot takes this window (BaseWindowWrapper), before InitCtrl.
    virtual void BindInstance() {}
    void Awake() override;
    void OnDestroy() override;

  private:
    // The group opacity the fade animations drive (added to the node when missing).
    engine::CanvasGroup& Group();

    WindowInfo* m_windowInfo = nullptr;
};
