/*
 * Ties the BigNumAnimText type name to its Load function, so the engine's registry can find the
 * loader by name.
 */
#include "game/data/DataComponents.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/data/BigNumAnimText.h"

void RegisterDataComponents() {
    engine::Components().Register<BigNumAnimText>(std::string(BigNumAnimText::kTypeName),
                                                  &BigNumAnimText::Load);
}
