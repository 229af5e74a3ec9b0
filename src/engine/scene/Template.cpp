/*
 * Turns JSON text into live node trees. Parsed text is held as a const template that Instantiate
 * can build from repeatedly, and LoadTemplate caches templates by file name. Building walks the
 * JSON depth first, giving a node its own properties and components before its children, while the
 * scene's batch holds Awake back until the walk ends.
 */
#include "engine/scene/Template.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

class NodeTemplate {
  public:
    nlohmann::json root;
    std::string source;
};

namespace {

using Json = nlohmann::json;

// All or nothing: [1, 2] or [1, "x", 3] yields the whole fallback, never a partly read vector.
Vec3 ReadVec3(const Json& node, const char* key, Vec3 fallback) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const Json& e : *it) {
        if (!e.is_number()) return fallback;
    }
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// `j` must be an object, since value() throws on other JSON types; ParseTemplate checks the root
// and the loop over children checks the rest.
Node* Build(Scene& scene, const Json& j, Node* parent, const std::string& source) {
    std::string name = j.value("name", std::string("Node"));
    Node* node = scene.CreateNode(name, parent);
    node->SetTag(j.value("tag", std::string()));
    node->SetLocalPosition(ReadVec3(j, "position", {}));
    node->SetLocalEulerAngles(ReadVec3(j, "rotation", {}));
    node->SetLocalScale(ReadVec3(j, "scale", Vec3::One()));
    if (auto it = j.find("components"); it != j.end() && it->is_array()) {
        for (const Json& c : *it) {
            const std::string type = c.value("type", std::string());
            const ComponentType* entry = Components().Find(type);
            if (!entry) {
                log::Error("scene",
                           "template " + source + ": unknown component type " + type + " on " + name);
                continue;
            }
            Component* component = node->AddComponentByName(type);
            // Fields are loaded while the batch is still open, so Awake already sees them.
            if (auto f = c.find("fields"); entry->load && f != c.end())
                entry->load(*component, Fields(&*f, type));
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        for (const Json& child : *it) {
            if (child.is_object()) Build(scene, child, node, source);
        }
    }
    // Inactive nodes are built active so their children join normally, then switched off; their
    // components' Awake waits until they are first activated.
    if (!j.value("active", true)) node->SetActive(false);
    return node;
}

}  // namespace

std::shared_ptr<const NodeTemplate> ParseTemplate(std::string_view text, std::string_view sourceName) {
    auto parsed = std::make_shared<NodeTemplate>();
    // The false turns exceptions off: a syntax error gives a discarded value, tested below.
    parsed->root = Json::parse(text.begin(), text.end(), nullptr, false);
    parsed->source = std::string(sourceName);
    if (parsed->root.is_discarded() || !parsed->root.is_object()) {
        log::Error("scene", "template " + std::string(sourceName) + " is not a valid node template");
        return nullptr;
    }
    return parsed;
}

std::shared_ptr<const NodeTemplate> LoadTemplate(std::string_view path) {
    static std::unordered_map<std::string, std::shared_ptr<const NodeTemplate>> cache;
    std::string file(path);
    // The size test comes first because size() - 5 would wrap around for a short path such as
    // "map", which becomes "map.json".
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::shared_ptr<const NodeTemplate> loaded;
    if (std::optional<std::string> text = res::LoadText(file)) loaded = ParseTemplate(*text, file);
    // Failures are not cached, so a later call tries the file again.
    if (loaded) cache.emplace(file, loaded);
    return loaded;
}

Node* Instantiate(const NodeTemplate& nodeTemplate, Node* parent) {
    Scene& scene = parent ? parent->GetScene() : CurrentScene();
    // Must be paired with EndBatch, or Awake would stay held back for the scene.
    scene.BeginBatch();
    Node* top = Build(scene, nodeTemplate.root, parent, nodeTemplate.source);
    scene.EndBatch();
    return top;
}

std::string TemplateName(const NodeTemplate& nodeTemplate) {
    return nodeTemplate.root.value("name", std::string("Node"));
}

}  // namespace engine
