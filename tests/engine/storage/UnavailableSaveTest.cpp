// A sound save that cannot be opened right now (a disk I/O error, a full disk, a file that cannot
// be opened, a read-only folder) is left exactly where and as it is: the store runs in memory only,
// says why, writes nothing, and the next open once the cause is gone finds every value. A save that
// opens but cannot be written keeps its changes in memory until the disk takes them.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "StoreFixture.h"
#include "TmpfsMount.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 200;

void WriteSoundSave(const std::string& path) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    for (int i = 0; i < kKeys; ++i) store.SetInt("key" + std::to_string(i), i * 7);
    store.SetString("Gold_Num0", "123456");
}

// After a clean close the WAL is empty; without it and the shared index beside it, a save must be
// able to create them to open (as a copied save, or one whose folder lost them, must).
void DropSharedIndex(const std::string& path) {
    ASSERT_EQ(fs::exists(path + "-wal") ? fs::file_size(path + "-wal") : 0u, 0u);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
}

void ExpectSoundSave(const std::string& path) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(store.GetInt("key" + std::to_string(i), -1), i * 7) << i;
    EXPECT_EQ(store.GetString("Gold_Num0", ""), "123456");
}

// Names in the save's folder other than the save, its lock and its WAL companions.
std::vector<std::string> Strays(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "save.db" && name != "save.db.lock" && name != "save.db-wal" && name != "save.db-shm" &&
            name != "filler")
            names.push_back(name);
    }
    return names;
}

// Opens the save while it cannot be opened: false, a reason, one error line naming the file, and
// the values set meanwhile never reach the disk.
void ExpectLeftAlone(const std::string& path) {
    const std::string before = ReadBytes(path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_FALSE(store.OpenProblem().empty());
    EXPECT_FALSE(store.InUseElsewhere());
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, path));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "left untouched"));
    EXPECT_FALSE(store.HasKey("key1"));
    store.SetInt("key1", -1);
    store.Commit();
    store.Close();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(Strays(fs::path(path).parent_path()), std::vector<std::string>{});
}

struct FaultCase {
    const char* name;
    unsigned faults;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace

class FailingDisk : public StoreFile, public testing::WithParamInterface<FaultCase> {};

TEST_P(FailingDisk, LeavesASoundSaveWhereItIsAndTheNextOpenFindsEveryValue) {
    WriteSoundSave(m_path);
    DropSharedIndex(m_path);
    {
        FaultVfs vfs;
        FaultVfs::Fail(GetParam().faults);
        ExpectLeftAlone(m_path);
    }
    ExpectSoundSave(m_path);
    EXPECT_EQ(Strays(m_dir.Path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingDisk,
                         testing::Values(FaultCase{"UnableToOpen", FaultVfs::Open},
                                         FaultCase{"ReadError", FaultVfs::Read},
                                         FaultCase{"SharedIndexUnavailable", FaultVfs::ShmMap}),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StoreFile, AFolderInTheSavesPlaceIsLeftWhereItIs) {
    fs::create_directory(m_path);
    LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(m_path));
    EXPECT_NE(store.OpenProblem().find("folder"), std::string::npos) << store.OpenProblem();
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_EQ(Strays(m_dir.Path()), std::vector<std::string>{});
}

// A save that opens on a disk that takes no writes: every value is read, the frame's changes stay in
// memory (one error line) and reach the file once the disk takes them again.
void ExpectChangesWaitForTheDisk(const std::string& path, const std::function<void(bool)>& diskTakesWrites) {
    LogCapture log;
    {
        KeyValueStore store;
        diskTakesWrites(false);
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("key5", -1), 35);
        store.SetInt("key5", 36);
        store.Commit();
        store.Commit();
        EXPECT_EQ(log.Count("could not write the save"), 1);
        EXPECT_EQ(store.PendingWrites(), 1u);
        diskTakesWrites(true);
        store.Commit();
        EXPECT_EQ(store.PendingWrites(), 0u);
    }
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_EQ(reopened.GetInt("key5", -1), 36);
    EXPECT_EQ(reopened.GetInt("key6", -1), 42);
    reopened.SetInt("key5", 35);
    EXPECT_EQ(Strays(fs::path(path).parent_path()), std::vector<std::string>{});
}

TEST_F(StoreFile, ASaveThatOpensOnADiskRefusingWritesKeepsItsChangesUntilTheDiskTakesThem) {
    WriteSoundSave(m_path);
    FaultVfs vfs;
    ExpectChangesWaitForTheDisk(m_path, [](bool writable) {
        FaultVfs::Fail(writable ? FaultVfs::None : FaultVfs::Write | FaultVfs::Sync);
    });
}

TEST_F(StoreFile, AFullDiskLeavesTheSaveWhereItIs) {
    const fs::path folder = m_dir.Path() / "disk";
    testing_support::TmpfsMount disk(folder, 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Why();
    const std::string path = (folder / "save.db").string();
    WriteSoundSave(path);
    // With its shared index the save opens and its changes wait for space; without, it cannot open.
    ExpectChangesWaitForTheDisk(path, [&](bool writable) {
        if (writable) {
            disk.Unfill();
        } else {
            ASSERT_TRUE(disk.Fill());
        }
    });
    DropSharedIndex(path);
    ASSERT_TRUE(disk.Fill());
    ExpectLeftAlone(path);
    disk.Unfill();
    ExpectSoundSave(path);
}

TEST_F(StoreFile, AReadOnlyFolderWithoutTheSharedIndexLeavesTheSaveWhereItIs) {
    const fs::path folder = m_dir.Path() / "disk";
    testing_support::TmpfsMount disk(folder, 1 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Why();
    const std::string path = (folder / "save.db").string();
    WriteSoundSave(path);
    DropSharedIndex(path);
    ASSERT_TRUE(disk.SetReadOnly(true));
    ExpectLeftAlone(path);
    ASSERT_TRUE(disk.SetReadOnly(false));
    ExpectSoundSave(path);
}
