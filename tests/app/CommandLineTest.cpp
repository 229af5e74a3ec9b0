// The executable as a new user meets it: from any folder, with a bad --save or broken game data it
// says what is wrong in one line and exits non-zero, touching nothing on disk.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each test launches the real executable through a shell with RunGame, which captures stdout and
// stderr as files in the test's temporary folder and condenses the run into an Outcome. The tests
// then judge the exit code, the captured text and what the folder holds afterwards. The captures
// land in the same folder the tests inspect, so a test comparing Listing results has to delete
// them first.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string lastErrorLine;  // the last line on stderr
};

// Runs the game from `/` with `env` before it (a shell prefix such as "CELLBLOCK_ASSETS=x").
Outcome RunGame(const testing_support::TempDir& dir, const std::string& flags, const std::string& env = "") {
    const std::string out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    // `env -u` drops a value inherited from the caller's shell before `env` can set its own. The
    // pieces are joined unquoted, so the shell splits `flags` at spaces into separate arguments.
    // The redirections open after the `cd`, so both paths must be absolute.
    const std::string command = "cd / && env -u CELLBLOCK_ASSETS " + env + " " + CELLBLOCK_BINARY + " " +
                                flags + " >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    Outcome run;
    // std::system returns a wait status, not an exit code: on Linux a game that exits with 1
    // arrives as 256 and decodes to 1. The -1 matches neither code the tests expect.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream outFile(out);
    std::stringstream text;
    text << outFile.rdbuf();
    run.out = text.str();
    std::ifstream errFile(err);
    for (std::string line; std::getline(errFile, line);) {
        // rfind with position 0 matches only at the start of the line. Skipping info and blank
        // lines keeps an earlier complaint from being overwritten by them.
        if (line.rfind("[info]", 0) != 0 && !line.empty()) run.lastErrorLine = line;
    }
    return run;
}

// Every entry below `root`, so a test can tell nothing was created, moved or removed.
std::string Listing(const fs::path& root) {
    std::string listing;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Only paths are recorded, so a file rewritten in place leaves the listing equal.
        listing += entry.path().string() + "\n";
    }
    return listing;
}

}  // namespace

TEST(CommandLine, VersionPrintsTheNameAndVersion) {
    testing_support::TempDir dir;
    const Outcome run = RunGame(dir, "--version");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("cellblock ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find_first_of("0123456789"), std::string::npos) << run.out;
}

TEST(CommandLine, RunsFromTheRootFolderWithoutBeingToldWhereItsDataIs) {
    testing_support::TempDir dir;
    const std::string save = dir.File("save.db");
    const Outcome run = RunGame(dir, "--headless --seconds 5 --save " + save);
    ASSERT_EQ(run.exitCode, 0) << run.lastErrorLine;
    // The log is looked for beside the save. If it were missing, the text would be empty and the
    // MainWindow check below would fail.
    std::ifstream log(dir.File("cellblock.log"));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find("no scene"), std::string::npos);
    EXPECT_NE(text.str().find("OpenWindow MainWindow"), std::string::npos) << "the main screen never opened";
}

TEST(CommandLine, ASavePathThatIsNoFileIsRefusedAndNothingIsTouched) {
    testing_support::TempDir dir;
    fs::create_directories(dir.Path() / "folder");
    std::ofstream(dir.File("folder/keep.txt")) << "mine";
    std::ofstream(dir.File("plain")) << "a file";
    struct Case {
        std::string save, says;
    };
    const Case cases[] = {
        {dir.File("folder"), "is a folder"},
        {dir.File("folder") + "/", "is a folder"},
        {dir.File("plain") + "/save.db", "is not a folder"},
    };
    // Taken before the first launch, so it holds no capture files.
    const std::string before = Listing(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        const Outcome run = RunGame(dir, "--headless --frames 5 --save " + c.save);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.lastErrorLine.rfind("cellblock: ", 0), 0u) << run.lastErrorLine;
        EXPECT_NE(run.lastErrorLine.find(c.says), std::string::npos) << run.lastErrorLine;
        fs::remove(dir.File("stdout.txt"));
        fs::remove(dir.File("stderr.txt"));
        EXPECT_EQ(Listing(dir.Path()), before);
    }
    // Listing cannot show changed content, so the file is read back.
    std::ifstream kept(dir.File("folder/keep.txt"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "mine");
}

TEST(CommandLine, GameDataWithoutWhatTheBootNeedsEndsTheLaunchNamingIt) {
    testing_support::TempDir dir;
    const fs::path shipped = fs::path(CELLBLOCK_SOURCE_DIR) / "assets";
    struct Case {
        const char* remove;
        const char* says;
    };
    const Case cases[] = {
        {"scenes/Main.json", "scene"},
        {"ui", "window template"},
        {"fonts", "font"},
        {"refdata/units.txt", "reference table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        const fs::path assets = dir.Path() / "assets";
        // Each case starts from a full copy with one thing missing. The old copy must go first,
        // because fs::copy without an overwrite option fails on files that already exist.
        fs::remove_all(assets);
        fs::copy(shipped, assets, fs::copy_options::recursive);
        fs::remove_all(assets / c.remove);
        const Outcome run = RunGame(dir, "--headless --frames 5 --save " + dir.File("save.db"),
                                    "CELLBLOCK_ASSETS=" + assets.string());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.lastErrorLine.find(c.says), std::string::npos) << run.lastErrorLine;
        EXPECT_NE(run.lastErrorLine.find(c.remove), std::string::npos) << run.lastErrorLine;
        // The cases share this save path, so a save left by one would fail the later ones too.
        EXPECT_FALSE(fs::exists(dir.File("save.db"))) << "a launch that cannot start made a save";
    }
}
