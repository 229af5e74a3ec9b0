/*
 * Checks that a save written to a JSON file comes back exactly, and that a file with anything
 * wrong in it is refused as a whole. The fixture gives each test its own folder and a filled
 * store; the round trip exports that store, imports it over a different save and compares the two
 * entry by entry. The refusal cases run one shared test body, each with a document broken in one
 * way, and look at the save again after reopening it. An empty string from export or import means
 * success, other text is the problem. The last test puts a NaN straight into the store's replace
 * call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "app/save/SaveTransfer.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
namespace save = app::save;

namespace {

class SaveTransfer : public testing::Test {
  protected:
    // The switch is a free function's setting and not part of the fixture, so it outlasts a test;
    // TearDown has to turn it back on for the tests that follow.
    void SetUp() override { engine::log::SetStderrEnabled(false); }
    void TearDown() override { engine::log::SetStderrEnabled(true); }

    // A save with one value of every kind the game writes.
    void FillGameSave(KeyValueStore& store) {
        store.SetInt("Map_Index", 2);
        store.SetString("NUMBER_KEYGold0", "123.456789012345");
        store.SetInt("UNITS_KEYGold0", 3);
        store.SetInt("Grade1", 7);
        store.SetInt("Exp1", 4750);
        store.SetInt("Work_Level3", 64);
        store.SetInt("UnlockOrnamentPoliceCar2", 1);
        store.SetFloat("CATCH_TIME", 6950.2431640625f);
        // This replaces the value set just before, so the fourteen calls leave thirteen keys, the
        // number the refusal test counts. 1234.567 has no exact float form, so it comes back equal
        // only if the export writes enough digits.
        store.SetFloat("CATCH_TIME", 1234.567f);
        store.SetString("Last_Save_Time0", "1798138869054");
        store.SetString("BuffTimeADGold", "1798138922");
        store.SetInt("Doll_Level12", 3);
        store.SetInt("FirstTutorialTouchPrison", 1);
        store.SetString("LastSignedTime", "2026-12-24");
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string file = m_dir.File(name);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps line ends as given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    testing_support::TempDir m_dir;
};

// The version goes in without quotes and so reads as a JSON number; the keys text is the inside of
// the object, with entries parted by commas and no outer braces.
std::string Document(const std::string& keys, const std::string& version = "1") {
    return R"({"format": "cellblock-save", "version": )" + version + R"(, "keys": {)" + keys + "}}";
}

}  // namespace

TEST_F(SaveTransfer, AnExportedSaveImportsBackExactlyOverAnotherSave) {
    KeyValueStore source;
    source.OpenInMemory();
    FillGameSave(source);
    const std::string file = m_dir.File("export.json");
    ASSERT_EQ(save::ExportToFile(source, file), "");

    KeyValueStore target;
    ASSERT_TRUE(target.Open(m_dir.File("save.db")));
    target.SetInt("Exp0", 99);  // not in the export: gone after the import
    target.SetInt("Map_Index", 0);
    // Committed before the import, because the backup checked at the end must hold this Exp0 of
    // 99.
    target.Commit();
    ASSERT_EQ(save::ImportFromFile(target, file), "");
    // Closing and opening again makes the comparison read what reached the file, not what the
    // store still had in memory.
    target.Close();
    ASSERT_TRUE(target.Open(m_dir.File("save.db")));

    const KeyValueStore::Entries expected = source.AllEntries();
    const KeyValueStore::Entries actual = target.AllEntries();
    // The loop indexes both lists by the size of the expected one, so a shorter result must stop
    // the test here. Comparing by index also relies on both stores listing their entries in the
    // same order.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first);
        EXPECT_EQ(actual[i].second.type, expected[i].second.type) << expected[i].first;
        EXPECT_EQ(actual[i].second.intValue, expected[i].second.intValue) << expected[i].first;
        // Exact equality on purpose: a tolerance would hide digits lost on the way through the
        // text.
        EXPECT_EQ(actual[i].second.floatValue, expected[i].second.floatValue) << expected[i].first;
        EXPECT_EQ(actual[i].second.text, expected[i].second.text) << expected[i].first;
    }
    EXPECT_FALSE(target.HasKey("Exp0"));
    // The save as it was before the import is the newest backup.
    KeyValueStore before;
    std::filesystem::copy_file(KeyValueStore::BackupPath(m_dir.File("save.db"), 1), m_dir.File("before.db"));
    ASSERT_TRUE(before.Open(m_dir.File("before.db")));
    EXPECT_EQ(before.GetInt("Exp0", -1), 99);
}

struct Refusal {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits only.
    const char* name;
    std::string document;
    const char* message;  // a part of the problem reported
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Refusal; without
// it a failing case would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

class ImportRefusal : public SaveTransfer, public testing::WithParamInterface<Refusal> {};

TEST_P(ImportRefusal, RefusesTheWholeFileAndLeavesTheSaveAsItWas) {
    const std::string path = m_dir.File("save.db");
    {
        // This store ends with the block, so the filled save is released before the import opens
        // the same file.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        FillGameSave(store);
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    // Every refusal document also holds a good value, which must not get in either.
    const std::string problem = save::ImportFromFile(store, WriteFile("import.json", GetParam().document));
    EXPECT_NE(problem.find("the save is unchanged"), std::string::npos) << problem;
    EXPECT_NE(problem.find(GetParam().message), std::string::npos) << problem;
    store.Close();
    ASSERT_TRUE(store.Open(path));
    // kGood carries Map_Index 1, so a 2 here shows that the valid entry beside a bad one was not
    // taken over.
    EXPECT_EQ(store.GetInt("Map_Index", -1), 2);
    EXPECT_EQ(store.GetInt("Exp1", -1), 4750);
    EXPECT_EQ(store.AllEntries().size(), 13u);
    // A refused import must not make a backup either, or repeated bad files would push out the
    // older ones.
    EXPECT_FALSE(std::filesystem::exists(KeyValueStore::BackupPath(path, 1)));
}

const std::string kGood = R"("Map_Index": {"type": "int", "value": 1})";

// Several cases sit just past a limit: city 4 after 3, level 65 after 64, a wait of 7201 after
// 7200. 3000000000 is above the largest 32-bit int, 2147483647, and 1e39 above the largest float,
// about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusal,
    testing::Values(
        Refusal{"NotJson", "{\"format\": \"cellblock-save\", ", "not a JSON document"},
        Refusal{"OtherFormat", R"({"format": "other", "version": 1, "keys": {}})", "expected \"format\""},
        Refusal{"LaterVersion", Document(kGood, "2"), "version 2 cannot be read"},
        Refusal{"UnknownField", R"({"format": "cellblock-save", "version": 1, "keys": {}, "x": 1})",
                "unknown field \"x\""},
        Refusal{"UnknownKey", Document(kGood + R"(, "Gold0": {"type": "int", "value": 1})"),
                "key \"Gold0\": no such key"},
        Refusal{"CityOutOfRange", Document(kGood + R"(, "Exp4": {"type": "int", "value": 1})"),
                "key \"Exp4\": no such key"},
        Refusal{"WrongType", Document(kGood + R"(, "Exp0": {"type": "float", "value": 1.5})"),
                "expected a value of type int, found float"},
        Refusal{"FractionAsInt", Document(kGood + R"(, "Exp0": {"type": "int", "value": 1.5})"),
                "expected a whole number"},
        Refusal{"BeyondInt", Document(kGood + R"(, "Exp0": {"type": "int", "value": 3000000000})"),
                "fits an int"},
        Refusal{"NegativeExperience", Document(kGood + R"(, "Exp0": {"type": "int", "value": -1})"),
                "expected an int from 0 to"},
        Refusal{"RecordLevel65", Document(kGood + R"(, "Arrest_Level0": {"type": "int", "value": 65})"),
                "from 1 to 64"},
        Refusal{"BoolTwo", Document(kGood + R"(, "Music_State": {"type": "int", "value": 2})"),
                "expected 0 or 1"},
        Refusal{"BeyondFloat", Document(kGood + R"(, "CATCH_TIME": {"type": "float", "value": 1e39})"),
                "expected a finite number"},
        Refusal{"WaitTooLong", Document(kGood + R"(, "CATCH_TIME": {"type": "float", "value": 7201})"),
                "from 0 to 7200"},
        Refusal{"MoneyNotANumber",
                Document(kGood + R"(, "NUMBER_KEYGold0": {"type": "text", "value": "nan"})"),
                "expected a finite number"},
        Refusal{"MoneyNegative", Document(kGood + R"(, "NUMBER_KEYGold0": {"type": "text", "value": "-5"})"),
                "expected a finite number"},
        Refusal{"StampNotDigits",
                Document(kGood + R"(, "Last_Save_Time0": {"type": "text", "value": "17981388e3"})"),
                "expected a time stamp"},
        Refusal{"NoValue", Document(kGood + R"(, "Exp0": {"type": "int"})"), "expected {\"type\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveReplaceAll, RefusesANaNAndChangesNothing) {
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt("Exp0", 5);
    // The entry is built by hand, since JSON has no way to write a NaN as a number.
    KeyValueStore::Entries entries{{"CATCH_TIME", {KeyValueStore::Type::Float, 0, std::nanf(""), ""}}};
    std::string error;
    EXPECT_FALSE(store.ReplaceAll(entries, error));
    EXPECT_NE(error.find("NaN"), std::string::npos);
    // Exp0 is not among the new entries, so a replace that cleared the store before finding the
    // NaN would give -1 here.
    EXPECT_EQ(store.GetInt("Exp0", -1), 5);
}
