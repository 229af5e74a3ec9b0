#pragma once
// Maps a component type name, as written in node templates, to a factory and a field loader.
// Registration is explicit (each layer has a Register...Components() function called at start-up),
// because static registrars in static libraries are dropped by the linker.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component&, const Fields&)> load;  // may be empty: no fields
};

class ComponentRegistry {
  public:
    // Register T under `name`; `load` reads its fields (a function taking T& and const Fields&).
    template <class T>
    void Register(std::string name, void (*load)(T&, const Fields&) = nullptr) {
        ComponentType type;
        type.name = name;
        type.create = [] { return std::make_unique<T>(); };
        if (load) type.load = [load](Component& c, const Fields& f) { load(static_cast<T&>(c), f); };
        m_types[std::move(name)] = std::move(type);
    }
    const ComponentType* Find(std::string_view name) const;

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, ComponentType, Hash, std::equal_to<>> m_types;
};

ComponentRegistry& Components();

}  // namespace engine
