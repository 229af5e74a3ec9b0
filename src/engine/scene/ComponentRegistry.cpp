/*
 * Looks up component types by name, giving null for an unknown one, in a registry created on first
 * use.
 */
#include "engine/scene/ComponentRegistry.h"

namespace engine {

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : &it->second;
}

ComponentRegistry& Components() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace engine
