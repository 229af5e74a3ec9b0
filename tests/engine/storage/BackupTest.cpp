#include <filesystem>
#include <string>

#include "StoreFixture.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The value "Exp0" in a save file, opened as the game would; -1 when the file is not a usable save.
int ExpIn(const std::string& file) {
    KeyValueStore store;
    LogCapture quiet;
    if (!store.Open(file) || quiet.Contains(LogLevel::Error, "")) return -1;
    return store.GetInt("Exp0", -1);
}

// A copy of a backup beside the test's save, opened on its own (a backup is never opened in place).
int ExpInCopy(const std::string& backup, const std::string& copy) {
    std::filesystem::copy_file(backup, copy, std::filesystem::copy_options::overwrite_existing);
    return ExpIn(copy);
}

}  // namespace

class Backups : public StoreFile {
  protected:
    // A save whose backups hold Exp0 = 1 (oldest) to `count` (newest), made an hour apart; the save
    // itself then holds count + 1.
    void MakeBackups(int count) {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(m_path));
        for (int exp = 1; exp <= count; ++exp) {
            engine::GameClock().SetWallMilliseconds(kPinnedWallMs + (exp - count) * 3600000.0);
            store.SetInt("Exp0", exp);
            ASSERT_TRUE(store.Backup());
        }
        engine::GameClock().SetWallMilliseconds(kPinnedWallMs);
        store.SetInt("Exp0", count + 1);
        store.Close();
    }
    std::string Backup(int n) const { return KeyValueStore::BackupPath(m_path, n); }
};

TEST_F(Backups, KeepTheThreeNewestCopiesEachWholeInOneFile) {
    MakeBackups(5);
    EXPECT_EQ(ExpInCopy(Backup(1), m_dir.File("copy.db")), 5);
    EXPECT_EQ(ExpInCopy(Backup(2), m_dir.File("copy.db")), 4);
    EXPECT_EQ(ExpInCopy(Backup(3), m_dir.File("copy.db")), 3);
    EXPECT_FALSE(std::filesystem::exists(Backup(4)));
    for (const char* leftover :
         {".backup-new", ".backup-new-journal", ".backup-1-wal", ".backup-1-journal"}) {
        EXPECT_FALSE(std::filesystem::exists(m_path + leftover)) << leftover;
    }
    // Byte 18 of a database header: 1 for a rollback journal, 2 for a write-ahead log, which would
    // make the copy depend on a -wal file beside it.
    EXPECT_EQ(ReadBytes(Backup(1)).at(18), 1);
    EXPECT_EQ(ExpIn(m_path), 6);
}

TEST_F(Backups, AMemoryOnlyStoreHasNothingToBackUp) {
    KeyValueStore store;
    store.OpenInMemory();
    store.SetInt("Exp0", 1);
    EXPECT_FALSE(store.Backup());
}

// The newest backup that is whole, undamaged and ours replaces a save that cannot be opened; the
// broken save is kept aside and one error line says which backup came back and how old it is.
struct RestoreCase {
    const char* name;
    int damagedBackups;  // the newest backups broken in turn
    int expectedExp;     // -1: no backup is sound, a fresh save
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class BackupRestore : public Backups, public testing::WithParamInterface<RestoreCase> {};

TEST_P(BackupRestore, TheNewestSoundBackupReplacesAnUnopenableSave) {
    MakeBackups(3);
    const RestoreCase& c = GetParam();
    for (int n = 1; n <= c.damagedBackups; ++n) {
        const std::string bytes = ReadBytes(Backup(n));
        switch (n) {
            case 1:  // cut short, as a copy interrupted half way
                WriteBytes(Backup(n), bytes.substr(0, bytes.size() / 2));
                break;
            case 2:  // a page overwritten
                WriteBytes(Backup(n), bytes.substr(0, 4096) + std::string(4096, '\x5a') + bytes.substr(8192));
                break;
            default:  // not a database at all
                WriteBytes(Backup(n), std::string(8192, '\x01'));
                break;
        }
    }
    WriteBytes(m_path, std::string(8192, '\x7f'));

    LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(m_path));
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(std::filesystem::exists(m_path + ".broken-" + kPinnedStamp));
    if (c.expectedExp < 0) {
        EXPECT_FALSE(store.RestoredBackup());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no sound backup"));
        EXPECT_FALSE(store.HasKey("Exp0"));
        return;
    }
    ASSERT_TRUE(store.RestoredBackup());
    const int n = c.damagedBackups + 1;
    EXPECT_EQ(store.RestoredBackup()->backup, Backup(n));
    // Backup n of 3 was made (n - 1) hours before the newest, which was made at the pinned time.
    EXPECT_DOUBLE_EQ(store.RestoredBackup()->takenWallMs, kPinnedWallMs - (n - 1) * 3600000.0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "restored the backup " + Backup(n) + " made " +
                                                  std::to_string((n - 1) * 3600) + " s ago"));
    EXPECT_EQ(store.GetInt("Exp0", -1), c.expectedExp);

    // The restored save is an ordinary save from then on: written, reopened without a restore.
    store.SetInt("Exp0", 10);
    store.Close();
    LogCapture reopen;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_FALSE(store.RestoredBackup());
    EXPECT_FALSE(reopen.Contains(LogLevel::Error, ""));
    EXPECT_EQ(store.GetInt("Exp0", -1), 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupRestore,
                         testing::Values(RestoreCase{"NewestSound", 0, 3},
                                         RestoreCase{"NewestCutShort", 1, 2}, RestoreCase{"TwoDamaged", 2, 1},
                                         RestoreCase{"NoneSound", 3, -1}),
                         [](const auto& info) { return std::string(info.param.name); });
