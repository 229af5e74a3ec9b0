#include "EngineServices.h"

#include <optional>
#include <utility>

#include "engine/anim/AnimComponents.h"
#include "engine/app/App.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowPlacement.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UISystem.h"

namespace app {

void RegisterEngineComponents() {
    engine::RegisterCameraComponents();
    engine::RegisterPickComponents();
    engine::RegisterAnimComponents();
    engine::RegisterNavComponents();
    engine::RegisterRenderComponents();
    engine::RegisterUIComponents();
}

bool StartEngineServices(const ServiceOptions& options) {
    engine::Renderer& renderer = engine::GetRenderer();
    bool ok = false;
    if (options.headless) {
        ok = renderer.InitHeadless(options.width, options.height);
    } else {
        int width = options.width, height = options.height;
        std::optional<std::pair<int, int>> position;
        if (const std::optional<engine::WindowPlacement> placement = engine::LoadWindowPlacement()) {
            if (!options.sizeGiven) width = placement->width, height = placement->height;
            if (placement->hasPosition) position = std::make_pair(placement->x, placement->y);
        }
        ok = renderer.InitWindow(width, height, "Cellblock", position);
    }
    if (!ok) return false;
    engine::GetApp().SetFrameCap(renderer.FrameCapHz());
    engine::GetInput().SetOutputSize(renderer.Width(), renderer.Height());
    engine::App& app = engine::GetApp();
    app.AddStage(engine::FrameStage::Tweens, [] { engine::Tweens().Update(); });
    app.AddStage(engine::FrameStage::Render,
                 [] { engine::GetRenderer().RenderFrame(engine::CurrentScene()); });
    // Headless frames are drawn only when asked for. A press picks the world through the camera's
    // viewport, which drawing keeps up to date: on a frame with pointer input, bring it up to date
    // before the UI stage dispatches the press (searching the scene for its camera every frame
    // would cost more than a fast-forwarded frame).
    app.AddStage(engine::FrameStage::UI, [] {
        engine::App& loop = engine::GetApp();
        if (loop.RendersOnRequest() && !engine::GetInput().PointerEvents().empty())
            engine::GetRenderer().SyncView(engine::CurrentScene());
    });
    // The window's size and place go to the settings as the player changes them.
    if (!options.headless)
        app.AddStage(engine::FrameStage::EndOfFrame,
                     [] { engine::RememberWindowPlacement(engine::GetRenderer().Window()); });
    engine::UI().Install();  // the UI stage's event dispatch and the canvases' overlay on the renderer
    return true;
}

void StopEngineServices() {
    engine::UI().Uninstall();
    engine::GetApp().ClearStages();
    engine::Tweens().Clear();
    engine::GetRenderer().Shutdown();
}

}  // namespace app
