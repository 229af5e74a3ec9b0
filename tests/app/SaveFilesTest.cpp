// The save's files in the real executable: every start backs the save up beside it, a save that
// cannot be opened comes back from the newest backup with one log line and a floating tip telling
// the player how old the restored progress is; --export-save and --import-save move a whole save
// out to JSON and back in.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "TmpfsMount.h"

namespace {

namespace fs = std::filesystem;

// Runs the game on `dir`'s save (or `save`) with `flags`, its output to NAME.out; the exit code.
int RunGame(const testing_support::TempDir& dir, const std::string& name, const std::string& flags,
            const std::string& save = "") {
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CELLBLOCK_ASSETS=") +
                                CELLBLOCK_SOURCE_DIR + "/assets " + CELLBLOCK_BINARY + " " + flags +
                                " --save " + (save.empty() ? dir.File("save.db") : save) + " >" +
                                dir.File(name + ".out") + " 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game headless on `dir`'s save (or `save`) playing `script` (written to a file); the exit
// code.
int Play(const testing_support::TempDir& dir, const std::string& name, const std::string& script,
         const std::string& save = "") {
    const std::string file = dir.File(name + ".play");
    std::ofstream(file) << script;
    return RunGame(dir, name, "--headless --script " + file, save);
}

std::string ReadText(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LogLines(const testing_support::TempDir& dir, const std::string& level) {
    std::vector<std::string> lines;
    std::ifstream log(dir.File("cellblock.log"));
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("[" + level + "]", 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST(SaveBackup, ADamagedSaveComesBackFromTheNewestBackupWithATipOfItsAge) {
    testing_support::TempDir dir;
    // Two starts: the second with the clock three hours back, so the newest backup is that old
    // when the next launch finds the save damaged.
    ASSERT_EQ(Play(dir, "first",
                   "until open MainWindow within 20s\n"
                   "clock -3h\n"
                   "restart\n"
                   "until open MainWindow within 20s\n"),
              0);
    const std::string save = dir.File("save.db");
    ASSERT_TRUE(fs::exists(save + ".backup-1"));
    ASSERT_TRUE(fs::exists(save + ".backup-2"));
    EXPECT_FALSE(fs::exists(save + ".backup-3"));
    EXPECT_TRUE(LogLines(dir, "error").empty());

    std::ofstream(save, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    EXPECT_EQ(Play(dir, "restored",
                   "until open MainWindow within 20s\n"
                   "until text Win_FloatTip/bg/txtTip contains \"restored progress from 3 h\" within 5s\n"),
              0)
        << ReadText(dir.File("restored.out"));
    const std::vector<std::string> errors = LogLines(dir, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("restored the backup " + save + ".backup-1"), std::string::npos) << errors[0];
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        keptAside |= entry.path().filename().string().rfind("save.db.broken-", 0) == 0;
    }
    EXPECT_TRUE(keptAside);
    // The restored start was backed up in turn: the two earlier backups moved down.
    EXPECT_TRUE(fs::exists(save + ".backup-3"));
}

TEST(SaveUnopened, ASoundSaveOnAFullDiskIsLeftAsItIsAndThePlayerIsToldTheGameIsNotSaved) {
    testing_support::TempDir dir;
    testing_support::TmpfsMount disk(dir.Path() / "disk", 8 << 20);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Why();
    const std::string save = (dir.Path() / "disk" / "save.db").string();
    ASSERT_EQ(Play(dir, "first", "until open MainWindow within 20s\nwait 5s\n", save), 0)
        << ReadText(dir.File("first.out"));
    // Closed cleanly, the WAL is empty; without it and the shared index, a full disk cannot open it.
    ASSERT_EQ(fs::file_size(save + "-wal"), 0u);
    fs::remove(save + "-wal");
    fs::remove(save + "-shm");
    const std::string before = ReadText(save);
    ASSERT_TRUE(disk.Fill());

    EXPECT_EQ(Play(dir, "full",
                   "until open MainWindow within 20s\n"
                   "until open Confirm within 5s\n"
                   "expect text Win_Confirm/imgBg/imgTipBg/txtTip contains \"could not be opened\"\n"
                   "expect text Win_Confirm/imgBg/imgTipBg/txtTip contains \"not saved\"\n"
                   "tap Win_Confirm/imgBg/btnOk\n"
                   "wait 5s\n",
                   save),
              0)
        << ReadText(dir.File("full.out"));
    EXPECT_NE(ReadText(dir.File("full.out")).find("cannot open save file " + save), std::string::npos);
    EXPECT_EQ(ReadText(save), before);
    for (const auto& entry : fs::directory_iterator(dir.Path() / "disk")) {
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }

    // Space again: the next start opens the same progress, and says nothing of a problem.
    disk.Unfill();
    EXPECT_EQ(
        Play(dir, "again", "until open MainWindow within 20s\nwait 1s\nexpect not open Confirm\n", save), 0)
        << ReadText(dir.File("again.out"));
    const std::string again = ReadText(dir.File("again.out"));
    EXPECT_NE(again.find("opened save " + save), std::string::npos) << again;
    EXPECT_EQ(again.find("with 0 keys"), std::string::npos) << again;
}

TEST(SaveTransfer, AnExportedSaveImportsBackExactlyAndABadFileChangesNothing) {
    testing_support::TempDir dir;
    ASSERT_EQ(Play(dir, "play", "until open MainWindow within 20s\nwait 30s\n"), 0);
    ASSERT_EQ(RunGame(dir, "export", "--export-save " + dir.File("played.json")), 0)
        << ReadText(dir.File("export.out"));
    const std::string played = ReadText(dir.File("played.json"));
    EXPECT_NE(played.find("\"UnLockMapId0\""), std::string::npos) << played;

    // More play changes the save; the import takes it back to the export, key for key.
    ASSERT_EQ(Play(dir, "more", "until open MainWindow within 20s\nwait 30s\n"), 0);
    ASSERT_EQ(RunGame(dir, "exportMore", "--export-save " + dir.File("more.json")), 0);
    ASSERT_NE(ReadText(dir.File("more.json")), played);
    ASSERT_EQ(RunGame(dir, "import", "--import-save " + dir.File("played.json")), 0)
        << ReadText(dir.File("import.out"));
    ASSERT_EQ(RunGame(dir, "again", "--export-save " + dir.File("again.json")), 0);
    EXPECT_EQ(ReadText(dir.File("again.json")), played);

    // A file with one value the game cannot have written is refused whole, with the key named.
    std::string bad = played;
    const std::string city = "\"UnLockMapId0\": {\n      \"type\": \"int\",\n      \"value\": 3";
    ASSERT_NE(bad.find(city), std::string::npos) << played;
    bad.replace(bad.find(city) + city.size() - 1, 1, "7");
    std::ofstream(dir.File("bad.json")) << bad;
    EXPECT_EQ(RunGame(dir, "refused", "--import-save " + dir.File("bad.json")), 1);
    const std::string refused = ReadText(dir.File("refused.out"));
    EXPECT_NE(refused.find("the save is unchanged"), std::string::npos) << refused;
    EXPECT_NE(refused.find("key \"UnLockMapId0\": expected an int from 0 to 3, found 7"), std::string::npos)
        << refused;
    ASSERT_EQ(RunGame(dir, "after", "--export-save " + dir.File("after.json")), 0);
    EXPECT_EQ(ReadText(dir.File("after.json")), played);

    // The imported save plays, and nothing in the log says otherwise.
    EXPECT_EQ(Play(dir, "imported", "until open MainWindow within 20s\nwait 5s\n"), 0);
    EXPECT_TRUE(LogLines(dir, "error").empty());
}

TEST(SaveLock, ASecondCopyOnTheSameSaveSaysSoAndLeavesItAlone) {
    testing_support::TempDir dir;
    // The first copy plays for a long while in the background; its process id in first.pid.
    const std::string first = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy CELLBLOCK_ASSETS=") +
                              CELLBLOCK_SOURCE_DIR + "/assets " + CELLBLOCK_BINARY +
                              " --headless --seconds 36000 --save " + dir.File("save.db") + " >" +
                              dir.File("first.out") + " 2>&1 & echo $! >" + dir.File("first.pid");
    ASSERT_EQ(std::system(first.c_str()), 0);
    std::string pid = ReadText(dir.File("first.pid"));
    pid.erase(pid.find_last_not_of(" \n") + 1);
    for (int i = 0;
         i < 600 && ReadText(dir.File("cellblock.log")).find("backed up the save") == std::string::npos;
         ++i) {
        usleep(50000);
    }
    ASSERT_NE(ReadText(dir.File("cellblock.log")).find("backed up the save"), std::string::npos);

    const std::string inUse = "is in use by another running cellblock; close that one first";
    EXPECT_EQ(RunGame(dir, "second", "--headless --frames 10"), 1);
    EXPECT_NE(
        ReadText(dir.File("second.out")).find("cellblock: the save " + dir.File("save.db") + " " + inUse),
        std::string::npos)
        << ReadText(dir.File("second.out"));
    EXPECT_EQ(RunGame(dir, "export", "--export-save " + dir.File("x.json")), 1);
    EXPECT_NE(ReadText(dir.File("export.out")).find(inUse), std::string::npos)
        << ReadText(dir.File("export.out"));
    EXPECT_FALSE(fs::exists(dir.File("x.json")));

    // A copy that dies lets go of the save: the next one starts on it.
    ASSERT_EQ(std::system(("kill -9 " + pid).c_str()), 0);
    for (int i = 0; i < 100 && std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; ++i)
        usleep(50000);
    EXPECT_EQ(RunGame(dir, "third", "--headless --frames 10"), 0) << ReadText(dir.File("third.out"));
    for (const std::string& error : LogLines(dir, "error")) {
        EXPECT_NE(error.find("in use by another running copy"), std::string::npos) << error;
    }
}
