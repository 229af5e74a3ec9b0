#include "game/window/WindowMgr.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "game/core/LocalAssetMgr.h"
#include "game/window/BaseWindow.h"
#include "game/window/UIRootTwoD.h"

namespace {

constexpr std::string_view kNullWindow = "open window fail window is null ";

std::string Replace(std::string text, std::string_view marker, std::string_view value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}

}  // namespace

void WindowMgr::OpenWindow(std::string_view name, const Payload& parms) {
    engine::log::Info("ui", "OpenWindow " + std::string(name));
    BaseWindow* window = GetWindow(name);
    if (window == nullptr) {
        engine::log::Error(std::string(kNullWindow) + std::string(name));
        return;
    }
    if (window->hasOpen) return;
    const int group = window->GetWindowInfo().group;
    if (group != 0) CloseGroup(group);
    openList.emplace_back(name);
    window->GetNode().SetAsLastSibling();
    window->DoOpen(parms);
}

void WindowMgr::CloseWindow(std::string_view winName) {
    BaseWindow* window = GetWindow(winName);
    if (window == nullptr) {
        engine::log::Error(std::string(kNullWindow) + std::string(winName));
        return;
    }
    if (!window->hasOpen) return;
    engine::log::Info("ui", "CloseWindow " + std::string(winName));
    if (auto it = std::find(openList.begin(), openList.end(), winName); it != openList.end())
        openList.erase(it);
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    const int closed = CloseGroup(group);
    engine::log::Info("ui",
                      "CloseGroupWindow " + std::to_string(group) + " closed " + std::to_string(closed));
}

int WindowMgr::CloseGroup(int group) {
    // Closing runs the windows' own code, which may open or close others: walk a copy.
    const std::vector<std::string> open = openList;
    int closed = 0;
    for (const std::string& name : open) {
        auto it = allList.find(name);
        if (it == allList.end() || it->second == nullptr) continue;
        BaseWindow* window = it->second;
        if (window->GetWindowInfo().group != group) continue;
        window->CloseWindow();
        ++closed;
    }
    return closed;
}

BaseWindow* WindowMgr::GetWindow(std::string_view name) {
    if (auto it = allList.find(name); it != allList.end()) return it->second;
    // The entry exists (as a failure) while the window is being made, so a window whose creation
    // asks for itself gets nothing instead of a second copy.
    allList.emplace(std::string(name), nullptr);
    BaseWindow* window = InstantiateWin(name);
    if (auto it = allList.find(name); it != allList.end()) it->second = window;
    return window;
}

BaseWindow* WindowMgr::InstantiateWin(std::string_view winName) {
    const std::string name(winName);
    std::shared_ptr<const engine::NodeTemplate> prefab = LocalAssetMgr::Instance().Load_UI(name);
    if (!prefab) {
        engine::log::Error(Replace("无法获得窗口{0}资源！", "{0}", name));
        return nullptr;
    }
    // Creating the copy runs the window's creation steps (AddClose, AddMask, InitCtrl).
    engine::Node* node = engine::Instantiate(*prefab);
    node->SetName("Win_" + name);
    node->SetActive(false);
    BaseWindow* window = node->GetComponent<BaseWindow>();
    if (window == nullptr) {
        engine::log::Error("预制上没有挂对应的脚本:" + name);
        node->Destroy();
        return nullptr;
    }
    WinSetParent(*window);
    return window;
}

void WindowMgr::WinSetParent(BaseWindow& window) {
    UIRootTwoD::Instance().SortWindow(window.GetNode(), window.GetWindowInfo().windowType);
}

void WindowMgr::ShowFloatTip(std::string_view tip) {
    CloseWindow<FloatTip>();
    OpenWindow<FloatTip>(Payload{tip});
}

void WindowMgr::ShowConfirm(std::string_view tip) {
    CloseWindow<Confirm>();
    OpenWindow<Confirm>(Payload{tip});
}

void WindowMgr::LoadingCall(LoadingCallFunc callFunc, float maxTime, float delayTime,
                            LoadingTimeoutFunc timeoutCallFunc) {
    // The overlay copies both callables while it opens; the pointers live for this call only.
    OpenWindow<Loading>(Payload{&callFunc, maxTime, delayTime, timeoutCallFunc ? &timeoutCallFunc : nullptr});
}

namespace {

// The control a player would press to close `window`: its close button, else the full-window close
// button behind the content, else its ok button; the first one found active in the window's tree.
engine::Button* CloseControl(BaseWindow& window) {
    std::vector<engine::Button*> buttons;
    window.GetNode().GetComponentsInChildren(buttons);
    for (std::string_view name : {"btnClose", "EmptyClose", "btnOk"}) {
        for (engine::Button* button : buttons) {
            if (button->GetNode().Name() == name && button->GetNode().ActiveInHierarchy()) return button;
        }
    }
    return nullptr;
}

}  // namespace

WindowMgr::BackAction WindowMgr::Back() {
    BaseWindow* top = nullptr;
    std::string topName;
    for (const std::string& name : openList) {
        auto it = allList.find(name);
        if (it == allList.end() || it->second == nullptr || !it->second->hasOpen) continue;
        if (name == WindowTypeName<Loading>::value || name == WindowTypeName<LoadingWindow>::value) {
            engine::log::Info("ui", "back ignored while " + name + " is open");
            return BackAction::Nothing;
        }
        if (name == WindowTypeName<FloatTip>::value || name == WindowTypeName<MainWindow>::value) continue;
        BaseWindow* window = it->second;
        // Later in the list is later opened: it wins a tie of layers.
        if (top == nullptr || window->GetWindowInfo().windowType >= top->GetWindowInfo().windowType) {
            top = window;
            topName = name;
        }
    }
    if (top != nullptr) {
        engine::log::Info("ui", "back closes " + topName);
        if (engine::Button* control = CloseControl(*top)) {
            // A close button that cannot be pressed now (a request under way) keeps its window.
            control->Press();
        } else {
            top->CloseWindow();
        }
        return BackAction::ClosedWindow;
    }
    if (!IsOpen(WindowTypeName<MainWindow>::value)) return BackAction::Nothing;
    engine::log::Info("ui", "back on the main screen asks to quit");
    OpenWindow<QuitConfirm>();
    return BackAction::AskedToQuit;
}

bool WindowMgr::IsOpen(std::string_view name) const {
    auto it = allList.find(name);
    return it != allList.end() && it->second != nullptr && it->second->hasOpen;
}

void WindowMgr::Forget(const BaseWindow& window) {
    for (auto it = allList.begin(); it != allList.end(); ++it) {
        if (it->second != &window) continue;
        std::erase(openList, it->first);
        allList.erase(it);
        return;
    }
}

void WindowMgr::Reset() {
    allList.clear();
    openList.clear();
}
