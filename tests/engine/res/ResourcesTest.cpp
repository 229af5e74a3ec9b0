#include "engine/res/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"

TEST(Resources, LoadTextGivesTheExactBytesOrNothing) {
    testing_support::TempDir dir;
    const std::string previous = engine::res::AssetRoot();
    engine::res::SetAssetRoot(dir.Path().string());
    EXPECT_EQ(engine::res::AssetRoot(), dir.Path().string());
    std::filesystem::create_directories(dir.Path() / "refdata");
    const std::string bytes("a\tb\r\n\0\xff\n", 8);
    std::ofstream(dir.File("refdata/t.txt"), std::ios::binary) << bytes;
    std::ofstream(dir.File("empty.txt"), std::ios::binary);

    EXPECT_EQ(engine::res::LoadText("refdata/t.txt"), bytes);
    EXPECT_EQ(engine::res::LoadText("empty.txt"), std::string());
    EXPECT_EQ(engine::res::LoadText("refdata/missing.txt"), std::nullopt);
    EXPECT_EQ(engine::res::LoadText("refdata"), std::nullopt) << "a folder is not a text";
    EXPECT_EQ(engine::res::FullPath("refdata/t.txt"), dir.File("refdata/t.txt"));
    engine::res::SetAssetRoot(previous);
}

TEST(Resources, TheTestEnvironmentFindsTheShippedAssets) {
    EXPECT_TRUE(engine::res::LoadText("refdata/units.txt").has_value()) << engine::res::AssetRoot();
}
