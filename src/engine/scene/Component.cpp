/*
 * Switches components on and off and queues their removal, leaving the scene to act on both.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

Scene& Component::GetScene() const {
    return m_node->GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    GetScene().Touch();
    // Before Awake or under an inactive node only the flag changes.
    if (m_awoken && !m_destroyed && m_node->ActiveInHierarchy()) GetScene().SetComponentActive(this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_node->ActiveInHierarchy();
}

void Component::Destroy() {
    if (m_destroyed) return;
    // Set before queueing, so a second call can't queue the component twice.
    m_destroyed = true;
    GetScene().Touch();
    GetScene().m_pendingComponentDestroy.push_back(this);
}

}  // namespace engine
