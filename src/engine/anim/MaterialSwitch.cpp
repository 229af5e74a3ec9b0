/*
 * Loads the gold flag through SetGold, so the material enum remains its single store.
 */
#include "engine/anim/MaterialSwitch.h"

namespace engine {

void MaterialSwitch::Load(MaterialSwitch& material, const Fields& fields) {
    bool gold = material.IsGold();
    fields.Read("gold", gold);
    material.SetGold(gold);
    fields.Read("goldColor", material.m_goldColor);
}

}  // namespace engine
