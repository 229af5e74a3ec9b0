/*
 * Builds and clears parts of the scene from node templates. Both instantiation functions create
 * the template's container node, move its children to the scene root and then destroy the emptied
 * container. InstantiateScene loads its template by path, while InstantiateCityWorld uses the one
 * BuildCityWorld makes by parsing the main scene's JSON, dropping the start-up roots and passing
 * the rest back to the template parser as text.
 */
#include "game/core/EngineExt.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

void EngineExt::RemoveAllChildren(engine::Node* node) {
    if (!node) return;
    std::vector<engine::Node*> children;
    children.reserve(node->ChildCount());
    for (int i = 0; i < node->ChildCount(); ++i) children.push_back(node->Child(i));
    for (engine::Node* child : children) child->Destroy();
}

bool EngineExt::InstantiateScene(std::string_view name) {
    const std::string path = "scenes/" + std::string(name);
    std::shared_ptr<const engine::NodeTemplate> scene = engine::LoadTemplate(path);
    if (!scene) {
        engine::log::Error("scene", "no scene " + path);
        return false;
    }
    engine::Node* top = engine::Instantiate(*scene);
    // Re-parenting keeps world transforms; the container is left empty and removed.
    while (top->ChildCount() > 0) top->Child(0)->SetParent(nullptr);
    top->Destroy();
    return true;
}

namespace {

// A root of the game's scene that starts the game rather than being part of a city.
bool IsStartUpRoot(const nlohmann::json& root) {
    // A root with no component list, or with one that is not an array, counts as part of a city
    // and is kept.
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return false;
    for (const nlohmann::json& component : *components) {
        if (!component.is_object()) continue;
        const std::string type = component.value("type", "");
        if (type == "Launch" || type == "KivaSDK") return true;
    }
    return false;
}

std::shared_ptr<const engine::NodeTemplate> BuildCityWorld() {
    constexpr const char* kMainScene = "scenes/Main.json";
    const std::optional<std::string> text = engine::res::LoadText(kMainScene);
    if (!text) {
        engine::log::Error("scene", std::string("no scene ") + kMainScene);
        return nullptr;
    }
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // is not an object and so fails the check below.
    nlohmann::json scene = nlohmann::json::parse(*text, nullptr, false);
    if (!scene.is_object() || !scene.contains("children") || !scene["children"].is_array()) {
        engine::log::Error("scene", std::string("scene ") + kMainScene + " has no root list");
        return nullptr;
    }
    nlohmann::json cities = nlohmann::json::array();
    for (nlohmann::json& root : scene["children"]) {
        // Moving the root out avoids copying a large subtree; the emptied source array is not read
        // again. The roots keep their order.
        if (!IsStartUpRoot(root)) cities.push_back(std::move(root));
    }
    const nlohmann::json world = {{"name", "World"}, {"children", std::move(cities)}};
    return engine::ParseTemplate(world.dump(), "scenes/Main.json (city roots)");
}

}  // namespace

bool EngineExt::InstantiateCityWorld() {
    // Parsed once: the scene is 800 KB and the tests instantiate it per case.
    static const std::shared_ptr<const engine::NodeTemplate> world = BuildCityWorld();
    // A failed build is remembered as well: the static stays null, so later calls return false
    // without reading the scene again.
    if (!world) return false;
    engine::Node* top = engine::Instantiate(*world);
    while (top->ChildCount() > 0) top->Child(0)->SetParent(nullptr);
    top->Destroy();
    return true;
}
