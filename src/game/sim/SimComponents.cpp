/*
 * Fills the component registry in one call, the engine's groups first and the simulation's own
 * components after them.
 */
#include "game/sim/SimComponents.h"

#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/camera/Camera.h"
#include "engine/nav/NavAgent.h"
#include "engine/pick/Raycast.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/sim/CameraFollowProxy.h"
#include "game/sim/EasyRopeView.h"
#include "game/sim/WorkUpdateProxy.h"

void RegisterSimComponents() {
    engine::RegisterRenderComponents();
    engine::RegisterAnimComponents();
    engine::RegisterNavComponents();
    engine::RegisterPickComponents();
    engine::RegisterCameraComponents();
    // The kTypeName constant is the registry key, so changing it also changes the name under which
    // the component is found.
    engine::Components().Register<WorkUpdateProxy>(std::string(WorkUpdateProxy::kTypeName));
    engine::Components().Register<EasyRopeView>(std::string(EasyRopeView::kTypeName));
    engine::Components().Register<CameraFollowProxy>(std::string(CameraFollowProxy::kTypeName));
}
