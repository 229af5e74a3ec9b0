/*
 * Gives callers on one node the same flag by reusing an attached component.
 */
#include "game/core/AliveFlag.h"

#include "engine/scene/Node.h"

std::shared_ptr<const bool> AliveFlag::Of(engine::Node& node) {
    AliveFlag* flag = node.GetComponent<AliveFlag>();
    if (!flag) flag = node.AddComponent<AliveFlag>();
    return flag->m_token.Flag();
}
