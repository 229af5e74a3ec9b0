#include "EngineServices.h"

#include "engine/anim/AnimComponents.h"
#include "engine/app/App.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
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
    const bool ok = options.headless ? renderer.InitHeadless(options.width, options.height)
                                     : renderer.InitWindow(options.width, options.height, "Cellblock");
    if (!ok) return false;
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
