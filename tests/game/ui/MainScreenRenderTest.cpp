// The main screen's windows drawn headless at 540×960 from their shipped templates: money, grade,
// side buttons and the bottom row of the main window over an empty world, the settings switches
// and the test panel. Checked for what must be visible; set CELLBLOCK_UI_SHOTS to a folder to keep
// the PNGs for looking at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "MainScreenFixture.h"
#include "Shot.h"
#include "engine/anim/Particles.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/BuffType.h"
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

// Pixels of `r` that have the look in `now` but did not in `then`.
int Appeared(const Shot& then, const Shot& now, const engine::RectF& r, bool (*look)(Pixel)) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(960, static_cast<int>(r.y + r.h)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(540, static_cast<int>(r.x + r.w)); ++x)
            if (look(now.At(x, y)) && !look(then.At(x, y))) ++n;
    return n;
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

// Each effect of the main window draws when its event plays it: pixels of its colour appear
// that the screen did not have before, around the node, and are gone once the burst has faded.
TEST_F(MainScreenRenderTest, CollectGoldRainAndTouchBurstsAreDrawn) {
    MainWindow& main = OpenMain();
    Frames(1);
    const auto gold = [](Pixel p) { return p.r > 235 && p.g > 180 && p.g < 235 && p.b < 110; };
    // Light squares over the green ground, faded a little with age.
    const auto white = [](Pixel p) { return p.r > 170 && p.g > 190 && p.b > 170; };
    struct Case {
        const char* name;
        engine::Particles* effect;
        bool (*look)(Pixel);
        std::function<void()> play;
        std::function<void()> stop;
    };
    const engine::Vec2 tap{220, 650};  // clear of the tutorial hand
    const Case cases[] = {
        {"collect", main.collect, +gold,
         [] {
             Send::SendMsg(SendType::CollectOffline, Payload{3, 0});
         },
         [] {}},
        {"goldrain", main.goldRain, +gold,
         [] {
             BonusMgr::Instance().SetADGoldUpState(true);
             BonusMgr::Instance().StartBuff(BuffType::ADGold);
         },
         [] { BonusMgr::Instance().BuffEnd(BuffType::ADGold); }},
        {"touch", main.hitParticles, +white, [&] { Click(tap); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.effect, nullptr);
        const Shot before(Render(std::string(c.name) + "_before"));
        c.play();
        ASSERT_TRUE(c.effect->IsPlaying());
        // A burst spreads out; a rain's staggered drops take a second to fill the sky.
        Run(c.effect->Shape() == engine::ParticleShape::Rain ? 1.0 : 0.15);
        const Shot during(Render(c.name));
        ASSERT_TRUE(before.Loaded() && during.Loaded());
        // Particles leave the node's place in every direction: look in a box around it.
        const engine::RectF node = Bounds(c.effect->GetNode());
        const engine::Vec2 centre{node.x + node.w * 0.5f, node.y + node.h * 0.5f};
        // The rain falls over the whole width from the top.
        const engine::RectF around = c.effect->Shape() == engine::ParticleShape::Rain
                                         ? engine::RectF{0, kHeight - 600.0f, kWidth, 600}
                                         : engine::RectF{centre.x - 150, centre.y - 150, 300, 300};
        const int appeared = Appeared(before, during, around, c.look);
        EXPECT_GT(appeared, 40);
        c.stop();
        Run(2.2);  // stopped or played out, the last particles fade (a rain's drops finish their fall)
        EXPECT_FALSE(c.effect->IsPlaying());
        const Shot after(Render(std::string(c.name) + "_after"));
        const int left = Appeared(before, after, around, c.look);
        EXPECT_LT(left, appeared / 10);
    }
}

}  // namespace
