#pragma once
// The window manager. Every screen is a window: the node template "ui/Win_" + name whose root
// carries the window's component (a BaseWindow) and its WindowInfo. A window's name is its class
// name. The manager creates each window on first request, keeps it for the rest of the run,
// opens and closes it by name, keeps the open windows of one group (other than 0) mutually
// exclusive, and parents each window under the canvas of its layer. A name whose template could
// not be used is remembered as failed and never loaded again.
//
// Callers that only open or close a window need not see its class: a forward declaration and the
// window's WindowTypeName are enough (WindowMgr::Instance().OpenWindow<BonusWindow>()).
//
// Windows register their bus handlers while open. Game thread only; opening or closing from a
// window's own callbacks is allowed (group closing walks a copy of the open list).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/window/LoadingCallEnt.h"
#include "game/window/WindowNames.h"

class BaseWindow;

class WindowMgr : public Singleton<WindowMgr> {
  public:
    // Nothing to set up or tear down: the manager is made on first use.
    void Init() {}
    void Clear() {}

    // Opens the window named after T with `parms` (none: an empty list). An open window is left
    // as it is: its parameters are not delivered again.
    template <class T>
    void OpenWindow(const Payload& parms = {}) {
        OpenWindow(WindowTypeName<T>::value, parms);
    }
    void OpenWindow(std::string_view name, const Payload& parms = {});
    template <class T>
    void CloseWindow() {
        CloseWindow(WindowTypeName<T>::value);
    }
    // Creates the window when needed; closes it when open, else nothing.
    void CloseWindow(std::string_view winName);
    // Closes every open window whose group is `group`.
    void CloseGroupWindow(int group);

    // The window, created (hidden) on first request; null when its creation failed, then or before.
    BaseWindow* GetWindow(std::string_view name);
    // Creation steps: copy of the template named "Win_" + name, hidden, with its window component,
    // parented under its canvas. Null (error logged) when the template or the component is missing.
    BaseWindow* InstantiateWin(std::string_view winName);
    void WinSetParent(BaseWindow& window);

    // Replaces any tip on screen with `tip` (FloatTip).
    void ShowFloatTip(std::string_view tip);
    // Replaces any open message box with one showing `tip` (Confirm).
    void ShowConfirm(std::string_view tip);
    // Opens the wait overlay (Loading) around `callFunc`, which runs at once and must finish the
    // record it gets; the overlay shows after `delayTime` seconds and gives up after `maxTime`
    // more, then calls `timeoutCallFunc` when given. Ignored while the overlay is already open
    // (the operation is not run).
    void LoadingCall(LoadingCallFunc callFunc, float maxTime = 10, float delayTime = 1,
                     LoadingTimeoutFunc timeoutCallFunc = {});

    // What a back press (Esc, the mouse's back button) did.
    enum class BackAction { Nothing, ClosedWindow, AskedToQuit };
    // The player's back press: the top window (highest layer, then the latest opened) is closed as
    // its own close button closes it, so a window that pays on close still pays; on the main screen
    // with nothing above it the quit confirmation opens. The floating tip is passed over (it goes by
    // itself), and nothing happens while the wait overlay guards an operation or during loading.
    BackAction Back();

    bool IsOpen(std::string_view name) const;
    // Names of the open windows, in opening order.
    const std::vector<std::string>& OpenList() const { return openList; }

    // A window's node was destroyed (scene cleared): forget it, so its name is created afresh.
    void Forget(const BaseWindow& window);
    // Forgets every window and every failed name (tests; the windows' nodes are not touched).
    void Reset();

  private:
    friend class Singleton<WindowMgr>;
    WindowMgr() = default;
    // CloseGroupWindow without its log line (an opening window's group); returns how many closed.
    int CloseGroup(int group);

    // Window by name; a name that failed maps to null.
    std::map<std::string, BaseWindow*, std::less<>> allList;
    std::vector<std::string> openList;
};
