/*
 * Keeps one UI root in a static slot and hangs windows under its four canvases. Instance() fills
 * the slot by lookup or by building a root; Awake claims it and finds or makes the canvases, so
 * Load has to set their paths before that. SortWindow then picks a canvas by window type, and
 * OnDestroy frees the slot for a later root.
 */
#include "game/window/UIRootTwoD.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/window/WindowMgr.h"

UIRootTwoD& UIRootTwoD::Instance() {
    if (s_instance != nullptr) return *s_instance;
    // A root that exists but has not woken yet (inside a template being built) is taken too.
    if (UIRootTwoD* found = engine::CurrentScene().FindComponent<UIRootTwoD>(true)) {
        s_instance = found;
        return *found;
    }
    engine::Node* node = engine::CurrentScene().CreateNode("UIRoot");
    node->AddComponent<engine::RectTransform>();
    // Awake runs at once and claims the slot.
    UIRootTwoD* root = node->AddComponent<UIRootTwoD>();
    s_instance = root;
    return *root;
}

void UIRootTwoD::Awake() {
    // Instance() may already have stored this very root before it woke, so finding itself in the
    // slot does not make it a duplicate.
    if (s_instance != nullptr && s_instance != this) {
        engine::log::Warning(" UIRoot2D Already Awaked !!! ");
        m_duplicate = true;
        // Gone from the screen and from hit-testing now; the node itself goes at the end of the frame.
        GetNode().SetActive(false);
        GetNode().Destroy();
        return;
    }
    s_instance = this;
    GetNode().DontDestroyOnLoad();
    normalCanvas = FindOrMakeCanvas(m_normalPath, WindowType::Normal);
    modalCanvas = FindOrMakeCanvas(m_modalPath, WindowType::Modal);
    tipCanvas = FindOrMakeCanvas(m_tipPath, WindowType::Tips);
    systemCanvas = FindOrMakeCanvas(m_systemPath, WindowType::System);
}

void UIRootTwoD::Update() {
    // Only the root in the slot passes the press on, so one press cannot reach Back() twice.
    if (m_duplicate || s_instance != this) return;
    if (engine::GetInput().BackPressed()) WindowMgr::Instance().Back();
}

void UIRootTwoD::OnDestroy() {
    // The end of a duplicate must not empty the slot the first root still holds.
    if (!m_duplicate && s_instance == this) s_instance = nullptr;
}

engine::Node* UIRootTwoD::FindOrMakeCanvas(const std::string& path, WindowType type) {
    if (engine::Node* node = GetNode().Find(path)) return node;
    // The type's number is used directly as the canvas layer: Tips is 2 and gives layer 2, so the
    // two enumerations must stay in step.
    const auto layer = static_cast<engine::CanvasLayer>(static_cast<int>(type));
    engine::Canvas* canvas = engine::CreateCanvas(GetScene(), layer, path.c_str(), &GetNode());
    return &canvas->GetNode();
}

void UIRootTwoD::SortWindow(engine::Node& winTransform, WindowType winType) {
    engine::Node* canvas = nullptr;
    switch (winType) {
        case WindowType::Normal:
            canvas = normalCanvas;
            break;
        case WindowType::Modal:
            canvas = modalCanvas;
            break;
        case WindowType::Tips:
            canvas = tipCanvas;
            break;
        case WindowType::System:
            canvas = systemCanvas;
            break;
    }
    // Null for an unknown type, and also while the root has not woken and has no canvases yet.
    if (canvas != nullptr) winTransform.SetParent(canvas, false);
}

void UIRootTwoD::Load(UIRootTwoD& root, const engine::Fields& fields) {
    fields.Read("normalCanvas", root.m_normalPath);
    fields.Read("modalCanvas", root.m_modalPath);
    fields.Read("tipCanvas", root.m_tipPath);
    fields.Read("systemCanvas", root.m_systemPath);
}
