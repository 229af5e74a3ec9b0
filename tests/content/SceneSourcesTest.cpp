// The city world exists twice among the data: whole in the game's scene (Main), and alone (World)
// for the tests and tools that load the cities without the start-up nodes. The map generator
// writes both from one description; this holds them to it, so a hand edit of one cannot drift.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "engine/res/Resources.h"

namespace {

nlohmann::json Scene(const char* path) {
    const std::optional<std::string> text = engine::res::LoadText(path);
    if (!text) return {};
    return nlohmann::json::parse(*text, nullptr, false);
}

TEST(SceneSourcesTest, TheWorldIsTheMainScenesCityContentNodeForNode) {
    const nlohmann::json main = Scene("scenes/Main.json");
    const nlohmann::json world = Scene("scenes/World.json");
    ASSERT_TRUE(main.is_object() && main.contains("children"));
    ASSERT_TRUE(world.is_object() && world.contains("children"));
    std::set<std::string> cityRoots;
    for (const nlohmann::json& child : world["children"]) cityRoots.insert(child.value("name", ""));
    ASSERT_TRUE(cityRoots.count("Scene") && cityRoots.count("Main Camera"));

    nlohmann::json mainCity = nlohmann::json::array();
    std::set<std::string> startUp;
    for (const nlohmann::json& child : main["children"]) {
        if (cityRoots.count(child.value("name", ""))) {
            mainCity.push_back(child);
        } else {
            startUp.insert(child.value("name", ""));
        }
    }
    ASSERT_EQ(mainCity.size(), world["children"].size());
    for (std::size_t i = 0; i < mainCity.size(); ++i)
        EXPECT_TRUE(mainCity[i] == world["children"][i])
            << "root " << mainCity[i].value("name", "") << " differs";
    // Beside the cities the game's scene holds only its start-up nodes.
    EXPECT_EQ(startUp, (std::set<std::string>{"KivaSDK", "Launch"}));
}

}  // namespace
