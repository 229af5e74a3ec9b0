// The shipped window templates: every ui/Win_*.json is built by the window manager through the
// game's own loader into the window its name promises, with its settings and every control its
// window binds; and no two windows that are open together in play share an exclusivity group
// (opening one would close the other: the main screen under a bonus window, a redemption step
// under the next one). A panel component a template carries does nothing until its window binds
// it, so every panel is checked bound once its window is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/res/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "game/core/CoreComponents.h"
#include "game/core/EnumName.h"
#include "game/core/GameState.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BottomPanelProxy.h"
#include "game/ui/MapSelectPanelProxy.h"
#include "game/ui/OrnamentPanelProxy.h"
#include "game/ui/TutorialProxy.h"
#include "game/ui/UIWindows.h"
#include "game/window/BaseWindow.h"
#include "game/window/WindowInfo.h"
#include "game/window/WindowMgr.h"

namespace {

// The windows of the main screen, each with the windows it can come over, from the code that
// opens it. The main window is open for the whole game (only a state switch closes it), so every
// other window comes over it.
struct OpenTogether {
    const char* window;
    std::vector<std::string> over;
    const char* openedBy;
};

const std::vector<std::string> kRedemption = {"PPExchange", "PPRedeem", "PPConfirm", "PPExchangeStatus"};

// Every window of the main screen: a reward-service reply (a paid-advertisement offer, an
// "Advertisement loading" tip) can arrive while any of them is open, since the boost offers report
// their moments on a timer whatever covers the screen.
const std::vector<std::string> kMainScreen = {
    "MainWindow", "BonusWindow", "SettingWindow", "SettingGM", "CitySelectWindow", "OrnamentUpgradeWindow",
    "SkinWindow", "PPExchange",  "PPRedeem",      "PPConfirm", "PPExchangeStatus", "RatingWindow",
    "Loading",    "Confirm",     "QuitConfirm"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<OpenTogether>& Table() {
    static const std::vector<OpenTogether> table = {
        // A switch to a visited city offers its offline earnings from the main window's MapChange
        // handler, before the city list's own handler closes the list.
        {"BonusWindow",
         {"MainWindow", "CitySelectWindow"},
         "level-up button, Grade::LevelUp, offline offer (screen opens, city switch), floating gold"},
        {"SettingWindow", {"MainWindow"}, "settings button"},
        {"SettingGM", {"MainWindow"}, "test panel button"},
        {"CitySelectWindow", {"MainWindow"}, "place button"},
        {"OrnamentUpgradeWindow", {"MainWindow"}, "upgrade button"},
        {"SkinWindow", {"MainWindow"}, "skin button"},
        {"PPExchange", {"MainWindow"}, "reward entrance"},
        {"PPRedeem", {"MainWindow", "PPExchange"}, "a task of the redemption list"},
        {"PPConfirm", {"MainWindow", "PPExchange", "PPRedeem"}, "redeem button of the task"},
        {"PPExchangeStatus", {"MainWindow", "PPExchange", "PPRedeem"}, "history button of the task"},
        // RateMgr asks after a collected level-up bonus, once the bonus window has closed.
        {"RatingWindow", {"MainWindow"}, "rating prompt"},
        {"Loading", With({"MainWindow", "SkinWindow"}, kRedemption),
         "guarded calls: double money, skin box advertisement, redemption requests"},
        {"Confirm", With({"MainWindow"}, kRedemption), "redemption messages"},
        // Only with nothing but the main window (and a passing tip) open.
        {"QuitConfirm", {"MainWindow"}, "a back press on the main screen"},
        {"RewardCollect", kMainScreen, "reward-service offer of a paid advertisement, test panel"},
        {"FloatTip", With(kMainScreen, {"RewardCollect"}),
         "Advertisement loading, reward-service tips, redemption checks"},
    };
    return table;
}

// The start-up screen: the state switch closes it before the main window opens, and nothing
// else is ever open with it.
constexpr const char* kLoadingScreen = "LoadingWindow";

std::vector<std::string> ShippedWindows() {
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(engine::res::AssetRoot()) / "ui";
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !file.starts_with("Win_") || !file.ends_with(".json")) continue;
        names.push_back(file.substr(4, file.size() - 4 - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every helper component type named in the shipped UI templates ("...Proxy").
std::set<std::string> ProxyTypesInTemplates() {
    std::set<std::string> types;
    const std::regex proxy("\"type\"\\s*:\\s*\"(\\w+Proxy)\"");
    const std::filesystem::path folder = std::filesystem::path(engine::res::AssetRoot()) / "ui";
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string json = text.str();
        for (auto it = std::sregex_iterator(json.begin(), json.end(), proxy); it != std::sregex_iterator();
             ++it)
            types.insert((*it)[1].str());
    }
    return types;
}

// Whether each panel below `node` was bound by its window (its Init ran), by what each panel's
// Init leaves behind; `path` names the node in failures.
void ExpectPanelsBound(const engine::Node& node, const std::string& path) {
    if (const auto* offers = node.GetComponent<BonusItemProxy>()) {
        EXPECT_TRUE(offers->IsInit()) << path;
    }
    if (const auto* bottom = node.GetComponent<BottomPanelProxy>()) {
        EXPECT_NE(bottom->item, nullptr) << path;
    }
    if (const auto* cities = node.GetComponent<MapSelectPanelProxy>()) {
        EXPECT_NE(cities->rows.itemTemplate, nullptr) << path;
    }
    if (const auto* items = node.GetComponent<OrnamentPanelProxy>()) {
        EXPECT_NE(items->rows.itemTemplate, nullptr) << path;
    }
    if (const auto* hand = node.GetComponent<TutorialProxy>()) {
        EXPECT_NE(hand->rectFinger, nullptr) << path;
    }
    for (int i = 0; i < node.ChildCount(); ++i)
        ExpectPanelsBound(*node.Child(i), path + "/" + node.Child(i)->Name());
}

class WindowContent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::Store().OpenInMemory();
        engine::CurrentScene().Clear();
        RegisterCoreComponents();
        RegisterUIWindows();
        WindowMgr::Instance().Reset();
        for (const std::string& name : ShippedWindows()) {
            engine::LogCapture log;
            BaseWindow* window = WindowMgr::Instance().GetWindow(name);
            std::vector<std::string> complaints;
            for (const engine::LogLine& line : log.Lines())
                if (line.level != engine::LogLevel::Info) complaints.push_back(line.text);
            built()[name] = {window, complaints};
        }
    }
    static void TearDownTestSuite() {
        WindowMgr::Instance().Reset();
        engine::CurrentScene().Clear();
    }

    struct Built {
        BaseWindow* window = nullptr;
        std::vector<std::string> complaints;  // warnings and errors while it was built
    };
    static std::map<std::string, Built>& built() {
        static std::map<std::string, Built> windows;
        return windows;
    }
    static int GroupOf(const std::string& name) {
        const auto it = built().find(name);
        return it != built().end() && it->second.window ? it->second.window->GetWindowInfo().group : 0;
    }
};

TEST_F(WindowContent, EveryTemplateBuildsItsWindowWithSettingsAndControls) {
    ASSERT_FALSE(built().empty());
    for (const auto& [name, made] : built()) {
        SCOPED_TRACE(name);
        ASSERT_NE(made.window, nullptr);
        EXPECT_EQ(made.window->WindowName(), name);
        EXPECT_EQ(made.window->GetNode().Name(), "Win_" + name);
        EXPECT_NE(made.window->GetNode().GetComponent<WindowInfo>(), nullptr);
        EXPECT_FALSE(made.window->hasOpen);
        for (const std::string& complaint : made.complaints) ADD_FAILURE() << complaint;
    }
}

TEST_F(WindowContent, EveryPanelOfATemplateIsBoundByItsWindow) {
    for (const auto& [name, made] : built()) {
        if (made.window != nullptr) ExpectPanelsBound(made.window->GetNode(), made.window->GetNode().Name());
    }
    // The panels checked above, and the self-driving animation helpers no window binds; a new
    // panel type belongs in ExpectPanelsBound.
    const std::set<std::string> known = {"BonusItemProxy",     "BottomPanelProxy", "MapSelectPanelProxy",
                                         "OrnamentPanelProxy", "TutorialProxy",    "ScaleProxy",
                                         "RotateProxy"};
    for (const std::string& type : ProxyTypesInTemplates()) EXPECT_TRUE(known.contains(type)) << type;
}

TEST_F(WindowContent, EveryWindowDeclaresWhatItIsOpenWith) {
    std::set<std::string> declared{kLoadingScreen, "MainWindow"};
    for (const OpenTogether& row : Table()) {
        declared.insert(row.window);
        for (const std::string& under : row.over) {
            EXPECT_TRUE(built().contains(under)) << row.window << " over " << under << ": no such window";
        }
    }
    for (const auto& [name, made] : built()) EXPECT_TRUE(declared.contains(name)) << name;
    for (const std::string& name : declared) EXPECT_TRUE(built().contains(name)) << name << ": no template";
}

TEST_F(WindowContent, WindowsOpenTogetherShareNoGroup) {
    for (const OpenTogether& row : Table()) {
        const int group = GroupOf(row.window);
        if (group == 0) continue;
        for (const std::string& under : row.over) {
            EXPECT_NE(GroupOf(under), group) << row.window << " (" << row.openedBy << ") would close "
                                             << under << ": both in group " << group;
        }
    }
    // The screens of the game states are closed by the state switch, which closes groups 0 to
    // the number of states less one.
    for (const char* screen : {kLoadingScreen, "MainWindow"}) {
        EXPECT_GE(GroupOf(screen), 0) << screen;
        EXPECT_LT(GroupOf(screen), EnumCount<GameState>()) << screen;
    }
}

}  // namespace
