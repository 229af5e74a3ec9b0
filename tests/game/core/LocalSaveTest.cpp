/*
 * Checks the saved-value layer from typed calls down to the file: integers, floats, texts and
 * booleans go in under text or enumeration keys and come back, or the caller's default does. All
 * tests work on the one process-wide store, which the fixture reopens in memory before and after
 * each of them. The last test opens a real file instead, and has to commit and close it before a
 * second store reads the same keys.
 */
#include "game/core/LocalSave.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/EnumName.h"
#include "game/core/SaveKeys.h"

namespace {

// Unnamed has the value 2 and no entry in the table below, so it exercises the fallback key.
enum class SampleTask { BestScore, SignInDay, Unnamed };

}  // namespace

// Stands outside the unnamed namespace because a specialization must be declared in a namespace
// that encloses its primary template.
template <>
struct EnumNames<SampleTask> {
    static constexpr std::pair<SampleTask, std::string_view> values[] = {
        {SampleTask::BestScore, "BestScore"},
        {SampleTask::SignInDay, "SignInDay"},
    };
};

class LocalSaveTest : public testing::Test {
  protected:
    void SetUp() override { engine::Store().OpenInMemory(); }
    // Puts the shared store back in memory, so a test that opened a file does not leave it to the
    // next one.
    void TearDown() override { engine::Store().OpenInMemory(); }
};

TEST_F(LocalSaveTest, GetBoolIsTrueExactlyForTheStoredOne) {
    struct Case {
        const char* name;
        int stored;  // kAbsent: key not written
        bool defaultValue;
        bool expected;
    };
    // Lies outside the stored values tried below (-1 to 2), so no real case is mistaken for an
    // absent key.
    constexpr int kAbsent = -1000;
    const Case cases[] = {
        {"absent, default true", kAbsent, true, true},
        {"absent, default false", kAbsent, false, false},
        {"one", 1, false, true},
        {"zero, default true", 0, true, false},
        {"two", 2, true, false},
        {"minus one", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same key; without the clear a case would depend on the one before
        // it.
        LocalSave::DeleteAll();
        if (c.stored != kAbsent) LocalSave::SetInt("Music_State", c.stored);
        EXPECT_EQ(LocalSave::GetBool("Music_State", c.defaultValue), c.expected);
    }
    LocalSave::DeleteAll();
    LocalSave::SetString("Music_State", "1");  // text is not the integer 1
    EXPECT_FALSE(LocalSave::GetBool("Music_State", false));
}

TEST_F(LocalSaveTest, SetBoolStoresOneOrZero) {
    LocalSave::SetBool(SaveKey::HasRating, true);
    // The default -1 is neither 1 nor 0, so a write that never happened cannot pass.
    EXPECT_EQ(LocalSave::GetInt(SaveKey::HasRating, -1), 1);
    LocalSave::SetBool(SaveKey::HasRating, false);
    EXPECT_EQ(LocalSave::GetInt(SaveKey::HasRating, -1), 0);
    EXPECT_FALSE(LocalSave::GetBool(SaveKey::HasRating, true));
}

TEST_F(LocalSaveTest, EnumerationValuesUseTheirMemberNameAsKey) {
    LocalSave::SetInt(SampleTask::BestScore, 120);
    EXPECT_EQ(LocalSave::GetInt("BestScore", 0), 120);
    LocalSave::SetInt("SignInDay", 3);
    EXPECT_EQ(LocalSave::GetInt(SampleTask::SignInDay, 0), 3);
    EXPECT_EQ(LocalSave::GetInt(SampleTask::Unnamed, 9), 9);
    LocalSave::SetInt(SampleTask::Unnamed, 4);  // a member without a name reads as its number
    EXPECT_EQ(LocalSave::GetInt("2", 0), 4);
}

TEST_F(LocalSaveTest, TypedAccessHasKeyAndDeleteAll) {
    const std::string city = "Grade" + std::to_string(2);
    LocalSave::SetInt(city, 4);
    LocalSave::SetFloat(SaveKey::CatchTime, 36.5f);
    LocalSave::SetString("NUMBER_KEYGold0", "1.5");
    EXPECT_EQ(LocalSave::GetInt(city, 1), 4);
    EXPECT_EQ(LocalSave::GetFloat(SaveKey::CatchTime, 7200), 36.5f);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", "0"), "1.5");
    EXPECT_EQ(LocalSave::GetInt(SaveKey::MapIndex, 0), 0);
    EXPECT_TRUE(LocalSave::HasKey(city));
    EXPECT_FALSE(LocalSave::HasKey(SaveKey::MapIndex));

    LocalSave::DeleteAll();
    EXPECT_FALSE(LocalSave::HasKey(city));
    // Each default differs from the value stored above (1 against 4, 7200 against 36.5), which
    // shows that the old value is gone.
    EXPECT_EQ(LocalSave::GetInt(city, 1), 1);
    EXPECT_EQ(LocalSave::GetFloat(SaveKey::CatchTime, 7200), 7200);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYGold0", "0"), "0");
    EXPECT_TRUE(LocalSave::GetBool(SaveKey::MusicState, true));
}

TEST_F(LocalSaveTest, WritesGoToTheProcessStoreAndItsFile) {
    engine::log::SetStderrEnabled(false);
    testing_support::TempDir dir;
    const std::string path = dir.File("save.db");
    ASSERT_TRUE(engine::Store().Open(path));
    LocalSave::SetInt(SaveKey::MapIndex, 2);
    LocalSave::SetBool(SaveKey::VirateState, false);
    engine::Store().Commit();
    // The save is held by one store at a time: the reader comes after the process store let go.
    engine::Store().Close();

    engine::KeyValueStore reader;
    ASSERT_TRUE(reader.Open(path));
    // Reads by literal text and past LocalSave, which pins the key names as they stand in the
    // file. The default 1 below differs from the stored 0 for the same reason as above.
    EXPECT_EQ(reader.GetInt("Map_Index", 0), 2);
    EXPECT_EQ(reader.GetInt("Virate_State", 1), 0);
    reader.Close();
    engine::log::SetStderrEnabled(true);
}
