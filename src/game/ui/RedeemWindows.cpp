/*
 * Registers the window components with the engine's registry, each under its own kTypeName.
 */
#include "game/ui/RedeemWindows.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/ui/PPConfirm.h"
#include "game/ui/PPExchange.h"
#include "game/ui/PPExchangeStatus.h"
#include "game/ui/PPRedeem.h"

void RegisterRedeemWindows() {
    engine::ComponentRegistry& registry = engine::Components();
    registry.Register<PPExchange>(std::string(PPExchange::kTypeName));
    registry.Register<PPRedeem>(std::string(PPRedeem::kTypeName));
    registry.Register<PPConfirm>(std::string(PPConfirm::kTypeName));
    // Unlike the other three, this window also hands the registry a Load function, so its
    // registration takes a second argument.
    registry.Register<PPExchangeStatus>(std::string(PPExchangeStatus::kTypeName), &PPExchangeStatus::Load);
}
