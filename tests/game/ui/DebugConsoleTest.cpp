// The debug console of the test flag on the main screen: it exists only with the flag, its key
// shows and hides it, it shows the newest log lines (drawn over the screen), filters by channel and
// scrolls back by a drag while new lines arrive.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MainScreenFixture.h"
#include "Shot.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/log/LogHistory.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/launch/Launch.h"
#include "game/ui/DebugConsole.h"
#include "game/ui/MainWindow.h"

namespace {

class DebugConsoleTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth, kHeight));
        engine::GetInput().SetOutputSize(kWidth, kHeight);
        engine::UI().Install();
        engine::log::SetStderrEnabled(false);
        engine::log::Recent().Clear();
    }
    void TearDown() override {
        engine::log::SetStderrEnabled(true);
        MainScreenFixture::TearDown();
        engine::GetRenderer().Shutdown();
    }
    // The main screen opened with or without the test flag; the console, when there is one.
    DebugConsole* OpenWithFlag(bool gm) {
        engine::Node* launchNode = engine::CurrentScene().CreateNode("Launch");
        Launch* launch = launchNode->AddComponent<Launch>();
        launch->SetEnabled(false);  // its start-up must not run here
        launch->SetGM(gm);
        OpenMain();
        engine::Node* root = engine::CurrentScene().Find(DebugConsole::ROOT_NAME);
        return root ? root->GetComponent<DebugConsole>() : nullptr;
    }
    static void Lines(const char* channel, int from, int to) {
        for (int i = from; i < to; ++i) engine::log::Info(channel, "entry " + std::to_string(i));
    }
    static engine::RectF Bounds(engine::Node& node) {
        return node.GetComponent<engine::RectTransform>()->ScreenBounds();
    }
    std::string Render(const std::string& name) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        const std::string file = name + "_540x960.png";
        const std::string path = keep ? std::string(keep) + "/" + file : m_dir.File(file);
        EXPECT_TRUE(engine::GetRenderer().SaveScreenshot(path));
        return path;
    }

  private:
    testing_support::TempDir m_dir;
};

}  // namespace

TEST_F(DebugConsoleTest, OnlyTheFlagMakesTheConsole) {
    EXPECT_EQ(OpenWithFlag(false), nullptr);
}

TEST_F(DebugConsoleTest, ItsKeyShowsTheNewestLinesOverTheScreenAndHidesThem) {
    DebugConsole* console = OpenWithFlag(true);
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(console->Shown()) << "the console waits for its key";
    engine::Node* panel = console->GetNode().Find("Panel");
    ASSERT_NE(panel, nullptr);

    Lines("probe", 0, 30);
    engine::log::Error("save", "the disk is full");
    PushKey(SDLK_BACKQUOTE);
    Frames(1);
    ASSERT_TRUE(console->Shown());
    // The newest lines, the last one at the bottom, errors in red; older ones scrolled out.
    const std::string& text = console->VisibleText();
    EXPECT_NE(text.find("probe: entry 29"), std::string::npos);
    EXPECT_NE(text.find("<color=#ff7a7a>save: the disk is full</color>"), std::string::npos);
    EXPECT_EQ(text.rfind("save: the disk is full"),
              text.size() - std::string("save: the disk is full</color>").size());
    EXPECT_EQ(text.find("probe: entry 0\n"), std::string::npos);
    EXPECT_EQ(text.find("probe: entry 0<"), std::string::npos);

    // Drawn: a dark panel over the top of the screen with light text and a red line in it.
    const Shot shown(Render("console"));
    ASSERT_TRUE(shown.Loaded());
    const engine::RectF area = Bounds(*panel);
    EXPECT_GT(area.h, kHeight / 3.0f);
    const int dark = shown.Count(area, [](Pixel p) { return p.r < 40 && p.g < 40 && p.b < 50; });
    EXPECT_GT(dark, static_cast<int>(area.w * area.h * 0.5f));
    EXPECT_GT(shown.Count(area, [](Pixel p) { return p.r > 170 && p.g > 170 && p.b > 180; }), 500);
    EXPECT_GT(shown.Count(area, [](Pixel p) { return p.r > 200 && p.g < 150 && p.b < 150; }), 40);

    PushKey(SDLK_BACKQUOTE);
    Frames(1);
    EXPECT_FALSE(console->Shown());
    const Shot hidden(Render("console_hidden"));
    EXPECT_LT(hidden.Count(area, [](Pixel p) { return p.r < 40 && p.g < 40 && p.b < 50; }), dark / 4);
}

TEST_F(DebugConsoleTest, TheChannelButtonFiltersAndADragScrollsBackWhileLinesArrive) {
    DebugConsole* console = OpenWithFlag(true);
    ASSERT_NE(console, nullptr);
    engine::log::Recent().Clear();
    Lines("alpha", 0, 60);
    Lines("beta", 0, 5);
    console->SetShown(true);
    Frames(1);
    EXPECT_EQ(console->Channel(), "");
    EXPECT_EQ(console->FilteredCount(), 65);

    // The button steps through the channels by name, then back to all.
    engine::Node* button = console->GetNode().Find("Panel/btnChannel");
    ASSERT_NE(button, nullptr);
    ClickNode(*button);
    EXPECT_EQ(console->Channel(), "alpha");
    EXPECT_EQ(console->FilteredCount(), 60);
    EXPECT_EQ(console->VisibleText().find("beta"), std::string::npos);
    ClickNode(*button);
    EXPECT_EQ(console->Channel(), "beta");
    EXPECT_EQ(console->FilteredCount(), 5);
    while (console->Channel() != "alpha") ClickNode(*button);

    // A drag down over the panel brings older lines into view.
    const int shown = console->visibleLines;
    ASSERT_NE(console->VisibleText().find("alpha: entry 59"), std::string::npos);
    const engine::Vec2 from = Centre(*console->GetNode().Find("Panel/Viewport"));
    PushMouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(1);
    for (int step = 1; step <= 10; ++step) {
        PushMouse(SDL_MOUSEMOTION, {from.x, from.y - 20.0f * static_cast<float>(step)});
        Frames(1);
    }
    PushMouse(SDL_MOUSEBUTTONUP, {from.x, from.y - 200});
    Frames(1);
    const int back = console->ScrollOffset();
    ASSERT_GT(back, 5);
    const std::string newest = "alpha: entry " + std::to_string(59 - back);
    EXPECT_NE(console->VisibleText().find(newest), std::string::npos);
    EXPECT_EQ(console->VisibleText().find("alpha: entry 59"), std::string::npos);
    // New lines do not move a scrolled-back view; lines of another channel do not count.
    Lines("alpha", 60, 63);
    Lines("beta", 5, 8);
    Frames(1);
    EXPECT_EQ(console->ScrollOffset(), back + 3);
    EXPECT_NE(console->VisibleText().find(newest), std::string::npos);
    // Scrolled to the bottom again, it follows the newest.
    console->ScrollBy(-1000);
    EXPECT_EQ(console->ScrollOffset(), 0);
    Lines("alpha", 63, 64);
    Frames(1);
    EXPECT_NE(console->VisibleText().find("alpha: entry 63"), std::string::npos);
    // It never scrolls past the oldest line.
    console->ScrollBy(1000);
    EXPECT_EQ(console->ScrollOffset(), console->FilteredCount() - shown);
    EXPECT_NE(console->VisibleText().find("alpha: entry 0<"), std::string::npos);
}
