/*
 * Exercises KeyValueStore through its public calls, mostly as a cycle of set, commit, close and
 * reopen, where the reopen shows what really reached the file. Set and ExpectReads drive one table
 * of typed values through the setters and getters, and OnDisk looks at the file while a store
 * still holds it. Several tests open a second SQLite connection that holds a lock, to prove that
 * no transaction was begun or to force commits and opens to fail. The last two cover the default
 * save path and the process-wide store.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "StoreFixture.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

using Value = std::variant<int, float, std::string>;

// A variant holds one alternative at a time, so exactly one of these tests matches and one setter
// runs.
void Set(KeyValueStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

// What each typed getter returns for the key, with defaults that no test stores.
void ExpectReads(const KeyValueStore& store, const std::string& key, const Value& stored) {
    // The helper runs in loops over many keys, and the trace names the key in any failure message.
    SCOPED_TRACE("key " + key);
    EXPECT_TRUE(store.HasKey(key));
    const int intDefault = -777;
    const float floatDefault = -7.75f;
    const std::string textDefault = "default";
    if (const int* i = std::get_if<int>(&stored)) {
        EXPECT_EQ(store.GetInt(key, intDefault), *i);
    } else {
        // A getter of the wrong type must hand back the caller's default and not convert: with 3
        // stored as an int, GetFloat returns -7.75.
        EXPECT_EQ(store.GetInt(key, intDefault), intDefault);
    }
    if (const float* f = std::get_if<float>(&stored)) {
        EXPECT_EQ(store.GetFloat(key, floatDefault), *f);
    } else {
        EXPECT_EQ(store.GetFloat(key, floatDefault), floatDefault);
    }
    if (const std::string* s = std::get_if<std::string>(&stored)) {
        EXPECT_EQ(store.GetString(key, textDefault), *s);
    } else {
        EXPECT_EQ(store.GetString(key, textDefault), textDefault);
    }
}

struct TypedCase {
    std::string key;
    Value value;
};

// Collects the edges of each type: the int limits, the smallest and largest floats, an infinity,
// and empty or non-ASCII text. The s suffix matters for "a\0b", which keeps all three bytes; a
// plain literal would be converted as a C string and end at the NUL.
std::vector<TypedCase> TypedCases() {
    using namespace std::string_literals;
    return {
        {"Map_Index", 3},
        {"int_min", INT_MIN},
        {"int_max", INT_MAX},
        {"zero", 0},
        {"CATCH_TIME", 7200.5f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"inf", -std::numeric_limits<float>::infinity()},
        {"NUMBER_KEYGold0", "1234.5678"s},
        {"empty text", ""s},
        {"utf8 \xC3\xA9", "caf\xC3\xA9"s},
        {"nul inside", "a\0b"s},
        {"", "empty key"s},
        // A key holding text that looks like a number stays text.
        {"numeric text", "42"s},
    };
}

}  // namespace

TEST_F(StoreFile, TypedValuesReadBackOnlyThroughTheirOwnGetterBeforeAndAfterReopen) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(m_path));
        for (const TypedCase& c : TypedCases()) Set(store, c.key, c.value);
        for (const TypedCase& c : TypedCases()) ExpectReads(store, c.key, c.value);
        store.Commit();
    }
    // A separate object starts without the first store's memory, so what it reads must come from
    // the file.
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(m_path));
    for (const TypedCase& c : TypedCases()) ExpectReads(reopened, c.key, c.value);
    EXPECT_FALSE(reopened.HasKey("absent"));
    EXPECT_EQ(reopened.GetInt("absent", 5), 5);
    EXPECT_EQ(reopened.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(reopened.GetString("absent", "d"), "d");
}

// Covers a type change within one frame, text to int, and one against a row already committed, int
// to float. In both, the old type's getter must fall back to its default.
TEST_F(StoreFile, ChangingTheTypeOfAKeyReplacesItsValue) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    store.SetString("k", "text");
    store.SetInt("k", 9);
    ExpectReads(store, "k", 9);
    store.Commit();
    store.SetFloat("k", 0.25f);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    ExpectReads(store, "k", 0.25f);
}

// The value of `key` as the file holds it now, read by a connection of its own (a second store
// would be refused the save the first holds); empty when absent.
namespace {
std::optional<std::string> OnDisk(const std::string& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The ?1 placeholder takes the key as bound data, so no quoting is needed. A key without a
        // row leaves the optional empty.
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        // The text returned by SQLite belongs to the statement, so it is copied into value before
        // the statement is finalized.
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The statement has to be finalized first, since sqlite3_close refuses a connection that
        // still has one open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}
}  // namespace

TEST_F(StoreFile, ChangesReachTheFileAtCommitAndCloseCommits) {
    KeyValueStore writer;
    ASSERT_TRUE(writer.Open(m_path));
    writer.SetInt("Grade0", 4);
    writer.SetString("Last_Save_Time0", "1709618828000");
    // Setters change memory only, so a separate connection must not see the key until Commit.
    EXPECT_EQ(OnDisk(m_path, "Grade0"), std::nullopt);
    writer.Commit();
    EXPECT_EQ(OnDisk(m_path, "Grade0"), "4");
    EXPECT_EQ(OnDisk(m_path, "Last_Save_Time0"), "1709618828000");
    // Left uncommitted on purpose: the file still holds 4, and reading 5 after the reopen proves
    // that Close commits.
    writer.SetInt("Grade0", 5);
    writer.Close();
    EXPECT_TRUE(writer.Path().empty());
    EXPECT_EQ(writer.GetInt("Grade0", 1), 5);  // kept in memory after close

    // Close folds the log into the main file and truncates it.
    EXPECT_EQ(ReadBytes(m_path + "-wal"), "");
    KeyValueStore reader;
    ASSERT_TRUE(reader.Open(m_path));
    EXPECT_EQ(reader.Path(), m_path);
    EXPECT_EQ(reader.GetInt("Grade0", 1), 5);
}

TEST_F(StoreFile, RepeatedWritesOfAFrameAreOneRowEach) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.PendingWrites(), 0u);
    for (int i = 0; i < 1000; ++i) store.SetInt("Exp0", i);
    store.SetInt("Exp1", 1);
    store.SetString("Exp1", "changed type, same row");
    // Pending writes count changed keys, not calls: 1000 writes to Exp0 and two to Exp1 make 2.
    // The last value wins, so Exp0 later reads 999.
    EXPECT_EQ(store.PendingWrites(), 2u);
    store.Commit();
    EXPECT_EQ(store.PendingWrites(), 0u);
    store.Commit();  // nothing changed
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("Exp0", 0), 999);
    EXPECT_EQ(store.GetString("Exp1", ""), "changed type, same row");
}

TEST_F(StoreFile, AWriteOfTheHeldValueChangesNothingAndAFrameWithNothingChangedOpensNoTransaction) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    for (const TypedCase& c : TypedCases()) Set(store, c.key, c.value);
    // -0.0f == 0.0f is true, so a plain float comparison would miss a change of sign. This key
    // checks that the store tells the two apart.
    store.SetFloat("negative zero", -0.0f);
    store.Commit();

    // Another connection holds the write lock: any transaction the store began would fail.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // Writes exactly the values already committed. Nothing may become pending, and the Commit
        // below must return without touching the locked database.
        for (const TypedCase& c : TypedCases()) Set(store, c.key, c.value);
        store.SetFloat("negative zero", -0.0f);
        EXPECT_EQ(store.PendingWrites(), 0u);
        store.Commit();
    }
    EXPECT_EQ(log.Count("could not write the save"), 0);

    // A changed value, a changed type or a zero of the other sign is a change.
    store.SetInt("Map_Index", 2);
    store.SetString("zero", "0");
    store.SetFloat("negative zero", 0.0f);
    EXPECT_EQ(store.PendingWrites(), 3u);
    // The lock has to go before Close, whose commit would otherwise fail and lose the three
    // changes.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("Map_Index", 0), 2);
    EXPECT_EQ(store.GetString("zero", ""), "0");
    // EXPECT_EQ cannot tell the zeros apart, so the sign bit is checked. The default of -1 has its
    // sign bit set, so a missing key fails here as well.
    EXPECT_FALSE(std::signbit(store.GetFloat("negative zero", -1)));
}

TEST_F(StoreFile, DeleteKeyAndDeleteAllPersistAndLaterWritesOfTheFrameSurvive) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    for (const char* key : {"a", "b", "c", "d"}) store.SetInt(key, 1);
    store.Commit();

    // The mixed order matters: "b" must end as 2 and not as deleted, while "new" must leave no row
    // although it was set in this frame.
    store.DeleteKey("a");
    store.DeleteKey("b");
    store.SetInt("b", 2);  // deleted and written again in the same frame
    store.SetInt("new", 3);
    store.DeleteKey("new");        // never reached the disk
    store.DeleteKey("not there");  // no effect
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("b", 0), 2);
    EXPECT_FALSE(store.HasKey("new"));
    EXPECT_TRUE(store.HasKey("c"));

    store.SetInt("uncommitted", 1);
    // Has to drop both the committed rows and "uncommitted", a change that was still waiting.
    store.DeleteAll();
    for (const char* key : {"b", "c", "d", "uncommitted"}) EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetInt("c", 7), 7);
    store.SetInt("after", 4);  // written after DeleteAll in the same frame
    // Only "after" counts: DeleteAll discarded the waiting write and adds nothing to the count
    // itself.
    EXPECT_EQ(store.PendingWrites(), 1u);
    store.Commit();
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_EQ(store.GetInt("after", 0), 4);
}

// Each open starts from what its target holds and carries nothing over. "memory only" is set under
// OpenInMemory twice, the second time with a Commit, and must never turn up in the file.
TEST_F(StoreFile, ReopeningReplacesTheValuesInMemory) {
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt("memory only", 1);
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(store.HasKey("memory only"));
    store.SetInt("on disk", 2);
    store.OpenInMemory();  // commits and leaves the file
    EXPECT_TRUE(store.Path().empty());
    EXPECT_FALSE(store.HasKey("on disk"));
    store.SetInt("memory only", 3);
    store.Commit();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetInt("on disk", 0), 2);
    EXPECT_FALSE(store.HasKey("memory only"));
}

// SQLite stores a NaN as NULL, so the value cannot survive a reopen. The 1.0 committed first shows
// that the NaN still replaces the old row: the reopened store must return the default 7200 and not
// 1.0.
TEST_F(StoreFile, NanLivesInMemoryAndReadsAsAbsentAfterReopen) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    store.SetFloat("CATCH_TIME", 1.0f);
    store.Commit();
    store.SetFloat("CATCH_TIME", std::nanf(""));
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(store.GetFloat("CATCH_TIME", 0)));
    store.Close();
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetFloat("CATCH_TIME", 7200), 7200);
}

// Two folder levels are missing, data and cellblock, so creating only the last one would not be
// enough.
TEST_F(StoreFile, OpenCreatesMissingFolders) {
    const std::string nested = m_dir.File("data/cellblock/save.db");
    KeyValueStore store;
    ASSERT_TRUE(store.Open(nested));
    store.SetInt("k", 1);
    store.Close();
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.GetInt("k", 0), 1);
}

TEST_F(StoreFile, WithoutAnyUsableFileTheStoreWorksInMemoryAndSaysSo) {
    // A regular file where the folder should be: no database can be created below it.
    WriteBytes(m_dir.File("blocker"), "not a folder");
    const std::string path = m_dir.File("blocker/save.db");
    LogCapture log;
    KeyValueStore store;
    // Open reports the failure but leaves a working store: Path is empty, and setters, getters and
    // Commit go on in memory.
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    EXPECT_TRUE(store.Path().empty());
    store.SetInt("k", 1);
    store.Commit();
    EXPECT_EQ(store.GetInt("k", 0), 1);
    EXPECT_EQ(ReadBytes(m_dir.File("blocker")), "not a folder");
}

TEST_F(StoreFile, FailedCommitsKeepValuesLogOnceAndRetry) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    store.SetInt("before", 1);
    store.Commit();

    // Another connection holding the write lock makes every commit fail until it lets go.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store.SetInt("during", 2);
    store.Commit();
    store.SetInt("during", 3);
    store.DeleteKey("before");
    store.Commit();
    // Both commits failed, yet one message is expected: a game committing each frame would
    // otherwise fill the log while the lock lasts.
    EXPECT_EQ(log.Count("could not write the save"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, m_path));
    EXPECT_EQ(store.GetInt("during", 0), 3);
    EXPECT_FALSE(store.HasKey("before"));
    // The failed commits kept their work: one entry for "during", now 3, and one for the deletion
    // of "before".
    EXPECT_EQ(store.PendingWrites(), 2u);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // No setter ran since the failure, so this commit succeeds purely by retrying what was kept.
    // It also logs the recovery.
    store.Commit();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "save writes succeed again"));
    EXPECT_EQ(store.PendingWrites(), 0u);
    store.Close();

    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(m_path));
    EXPECT_EQ(reopened.GetInt("during", 0), 3);
    EXPECT_FALSE(reopened.HasKey("before"));
}

// A locked database is busy, not broken. Moving it aside would pull the file from under the
// connection using it, so Open must fall back to memory and leave the file in place.
TEST_F(StoreFile, ASaveInUseElsewhereIsLeftAloneNotMovedAside) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(m_path));
        store.SetInt("k", 1);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &other), SQLITE_OK);
    // With a write-ahead log, BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking
    // mode is what keeps the store from reading the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE kv SET value = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(m_path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "memory only"));
    EXPECT_FALSE(std::filesystem::exists(m_path + ".broken-" + kPinnedStamp));
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // Exclusive locking mode holds its locks after COMMIT, so the connection must be closed before
    // the store can open the file.
    sqlite3_close(other);
    ASSERT_TRUE(store.Open(m_path));
    // The first store saved 1 and the other connection changed it to 2, so reading 2 shows that
    // its work was preserved.
    EXPECT_EQ(store.GetInt("k", 0), 2);
}

TEST(DefaultSavePath, FollowsTheUsersDataFolder) {
    // Copies the value, since a later setenv may invalidate the pointer from getenv. The optional
    // keeps an unset variable distinct from an empty one, so restore can unset it again.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    };
    const auto dataHome = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/player", 1);
    EXPECT_EQ(engine::DefaultSavePath(), "/data/player/cellblock/save.db");
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(engine::DefaultSavePath(), "/home/player/.local/share/cellblock/save.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(engine::DefaultSavePath(), "/home/player/.local/share/cellblock/save.db");

    // The environment belongs to the whole process, so later tests would see the changed values.
    // The checks above are EXPECT and not ASSERT, so a failure still reaches these lines.
    restore("XDG_DATA_HOME", dataHome);
    restore("HOME", home);
}

// Assumes that no earlier test in the process left this shared store open on a file.
TEST(ProcessStore, IsMemoryOnlyUntilOpened) {
    EXPECT_TRUE(engine::Store().Path().empty());
    engine::Store().SetInt("k", 1);
    EXPECT_EQ(engine::Store().GetInt("k", 0), 1);
    // Besides checking that reopening empties the store, this removes "k" so that it does not stay
    // behind for later tests.
    engine::Store().OpenInMemory();
    EXPECT_FALSE(engine::Store().HasKey("k"));
}
