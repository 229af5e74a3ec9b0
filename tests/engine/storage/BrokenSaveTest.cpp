/*
 * Puts unreadable or unfamiliar files where a save is expected and checks how KeyValueStore::Open
 * recovers. The parameterized test runs one sequence over four kinds of bad file: make it,
 * remember its bytes, open the store, then compare the renamed copy and use the fresh save. The
 * remaining tests cover a name already taken, a foreign database that must stay readable, and an
 * empty file, which is not broken at all. Expected names end in kPinnedStamp, so they can be
 * spelled out in advance.
 */
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The seed is fixed, so equal sizes give equal bytes, and a test can call this again to get its
// expected value instead of keeping a copy. Unsigned overflow wraps, which keeps the sequence well
// defined.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

// The result is a healthy SQLite database that merely lacks the store's kv table, so it tests
// rejection by content rather than by damage.
void MakeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct BrokenCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in
// failures.
void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from StoreFile.
class BrokenSave : public StoreFile, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSave, IsKeptAsideUntouchedAndAFreshSaveTakesItsPlace) {
    GetParam().make(m_path);
    // Must be read before Open, which moves the file away and creates another under the same path.
    const std::string original = ReadBytes(m_path);
    const std::string aside = m_path + ".broken-" + kPinnedStamp;

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, m_path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, aside));
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(ReadBytes(aside), original);
    EXPECT_FALSE(store.HasKey("Map_Index"));

    store.SetInt("Map_Index", 2);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("Map_Index", 0), 2);
    EXPECT_EQ(ReadBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrokenSave,
    testing::Values(BrokenCase{"Garbage", [](const std::string& path) { WriteBytes(path, Garbage(8192)); }},
                    BrokenCase{"HeaderThenGarbage",
                               [](const std::string& path) {
                                   // The literal has 15 characters, and length 16 takes in its
                                   // terminating NUL, which is part of SQLite's header string.
                                   // With 4080 more bytes the file is 4096 long.
                                   WriteBytes(path, std::string("SQLite format 3", 16) + Garbage(4080));
                               }},
                    BrokenCase{"TruncatedSave",
                               [](const std::string& path) {
                                   {
                                       // The inner scope destroys the store before its file is
                                       // read back and cut in half.
                                       KeyValueStore store;
                                       store.Open(path);
                                       for (int i = 0; i < 2000; ++i)
                                           store.SetInt("key" + std::to_string(i), i);
                                   }
                                   const std::string bytes = ReadBytes(path);
                                   WriteBytes(path, bytes.substr(0, bytes.size() / 2));
                               }},
                    BrokenCase{"ForeignDatabase", MakeForeignDatabase}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The stamped name is already occupied, so the broken save has to take the suffix "-2", and its
// write-ahead log follows as "-2-wal". A log left at the old path would sit beside the fresh
// database, to which it does not belong.
TEST_F(StoreFile, ABrokenSaveTakesItsLogAlongAndNeverReplacesEarlierBrokenSaves) {
    const std::string aside = m_path + ".broken-" + kPinnedStamp;
    WriteBytes(aside, "broken earlier this second");
    WriteBytes(m_path, Garbage(4096));
    WriteBytes(m_path + "-wal", "log of the broken save");

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(ReadBytes(aside), "broken earlier this second");
    EXPECT_EQ(ReadBytes(aside + "-2"), Garbage(4096));
    EXPECT_EQ(ReadBytes(aside + "-2-wal"), "log of the broken save");
    EXPECT_TRUE(log.Contains(LogLevel::Error, aside + "-2"));
    store.SetInt("k", 1);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("k", 0), 1);
}

TEST_F(StoreFile, AForeignDatabaseKeptAsideStillHoldsItsData) {
    MakeForeignDatabase(m_path);
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    store.Close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_path + ".broken-" + kPinnedStamp).c_str(), &db), SQLITE_OK);
    int points = 0;
    sqlite3_exec(
        db, "SELECT points FROM scores WHERE name = 'ann'",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::stoi(values[0]);
            // A nonzero return would make sqlite3_exec abort the query.
            return 0;
        },
        &points, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(points, 10);
}

// SQLite treats a zero-length file as a new database, so Open must neither log an error for it nor
// move it aside.
TEST_F(StoreFile, AnEmptyFileIsAFreshSave) {
    WriteBytes(m_path, "");
    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(log.Contains(LogLevel::Error, m_path));
    store.SetInt("k", 1);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("k", 0), 1);
}
