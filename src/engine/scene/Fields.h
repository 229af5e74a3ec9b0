#pragma once
// Read-only view of a component's field values in a node template. Read() leaves the target
// unchanged when the key is absent, and logs a warning and leaves it unchanged when the value has
// another type, so a component's default member initialisers are its defaults.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Fields {
  public:
    // `json` is a const nlohmann::json* (kept opaque so that game headers need no JSON library).
    Fields(const void* json, std::string_view owner) : m_json(json), m_owner(owner) {}

    bool Has(std::string_view key) const;
    void Read(std::string_view key, bool& out) const;
    void Read(std::string_view key, int& out) const;
    void Read(std::string_view key, float& out) const;
    void Read(std::string_view key, double& out) const;
    void Read(std::string_view key, std::string& out) const;
    void Read(std::string_view key, Vec2& out) const;   // [x, y]
    void Read(std::string_view key, Vec3& out) const;   // [x, y, z]
    void Read(std::string_view key, Color& out) const;  // [r, g, b, a] in 0..1 or "#rrggbb[aa]"
    void Read(std::string_view key, std::vector<int>& out) const;
    void Read(std::string_view key, std::vector<float>& out) const;
    void Read(std::string_view key, std::vector<std::string>& out) const;
    void Read(std::string_view key, std::vector<Vec3>& out) const;
    // A nested object as Fields (empty view when absent).
    Fields Object(std::string_view key) const;
    // The elements of an array of objects.
    std::vector<Fields> Objects(std::string_view key) const;

  private:
    const void* Value(std::string_view key) const;
    void WrongType(std::string_view key, const char* expected) const;
    const void* m_json;
    std::string_view m_owner;
};

}  // namespace engine
