/*
 * Enters the core components in the engine's registry, each under its own kTypeName. RotateProxy
 * and ScaleProxy also hand over a Load function, while the other three are registered by type and
 * name alone.
 */
#include "game/core/CoreComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/CoDelegator.h"
#include "game/core/RotateProxy.h"
#include "game/core/ScaleProxy.h"
#include "game/core/SoundMgr.h"
#include "game/core/VibrateMgr.h"

void RegisterCoreComponents() {
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<CoDelegator>(std::string(CoDelegator::kTypeName));
    registry.Register<SoundMgr>(std::string(SoundMgr::kTypeName));
    registry.Register<VibrateMgr>(std::string(VibrateMgr::kTypeName));
    registry.Register<RotateProxy>(std::string(RotateProxy::kTypeName), &RotateProxy::Load);
    registry.Register<ScaleProxy>(std::string(ScaleProxy::kTypeName), &ScaleProxy::Load);
}
