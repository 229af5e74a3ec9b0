// The upgrade, city, bonus and reward-offer windows and the boost offers drawn headless at 540×960
// from their shipped templates, checked for what must be visible; set CELLBLOCK_UI_SHOTS to a
// folder to keep the PNGs for looking at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "Shot.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/BonusItemProxy.h"
#include "game/ui/BonusWindow.h"
#include "game/ui/CitySelectWindow.h"
#include "game/ui/MapSelectPanelProxy.h"
#include "game/ui/OrnamentPanelProxy.h"
#include "game/ui/OrnamentUpgradeWindow.h"
#include "game/ui/RewardCollect.h"
#include "game/window/UIRootTwoD.h"

namespace {

// The node must carry a RectTransform. Read the bounds after Render, which brings the layout up to
// date.
engine::RectF Bounds(engine::Node& node) {
    return node.GetComponent<engine::RectTransform>()->ScreenBounds();
}

}  // namespace

// Adds a headless renderer and an installed UI to the panel world, so a test can open a window,
// let time pass, save a frame and examine the pixels inside a widget's rectangle.
class PanelsRenderTest : public PanelsFixture {
  protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        // Any renderer still running is shut down first, so the headless one starts with the
        // test's own size.
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth, kHeight));
        // Input uses the same size as the picture, which keeps both in one coordinate space.
        engine::GetInput().SetOutputSize(kWidth, kHeight);
        engine::UI().Install();
    }
    void TearDown() override {
        // The windows and managers go first, while the renderer is still up.
        PanelsFixture::TearDown();
        engine::GetRenderer().Shutdown();
    }
    // Draws and saves one frame and returns its path. A failed save is only noted here; the
    // caller's check that the shot loaded is what stops the test.
    std::string Render(const std::string& name) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        engine::UI().UpdateLayout();
        const std::string file = name + "_540x960.png";
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        // Without the variable the picture goes to the fixture's temporary directory, and with it
        // to the named folder under the same file name.
        const std::string path = keep ? std::string(keep) + "/" + file : m_dir.File(file);
        EXPECT_TRUE(engine::GetRenderer().SaveScreenshot(path));
        return path;
    }
    WindowMgr& windows = WindowMgr::Instance();

  private:
    testing_support::TempDir m_dir;
};

TEST_F(PanelsRenderTest, TheCityWindowShowsFourPicturesAndReadableButtons) {
    GradeTo(0, 20);
    // City 1 costs 20000, so at grade 20 this money makes its button usable and the picture shows
    // a price on it, not a lock text.
    Give(0, 25000);
    windows.OpenWindow<CitySelectWindow>();
    Run(0.6);
    const Shot shot(Render("cities"));
    ASSERT_TRUE(shot.Loaded());
    MapSelectPanelProxy& panel = *CitySelectWindow::Instance()->mapSelectPanelProxy;
    for (int id = 0; id < 4; ++id) {
        SCOPED_TRACE(id);
        MapSelectItemView& row = *panel.itemViewList.at(id);
        const engine::RectF picture = Bounds(row.imgIcon->GetNode());
        EXPECT_GT(picture.h, 40);
        // The colour count tells a drawn picture from an empty or flat area without comparing
        // against a stored image.
        EXPECT_GT(shot.Colours(picture), 2) << "the city's picture is drawn";
    }
    EXPECT_GT(shot.Light(Bounds(panel.itemViewList[1]->txtState->GetNode())), 40)
        << "the price on the buy button";
}

TEST_F(PanelsRenderTest, TheUpgradeWindowShowsFourRowsWithIconsAndPrices) {
    // Grade 10 opens the items locked until levels 5 and 10, so the one picture holds two rows
    // with prices and two that still read Lv 15 and Lv 20.
    GradeTo(0, 10);
    Give(0, 12000);
    windows.OpenWindow<OrnamentUpgradeWindow>();
    Run(0.6);
    const Shot shot(Render("upgrades"));
    ASSERT_TRUE(shot.Loaded());
    OrnamentPanelProxy& panel = *OrnamentUpgradeWindow::Instance()->equipPanelProxy;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        OrnamentDataItemView& row = *panel.itemViewList.at(i);
        EXPECT_GT(shot.Colours(Bounds(row.imgIcon->GetNode())), 3);
        // The light-pixel limit is the same for prices and lock texts, as both are written in
        // txtCost.
        EXPECT_GT(shot.Light(Bounds(row.txtCost->GetNode())), 30);
    }
}

TEST_F(PanelsRenderTest, TheBonusAndRewardWindowsShowTheirAmounts) {
    // The window takes its kind and amount from SetData, so this has to come before it is opened.
    BonusWindow::SetData(BonusType::Offline, BigNumber(9000));
    windows.OpenWindow<BonusWindow>();
    Run(0.6);
    {
        const Shot shot(Render("bonus"));
        ASSERT_TRUE(shot.Loaded());
        EXPECT_GT(shot.Colours(Bounds(BonusWindow::Instance()->txtCoin->GetNode())), 2);
        EXPECT_GT(shot.Light(Bounds(BonusWindow::Instance()->txtTitle->GetNode())), 60);
    }
    // The bonus window is closed so that it cannot cover the reward window in the second picture.
    windows.CloseWindow<BonusWindow>();
    windows.OpenWindow<RewardCollect>(Payload{std::string("ad"), 250});
    Run(0.6);
    const Shot shot(Render("rewardcollect"));
    ASSERT_TRUE(shot.Loaded());
    EXPECT_GT(shot.Colours(Bounds(RewardCollect::Instance()->txtAmount->GetNode())), 2);
}

TEST_F(PanelsRenderTest, TheBoostOffersSlideIntoView) {
    engine::Node* canvas = UIRootTwoD::Instance().normalCanvas;
    ASSERT_NE(canvas, nullptr);
    engine::Node* host = engine::CurrentScene().CreateNode("BonusItem");
    host->SetParent(canvas, false);
    auto* rect = host->AddComponent<engine::RectTransform>();
    // Anchors from corner to corner with no size difference stretch the host over the whole
    // canvas, so the offers are placed against the full screen.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    BonusItemProxy* proxy = host->AddComponent<BonusItemProxy>();
    proxy->Init();
    proxy->InitMsg();
    // The running gold boost gives the timer label checked at the end something to show. It starts
    // after InitMsg, as does the grade change, so the proxy is already set up when their messages
    // go out.
    BonusMgr::Instance().StartOrExtendBuff(BuffType::Gold);
    GradeTo(0, 2);
    // The offer is looked at after this wait, when its left edge must lie inside the screen.
    Advance(20.9);
    const Shot shot(Render("bonusitems"));
    ASSERT_TRUE(shot.Loaded());
    const engine::RectF offer = Bounds(proxy->rectADGoldUp->GetNode());
    EXPECT_GT(offer.x, 0) << "slid into the screen";
    EXPECT_GT(shot.Colours(offer), 4);
    EXPECT_GT(shot.Light(Bounds(proxy->txtGoldUpTime->GetNode())), 20);
}
