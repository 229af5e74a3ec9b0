// The city world has one source among the data: the game's scene (Main). Tests and tools that play
// the cities without the start-up take its city roots; no second copy of the world is shipped.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/EngineExt.h"
#include "game/sim/SimComponents.h"

namespace {

TEST(SceneSourcesTest, TheCityWorldIsTheMainScenesRootsWithoutTheStartUp) {
    RegisterSimComponents();
    engine::CurrentScene().Clear();
    ASSERT_TRUE(EngineExt::InstantiateCityWorld());
    std::set<std::string> roots;
    for (int i = 0; i < engine::CurrentScene().RootCount(); ++i) {
        const engine::Node* root = engine::CurrentScene().Root(i);
        if (!root->IsDestroyed()) roots.insert(root->Name());
    }
    EXPECT_EQ(roots, (std::set<std::string>{"Main Camera", "Scene", "Paths", "Works", "ThiefMgr", "PoliceMgr",
                                            "PrisonMgr", "OtherMgr"}));
    engine::CurrentScene().Clear();
    // The generator writes the world into the game's scene only.
    EXPECT_FALSE(engine::res::LoadText("scenes/World.json").has_value());
}

}  // namespace
