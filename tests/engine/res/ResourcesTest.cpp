/*
 * Checks how asset files are read and how the asset folder is chosen. The first two tests go
 * through the process-wide asset root: one points it at a temporary folder and puts it back, the
 * other reads shipped data through whatever root is set. The last test passes its candidate places
 * straight to LocateAssets, so it leaves that root alone.
 */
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
    // The length is given because the bytes contain a NUL: without the 8, the string would end
    // after the first five. The CR LF pair and 0xff would show up any text-mode or encoding
    // conversion.
    const std::string bytes("a\tb\r\n\0\xff\n", 8);
    std::ofstream(dir.File("refdata/t.txt"), std::ios::binary) << bytes;
    std::ofstream(dir.File("empty.txt"), std::ios::binary);

    EXPECT_EQ(engine::res::LoadText("refdata/t.txt"), bytes);
    EXPECT_EQ(engine::res::LoadText("empty.txt"), std::string());
    EXPECT_EQ(engine::res::LoadText("refdata/missing.txt"), std::nullopt);
    EXPECT_EQ(engine::res::LoadText("refdata"), std::nullopt) << "a folder is not a text";
    EXPECT_EQ(engine::res::FullPath("refdata/t.txt"), dir.File("refdata/t.txt"));
    // The root outlives this test, and the temporary folder does not, so later loads would fail
    // without this.
    engine::res::SetAssetRoot(previous);
}

TEST(Resources, TheTestEnvironmentFindsTheShippedAssets) {
    EXPECT_TRUE(engine::res::LoadText("refdata/units.txt").has_value()) << engine::res::AssetRoot();
}

TEST(Resources, TheAssetsAreLookedForInTheEnvironmentTheInstallAndTheSourceTreeInThatOrder) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const fs::path env = dir.Path() / "env";
    const fs::path installed = dir.Path() / "prefix" / "share" / "cellblock";
    const fs::path source = dir.Path() / "src" / "assets";
    // No file is created at this path; the installed folder is two levels up from it, then
    // share/cellblock.
    const std::string exe = (dir.Path() / "prefix" / "bin" / "cellblock").string();
    const std::string missing = (dir.Path() / "nowhere").string();
    struct Case {
        const char* what;
        bool makeEnv, makeInstalled, makeSource;
        std::optional<std::string> envValue;
        std::optional<fs::path> expected;
        // Places looked at, including the one that hit. An unset variable still takes an entry, so
        // finding the installed data gives 2, not 1.
        size_t tried;
    };
    const Case cases[] = {
        {"the environment wins", true, true, true, env.string(), env, 1},
        {"a variable naming no folder falls through", false, true, true, missing, installed, 2},
        {"unset: the installed data", false, true, true, std::nullopt, installed, 2},
        {"no install: the source tree", false, false, true, std::nullopt, source, 3},
        {"nothing anywhere", false, false, false, missing, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the folders of the previous case, which could otherwise satisfy an earlier place
        // in the order.
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path() / "prefix" / "bin");
        if (c.makeEnv) fs::create_directories(env);
        if (c.makeInstalled) fs::create_directories(installed);
        if (c.makeSource) fs::create_directories(source);
        const engine::res::AssetLookup lookup = engine::res::LocateAssets({c.envValue, exe, source.string()});
        if (c.expected) {
            ASSERT_TRUE(lookup.root.has_value());
            EXPECT_EQ(fs::path(*lookup.root), *c.expected);
        } else {
            EXPECT_FALSE(lookup.root.has_value());
        }
        // Must stop the test on a mismatch, since the entries are indexed up to 2 below.
        ASSERT_EQ(lookup.tried.size(), c.tried);
        if (!c.expected) {
            // The report names every place, so a player can tell where to put the data.
            EXPECT_NE(lookup.tried[0].find(missing), std::string::npos) << lookup.tried[0];
            EXPECT_NE(lookup.tried[1].find(installed.string()), std::string::npos) << lookup.tried[1];
            EXPECT_NE(lookup.tried[2].find(source.string()), std::string::npos) << lookup.tried[2];
        }
    }
}
