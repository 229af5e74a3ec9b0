// The scripted player in the real executable with the shipped assets: taps reach the world and the
// main window's real buttons through the input path, a restart boots the game again on the same
// save, a moved wall clock is seen by the game after it, and a failing line ends the run with exit
// code 1 and "FILE:LINE: expected ..., found ..." on stderr.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string errors;  // stderr without the log's "[info] ..." lines
};

class ScriptPlayerTest : public ::testing::Test {
  protected:
    // Runs `script` headless on a fresh save in the test's folder.
    Outcome Play(const std::string& script, const std::string& extraFlags = "") {
        const std::string scriptPath = m_dir.File("play.script");
        std::ofstream(scriptPath) << script;
        const std::string errPath = m_dir.File("stderr.txt");
        const std::string command = std::string(CELLBLOCK_BINARY) + " --headless --script " + scriptPath +
                                    " --save " + SavePath() + " " + extraFlags + " >/dev/null 2>" + errPath;
        const int status = std::system(command.c_str());
        Outcome run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errPath);
        for (std::string line; std::getline(err, line);) {
            if (line.rfind("[info]", 0) != 0) run.errors += line + "\n";
        }
        return run;
    }
    std::string SavePath() const { return m_dir.File("save.db"); }
    std::string ScriptPath() const { return m_dir.File("play.script"); }

    testing_support::TempDir m_dir;
};

TEST_F(ScriptPlayerTest, TapsTheMainWindowRestartsOnTheSameSaveAndSeesTheMovedClock) {
    const std::string shot = m_dir.File("offline.png");
    const Outcome run = Play(R"script(until open MainWindow within 10s
wait 1s
# a finger on the world picks through the camera, though no frame was drawn: just above the police
# station nothing, on it the first tutorial step ends
tap-world 270 420
wait 2f
expect not key FirstTutorialTouch == 1
tap-world 270 600
wait 2f
expect key FirstTutorialTouch == 1

# the settings window from the main window's cog, the music switched off
tap Win_MainWindow/RightPanel/btnSetting
expect open SettingWindow
tap Win_SettingWindow/btnMusicSwitch
expect text "Win_SettingWindow/btnMusicSwitch/Text (1)" == "Off"
expect key Music_State == 0
tap Win_SettingWindow/BgTitle/btnClose
until not open SettingWindow within 2s

# a new launch reads the switch back from the save; no time passed, so no offline earnings
restart
until open MainWindow within 10s
wait 3s
expect not open BonusWindow
tap Win_MainWindow/RightPanel/btnSetting
expect text "Win_SettingWindow/btnMusicSwitch/Text (1)" == "Off"
tap Win_SettingWindow/BgTitle/btnClose

# half an hour away: the next launch offers the offline earnings
clock +30m
restart
until open BonusWindow within 10s
expect log "SetOFFLINE"
)script" + std::string("screenshot ") +
                             shot + "\n");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find(ScriptPath()), std::string::npos) << run.errors;
    std::ifstream png(shot, std::ios::binary);
    char signature[4] = {};
    png.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << "no screenshot at " << shot;
}

TEST_F(ScriptPlayerTest, AFailedLineEndsTheRunWithItsFileAndLine) {
    struct Case {
        const char* script;
        const char* message;  // after "FILE:"
    };
    const Case cases[] = {
        {"wait 2f\n\nexpect open SettingWindow\nquit\n",
         "3: expected open SettingWindow, found SettingWindow closed"},
        {"until open MainWindow within 10s\ntap Win_MainWindow/imgTopBg/btnPPEntrance/imgRedTip\n",
         "2: expected Win_MainWindow/imgTopBg/btnPPEntrance/imgRedTip shown, found it hidden"},
        {"until open MainWindow within 10s\ntap Win_MainWindow/RightPanel/btnSettings\n",
         "2: expected a node at Win_MainWindow/RightPanel/btnSettings, found no \"btnSettings\" under "
         "UIRoot/NormalCanvas/Win_MainWindow/RightPanel (children: btnSetting, "},
        {"until open SettingWindow within 12f\n",
         "1: expected open SettingWindow within 12f, found SettingWindow closed"},
        {"wait 1s\nwiat 2s\n",
         "2: expected a statement (wait, tap, tap-world, drag, type, press, until, expect, clock, "
         "restart, screenshot, quit), found \"wiat\""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(SavePath());
        const Outcome run = Play(c.script);
        EXPECT_EQ(run.exitCode, 1) << c.script;
        const std::string wanted = ScriptPath() + ":" + c.message;
        EXPECT_TRUE(run.errors.rfind(wanted, 0) == 0 || run.errors.find("\n" + wanted) != std::string::npos)
            << c.script << "\n"
            << run.errors;
    }
    // A syntax error is found before anything runs: no save was opened.
    EXPECT_FALSE(std::filesystem::exists(SavePath()));
}

// A list opened again grows from nothing for half a second: a press at a button's centre lands
// beside it by the release, which would swallow the click while the tap passed.
TEST_F(ScriptPlayerTest, ATapWhoseNodeMovedBeforeTheReleaseFails) {
    const Outcome run = Play(R"script(until open MainWindow within 10s
tap Win_MainWindow/RightPanel/btnGM
until open SettingGM within 1s
tap Win_SettingGM/btnAddLittleCoin
tap Win_SettingGM/btnAddMoreLevels
tap Win_SettingGM/BgTitle/btnClose
until not open SettingGM within 1s
tap Win_MainWindow/RightPanel/btnPlace
until open CitySelectWindow within 1s
wait 0.5s
tap Win_CitySelectWindow/MapSelectPanel/Content/Item1/btnOk
until not open CitySelectWindow within 1s
wait 2s
tap Win_MainWindow/RightPanel/btnPlace
until open CitySelectWindow within 1s
tap Win_CitySelectWindow/MapSelectPanel/Content/Item0/btnOk
)script",
                             "--gm");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(ScriptPath() + ":16: expected the release at "), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("on Win_CitySelectWindow/MapSelectPanel/Content/Item0/btnOk, found"),
              std::string::npos)
        << run.errors;
}

}  // namespace
