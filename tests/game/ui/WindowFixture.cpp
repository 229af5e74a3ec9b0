/*
 * Builds and tears down the world that window tests run in, and feeds it synthetic input. SetUp
 * links the assets into a temporary root, registers the probe windows and resets the shared app,
 * tween, UI and window singletons; TearDown resets them again and restores the old root. Input
 * goes through SDL's queue, so a pushed event has no effect until a frame runs. Probes append to
 * one shared trace, which TakeTrace empties.
 */
#include "WindowFixture.h"

#include <cstring>
#include <filesystem>

#include "engine/app/App.h"
#include "engine/input/Input.h"
#include "engine/res/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/CoreComponents.h"
#include "game/ui/UIWindows.h"
#include "game/window/WindowMgr.h"

namespace fs = std::filesystem;

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

template <char Id>
void Probe<Id>::InitCtrl() {
    Step("InitCtrl");
    // A probe template without this button is accepted; clicks then stays at 0.
    if (engine::Node* go = this->GetNode().Find("panel/btnGo")) {
        if (auto* button = go->template GetComponent<engine::Button>())
            button->OnClick().AddListener([this] { ++clicks; });
    }
}

// These pair with the extern template lines in the header. A new probe letter needs both, plus its
// registration in SetUp.
template class Probe<'A'>;
template class Probe<'B'>;
template class Probe<'C'>;
template class Probe<'I'>;

namespace {

// The shipped assets with the probe templates laid over ui/: every entry is a link to the real
// file or folder, except ui/, which is a folder of links plus the probes.
void LayAssets(const fs::path& real, const fs::path& probes, const fs::path& into) {
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        // ui/ must be a real folder here: through a link, the probe links below would be created
        // inside the shipped folder.
        if (entry.path().filename() == "ui") continue;
        fs::create_directory_symlink(entry.path(), into / entry.path().filename());
    }
    fs::create_directory(into / "ui");
    if (fs::exists(real / "ui")) {
        for (const fs::directory_entry& entry : fs::directory_iterator(real / "ui")) {
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), into / "ui" / entry.path().filename());
            else
                fs::create_symlink(entry.path(), into / "ui" / entry.path().filename());
        }
    }
    // A probe named like a shipped entry makes create_symlink throw, so probe file names must be
    // distinct.
    for (const fs::directory_entry& entry : fs::directory_iterator(probes))
        fs::create_symlink(fs::absolute(entry.path()), into / "ui" / entry.path().filename());
}

}  // namespace

void WindowFixture::SetUp() {
    CoreFixture::SetUp();
    m_oldRoot = engine::res::AssetRoot();
    LayAssets(fs::absolute(m_oldRoot), fs::absolute("tests/game/ui/assets/ui"), m_assets.Path());
    engine::res::SetAssetRoot(m_assets.Path().string());

    RegisterCoreComponents();
    RegisterUIWindows();
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<ProbeA>("ProbeA");
    registry.Register<ProbeB>("ProbeB");
    registry.Register<ProbeC>("ProbeC");
    registry.Register<ProbeI>("ProbeI");

    engine::App& app = engine::GetApp();
    ASSERT_TRUE(app.InitPlatform(true));
    // Events left in the queue by an earlier test would otherwise reach this test's first frame.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    app.ClearStages();
    app.AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
    engine::Tweens().Clear();
    engine::GetInput().SetOutputSize(kWidth, kHeight);
    engine::UI().Reset();
    engine::UI().SetScreenSize(0, 0);
    engine::UI().Install();
    WindowMgr::Instance().Reset();
    // Comes last, so steps logged during the set-up don't show up in the test's first TakeTrace.
    Trace().clear();
}

void WindowFixture::TearDown() {
    Reset();
    WindowMgr::Instance().Reset();
    engine::Tweens().Clear();
    engine::UI().Uninstall();
    engine::UI().Reset();
    engine::GetApp().ClearStages();
    engine::res::SetAssetRoot(m_oldRoot);
}

std::vector<std::string> WindowFixture::TakeTrace() {
    std::vector<std::string> taken;
    taken.swap(Trace());
    return taken;
}

void WindowFixture::Run(double seconds) {
    // The small tolerance in the loop stops rounding in the summed frame times from adding an
    // extra frame.
    const double until = engine::GameClock().UnscaledTime() + seconds;
    while (engine::GameClock().UnscaledTime() < until - 1e-9) engine::GetApp().Frame(kFrame);
}

void WindowFixture::PushMouse(Uint32 type, engine::Vec2 at) {
    SDL_Event e{};
    e.type = type;
    // SDL counts y from the top, so y is flipped: 200 becomes 960 - 200 = 760.
    const int x = static_cast<int>(at.x), y = kHeight - static_cast<int>(at.y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void WindowFixture::Click(engine::Vec2 at) {
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    // Press and release are handled in separate frames.
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    Frames(1);
}

void WindowFixture::ClickNode(engine::Node& node) {
    Click(Centre(node));
}

void WindowFixture::PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed, so copying one byte less than the buffer keeps the terminator; longer
    // text is cut.
    std::strncpy(e.text.text, text, sizeof(e.text.text) - 1);
    SDL_PushEvent(&e);
}

void WindowFixture::PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

engine::Vec2 WindowFixture::Centre(engine::Node& node) {
    engine::UI().UpdateLayout();
    auto* rect = node.GetComponent<engine::RectTransform>();
    // Without a rect the result is (0, 0), so ClickNode would press the bottom left corner.
    if (rect == nullptr) return {};
    const engine::RectF bounds = rect->ScreenBounds();
    return {bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f};
}
