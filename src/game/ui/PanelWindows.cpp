/*
 * Enters the panel and bonus window types in the engine's shared component registry, each under
 * its own kTypeName. Templates find a type by that name, so registration has to come before the
 * first template using one is instantiated.
 */
#include "game/ui/PanelWindows.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BonusWindow.h"
#include "game/ui/CitySelectWindow.h"
#include "game/ui/MapSelectPanelProxy.h"
#include "game/ui/OrnamentPanelProxy.h"
#include "game/ui/OrnamentUpgradeWindow.h"
#include "game/ui/RewardCollect.h"

void RegisterPanelWindows() {
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<BonusWindow>(std::string(BonusWindow::kTypeName));
    registry.Register<RewardCollect>(std::string(RewardCollect::kTypeName));
    registry.Register<CitySelectWindow>(std::string(CitySelectWindow::kTypeName));
    registry.Register<OrnamentUpgradeWindow>(std::string(OrnamentUpgradeWindow::kTypeName));
    // The two list panels also pass a Load function; the other types are registered by name alone.
    registry.Register<MapSelectPanelProxy>(std::string(MapSelectPanelProxy::kTypeName),
                                           &MapSelectPanelProxy::Load);
    registry.Register<OrnamentPanelProxy>(std::string(OrnamentPanelProxy::kTypeName),
                                          &OrnamentPanelProxy::Load);
    registry.Register<BonusItemProxy>(std::string(BonusItemProxy::kTypeName));
}
