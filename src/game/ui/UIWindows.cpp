/*
 * Makes the window classes and the components their templates carry known to the engine's
 * registry, each under its type name. The checks ahead of the registration tie that name to the
 * one WindowMgr loads by. The function then registers the UI toolkit, the data components, this
 * file's own classes and three further groups of windows.
 */
#include "game/ui/UIWindows.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "game/data/DataComponents.h"
#include "game/ui/DebugConsole.h"
#include "game/ui/MainScreenWindows.h"
#include "game/ui/MainWindow.h"
#include "game/ui/PanelWindows.h"
#include "game/ui/RedeemWindows.h"
#include "game/ui/SkinWindow.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"
#include "game/window/LoadingWindow.h"
#include "game/window/QuitConfirm.h"
#include "game/window/UIRootTwoD.h"
#include "game/window/WindowInfo.h"

// A template names its window component by the class's type name, and WindowMgr loads the template
// by the class's window name: the two must agree.
static_assert(LoadingWindow::kTypeName == WindowTypeName<LoadingWindow>::value);
// These run at compile time: a class renamed on one side only stops the build, instead of failing
// when its template is loaded.
static_assert(MainWindow::kTypeName == WindowTypeName<MainWindow>::value);
static_assert(Loading::kTypeName == WindowTypeName<Loading>::value);
static_assert(FloatTip::kTypeName == WindowTypeName<FloatTip>::value);
static_assert(Confirm::kTypeName == WindowTypeName<Confirm>::value);
static_assert(QuitConfirm::kTypeName == WindowTypeName<QuitConfirm>::value);
static_assert(SkinWindow::kTypeName == WindowTypeName<SkinWindow>::value);

void RegisterUIWindows() {
    engine::RegisterUIComponents();
    // The windows' templates count money with BigNumAnimText.
    RegisterDataComponents();
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<WindowInfo>(std::string(WindowInfo::kTypeName), &WindowInfo::Load);
    registry.Register<UIRootTwoD>(std::string(UIRootTwoD::kTypeName), &UIRootTwoD::Load);
    // The window classes from here to SkinWindow are registered without a Load function. What
    // differs per template, such as mask, closeOnEmpty and the animation, sits in the WindowInfo
    // on the same node.
    registry.Register<LoadingWindow>(std::string(LoadingWindow::kTypeName));
    registry.Register<MainWindow>(std::string(MainWindow::kTypeName));
    registry.Register<Loading>(std::string(Loading::kTypeName));
    registry.Register<FloatTip>(std::string(FloatTip::kTypeName));
    registry.Register<Confirm>(std::string(Confirm::kTypeName));
    registry.Register<QuitConfirm>(std::string(QuitConfirm::kTypeName));
    registry.Register<SkinWindow>(std::string(SkinWindow::kTypeName));
    registry.Register<DebugConsole>(std::string(DebugConsole::kTypeName), &DebugConsole::Load);
    RegisterMainScreenWindows();
    RegisterPanelWindows();
    RegisterRedeemWindows();
}
