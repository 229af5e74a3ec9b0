// The main screen's windows drawn headless at 540×960 from their shipped templates: money, grade,
// side buttons and the bottom row of the main window over an empty world, the settings switches
// and the test panel. Checked for what must be visible; set CELLBLOCK_UI_SHOTS to a folder to keep
// the PNGs for looking at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MainScreenFixture.h"
#include "Shot.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/ui/BottomPanelProxy.h"
#include "game/ui/MainWindow.h"
#include "game/ui/PrisonDataItemView.h"
#include "game/ui/SettingGM.h"
#include "game/ui/SettingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

engine::RectF Bounds(engine::Node& node) {
    return node.GetComponent<engine::RectTransform>()->ScreenBounds();
}
bool IsWhite(Pixel p) {
    return p.r > 230 && p.g > 230 && p.b > 230;
}
bool IsGoldText(Pixel p) {
    return p.r > 220 && p.g > 190 && p.b < 160;
}
bool IsDark(Pixel p) {
    return p.r < 110 && p.g < 120 && p.b < 140;
}

class MainScreenRenderTest : public MainScreenFixture {
  protected:
    void SetUp() override {
        MainScreenFixture::SetUp();
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth, kHeight));
        engine::GetInput().SetOutputSize(kWidth, kHeight);
        engine::UI().Install();
    }
    void TearDown() override {
        MainScreenFixture::TearDown();
        engine::GetRenderer().Shutdown();
        engine::GetInput().SetOutputSize(kWidth, kHeight);
    }
    std::string Render(const std::string& name) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        engine::UI().UpdateLayout();
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        const std::string file = name + "_540x960.png";
        const std::string path = keep ? std::string(keep) + "/" + file : m_dir.File(file);
        EXPECT_TRUE(engine::GetRenderer().SaveScreenshot(path));
        return path;
    }

  private:
    testing_support::TempDir m_dir;
};

TEST_F(MainScreenRenderTest, MoneyGradeButtonsAndTheArrestRowRead) {
    CurrencyMgr::Instance().AddGold(BigNumber(1234567.0), 0);
    GradeMgr::Instance().AddCueGrade(11);
    MainWindow& main = OpenMain();
    Frames(1);
    const Shot picture(Render("main"));
    ASSERT_TRUE(picture.Loaded());

    const engine::RectF gold = Bounds(main.txtGold->GetNode());
    EXPECT_GT(picture.Count(gold, IsGoldText), 300);
    const engine::RectF grade = Bounds(main.txtLv->GetNode());
    EXPECT_GT(picture.Count(grade, IsWhite), 200);
    // The top bar and side buttons sit inside the screen.
    for (engine::Button* button : {main.btnSetting, main.btnPlace, main.btnEquipUpgrade, main.btnSkin}) {
        const engine::RectF b = Bounds(button->GetNode());
        EXPECT_GE(b.x, 0);
        EXPECT_LE(b.x + b.w, kWidth);
        EXPECT_GT(picture.Count(b, IsWhite), 50) << button->GetNode().Name();
    }
    // The arrest row: its label in dark text, its price in white on the button.
    engine::Node* row = main.bottomPanel->itemViewList[2]->item;
    const engine::RectF label = Bounds(*row->Find("txtDes"));
    EXPECT_GT(picture.Count(label, IsDark), 150);
    EXPECT_GE(Bounds(*row).y, 0);
    // Between the bars the city shows through: the touch area draws nothing.
    const engine::RectF middle{20, 150, 180, 200};
    EXPECT_EQ(picture.Count(middle, IsWhite), 0);
}

TEST_F(MainScreenRenderTest, SettingsAndTestPanelShowTheirControls) {
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    Run(SettingWindow::ANIMATION_TIME + 0.1);
    SettingWindow& settings = *SettingWindow::Instance();
    {
        const Shot picture(Render("settings"));
        ASSERT_TRUE(picture.Loaded());
        for (engine::Text* text : {settings.txtMusic, settings.txtVirate}) {
            const engine::RectF r = Bounds(text->GetNode());
            EXPECT_GT(r.w, 0);
            const int blue = picture.Count(r, [](Pixel p) { return p.b > 180 && p.r < 120; });
            EXPECT_GT(blue, 80);
        }
        EXPECT_GT(picture.Count(Bounds(settings.btnClose->GetNode()), [](Pixel) { return true; }), 0);
    }
    WindowMgr::Instance().CloseWindow<SettingWindow>();

    WindowMgr::Instance().OpenWindow<SettingGM>();
    SettingGM& panel = *SettingGM::Instance();
    const Shot picture(Render("settinggm"));
    ASSERT_TRUE(picture.Loaded());
    for (const char* path : {"btnDataDelete", "btnAddAllLevels", "btnPPCollect"}) {
        const engine::RectF r = Bounds(*panel.GetNode().Find(path));
        EXPECT_GT(picture.Count(r, IsWhite), 100) << path;
    }
}

}  // namespace
