// The tutorial hand and the four redemption windows drawn headless at 540×960 from their shipped
// templates, checked for what must be visible: the hand over the scene, the balance and entries,
// the red-orange short conditions, the verification message's full-width colon drawn by the
// fallback face (not a missing-glyph box), and the failed history row in red. Set
// CELLBLOCK_UI_SHOTS to a folder to keep the PNGs.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Shot.h"
#include "WindowFixture.h"
#include "engine/bridge/NativeBridge.h"
#include "engine/input/Input.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/LocalAssetMgr.h"
#include "game/core/Send.h"
#include "game/sdk/GameSDK.h"
#include "game/sdk/SdkComponents.h"
#include "game/ui/PPConfirm.h"
#include "game/ui/PPExchange.h"
#include "game/ui/PPExchangeStatus.h"
#include "game/ui/PPRedeem.h"
#include "game/ui/RedeemRows.h"
#include "game/ui/TutorialProxy.h"
#include "game/window/Confirm.h"
#include "plugin/DesktopRewardPlugin.h"

namespace {

// The node must carry a RectTransform, since the pointer is used unchecked. The tests call this
// after Render, which refreshes the layout, so the rectangle fits the picture just saved.
engine::RectF Bounds(engine::Node& node) {
    return node.GetComponent<engine::RectTransform>()->ScreenBounds();
}
// The margin below 255 lets slightly blended glyph edges count as white, while a mid-tone
// background stays out.
bool IsWhite(Pixel p) {
    return p.r > 230 && p.g > 230 && p.b > 230;
}
// Wide enough for both pure red and the red-orange of a short condition: red must exceed 200 while
// green and blue stay under 90. White text fails on its green and blue.
bool IsRed(Pixel p) {
    return p.r > 200 && p.g < 90 && p.b < 90;
}
// There is no lower limit, so black counts as well. The check therefore means something just where
// the text lies on a light background.
bool IsDarkText(Pixel p) {
    return p.r < 120 && p.g < 130 && p.b < 150;
}

class RedeemRenderTest : public WindowFixture {
  protected:
    void SetUp() override {
        WindowFixture::SetUp();
        RegisterRedeemWindows();
        RegisterTutorialProxy();
        RegisterSdkComponents();
        engine::Bridge().Reset();
        engine::Bridge().InstallDelivery();
        plugin::RewardPluginSettings settings;
        // Replies come after 0.05 seconds unless a test gives its own delay, so the 0.3 seconds
        // the tests run after a press outlast them.
        settings.replyDelay = 0.05;
        stand_in = plugin::InstallDesktopRewardPlugin(settings);
        GameSDK::Reset();
        EnsureKivaSDK();
        // Renderer state from before is dropped, so InitHeadless starts afresh at the test's size.
        // If it fails, the assertion keeps the test body from running, though TearDown still runs.
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth, kHeight));
        // Input gets the same size as the renderer so that pointer positions and drawn positions
        // share one scale.
        engine::GetInput().SetOutputSize(kWidth, kHeight);
        engine::UI().Install();
        Frames(3);
    }
    // The SDK goes before the bridge it talks through, and the renderer goes last so that it still
    // exists while the base fixture takes down its windows.
    void TearDown() override {
        GameSDK::Reset();
        engine::Bridge().Reset();
        WindowFixture::TearDown();
        engine::GetRenderer().Shutdown();
    }
    // Draws the current scene and saves it as name.png. The layout is updated after drawing so
    // that Bounds can be read straight away. Names must differ between shots, or kept pictures
    // overwrite each other. A failed save does not stop the test here; callers assert that the
    // shot loaded.
    std::string Render(const std::string& name) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        engine::UI().UpdateLayout();
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        const std::string path = keep ? std::string(keep) + "/" + name + ".png" : m_dir.File(name + ".png");
        EXPECT_TRUE(engine::GetRenderer().SaveScreenshot(path));
        return path;
    }
    void OpenList() {
        // Both replies are queued before the window opens, because opening it triggers the reads.
        // Against a balance of 1250 and 4 active days, task a (500, 1 day) is redeemable, b (2000,
        // 3 days) lacks balance, and c (5000, 9 days) lacks both.
        stand_in->QueueReply("getUserInfo", "{\"rewardAmount\":1250,\"onlineDayNum\":4}");
        stand_in->QueueReply("getTaskList",
                             "[{\"taskId\":\"a\",\"rewardAmount\":500,\"targetAmount\":500,\"onlineDayNum\":"
                             "1,\"countryLevel\":1},"
                             "{\"taskId\":\"b\",\"rewardAmount\":1000,\"targetAmount\":2000,\"onlineDayNum\":"
                             "3,\"countryLevel\":1},"
                             "{\"taskId\":\"c\",\"rewardAmount\":2500,\"targetAmount\":5000,\"onlineDayNum\":"
                             "9,\"countryLevel\":5}]");
        WindowMgr::Instance().OpenWindow<PPExchange>();
        Frames(1);
    }

    std::shared_ptr<plugin::DesktopRewardPlugin> stand_in;

  private:
    testing_support::TempDir m_dir;
};

TEST_F(RedeemRenderTest, TheFallbackFaceDrawsTheFullWidthColon) {
    engine::Font* font = engine::GetRenderer().GetFont(40, false);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->Fallback(), nullptr);
    // The colon stands between two stretches the main face can draw, so the split has to switch to
    // the fallback and back again: three segments.
    const auto segments = font->Segments("email\uff1a\u201cme\u201d");
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].font, font);
    EXPECT_EQ(segments[1].font, font->Fallback());
    EXPECT_EQ(segments[1].text, "\uff1a");
    EXPECT_EQ(segments[2].text, "\u201cme\u201d");  // DejaVu has the curly quotes
    EXPECT_EQ(font->Segments("plain ascii").size(), 1u);
    // The colon's two dots light far fewer pixels than a missing-glyph box would.
    engine::Node* canvas =
        engine::CreateCanvas(engine::CurrentScene(), engine::CanvasLayer::Normal, "Canvas")->NodePtr();
    engine::Node* node = engine::CurrentScene().CreateNode("colon");
    node->SetParent(canvas, false);
    auto* rect = node->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({400, 200});
    auto* text = node->AddComponent<engine::Text>();
    text->SetFontSize(160);
    text->SetAlignment(engine::TextAlign::MiddleCenter);
    // No colour is set, so the white count below relies on the text's default being white and on
    // nothing white lying behind it.
    text->SetText("\uff1a");
    const Shot shot(Render("fullwidth_colon"));
    ASSERT_TRUE(shot.Loaded());
    // The lower limit rules out an empty drawing and the upper one a solid or boxed glyph; the
    // whole rectangle is 400 by 200 units.
    const int lit = shot.Count(Bounds(*node), IsWhite);
    EXPECT_GT(lit, 40);
    EXPECT_LT(lit, 900);
    // Both dots: lit pixels above and below the middle.
    engine::RectF box = Bounds(*node);
    // The text is centred, so the middle of the rectangle falls between the dots. Here y is taken
    // to grow upwards, but both halves face the same limit, so the result does not depend on that.
    engine::RectF upper{box.x, box.y + box.h / 2, box.w, box.h / 2};
    engine::RectF lower{box.x, box.y, box.w, box.h / 2};
    EXPECT_GT(shot.Count(upper, IsWhite), 15);
    EXPECT_GT(shot.Count(lower, IsWhite), 15);
}

TEST_F(RedeemRenderTest, TheTutorialHandShowsOverTheScreen) {
    engine::Node* canvas =
        engine::CreateCanvas(engine::CurrentScene(), engine::CanvasLayer::Normal, "Canvas")->NodePtr();
    engine::Node* back = engine::CurrentScene().CreateNode("back");
    back->SetParent(canvas, false);
    // Anchored to all four corners with no extra size, the backdrop fills the canvas. Its colour
    // is neither white nor above 150 in green, so the counts below come from the hand and the
    // arrow.
    back->AddComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    back->GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->SetColor(engine::Color::Rgb(60, 90, 70));
    engine::Node* finger =
        engine::Instantiate(*LocalAssetMgr::Instance().Load_UITemplate("TutorialFinger"), canvas);
    TutorialProxy& proxy = *finger->GetComponent<TutorialProxy>();
    proxy.Init();
    Send::SendMsg(SendType::TutorialStart, Payload{TutorialType::Slide, engine::Vec3{}});
    Advance(0.25);
    const Shot shot(Render("tutorial_slide"));
    ASSERT_TRUE(shot.Loaded());
    EXPECT_GT(shot.Count(Bounds(*proxy.rectFinger), IsWhite), 300);
    EXPECT_GT(shot.Count(Bounds(proxy.imgArrow->GetNode()), [](Pixel p) { return p.g > 150; }), 100);
    // No time passes between this message and the next picture, so the hand must vanish at once
    // and not fade out.
    Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Slide});
    const Shot hidden(Render("tutorial_hidden"));
    EXPECT_EQ(hidden.Count(Bounds(*proxy.rectFinger), IsWhite), 0);
    // ToolMgr is a shared instance, so delayed calls still waiting are dropped here before they
    // can run into a later test.
    ToolMgr::Instance().StopAllDelay();
}

TEST_F(RedeemRenderTest, TheListShowsItsBalanceAndCards) {
    OpenList();
    PPExchange* list = PPExchange::Instance();
    const Shot shot(Render("pp_exchange"));
    ASSERT_TRUE(shot.Loaded());
    EXPECT_GT(shot.Count(Bounds(list->txtPPAmount->GetNode()), IsWhite), 150);
    const auto entries = RedeemRows::Live(list->content);
    ASSERT_EQ(entries.size(), 3u);
    for (engine::Node* entry : entries)
        EXPECT_GT(shot.Count(Bounds(*entry->Find("txtCost")), IsDarkText), 40);
    // The first task is redeemable with 1250 of 500 and 4 of 1 days, so its red tip has to be
    // drawn.
    EXPECT_GT(shot.Count(Bounds(*entries[0]->Find("imgRedTip")), IsRed), 15);
}

TEST_F(RedeemRenderTest, TheDetailShowsShortConditionsInRedOrange) {
    OpenList();
    // The second task is chosen because its balance is short while its days and cities are met,
    // which gives red and plain rows in one picture. Using at() throws on a missing entry instead
    // of reading past the end.
    RedeemRows::Live(PPExchange::Instance()->content).at(1)->GetComponent<engine::Button>()->Press();
    Frames(1);
    const Shot shot(Render("pp_redeem"));
    ASSERT_TRUE(shot.Loaded());
    const auto rows = RedeemRows::Live(PPRedeem::Instance()->content);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_GT(shot.Count(Bounds(*rows[0]->Find("txtProg")), IsRed), 30);  // 1250/2000
    EXPECT_EQ(shot.Count(Bounds(*rows[2]->Find("txtProg")), IsRed), 0);   // cities met
    EXPECT_GT(shot.Count(Bounds(*rows[2]->Find("txtDesc")), IsDarkText), 60);
}

TEST_F(RedeemRenderTest, TheConfirmationAndItsVerificationMessage) {
    OpenList();
    RedeemRows::Live(PPExchange::Instance()->content).at(0)->GetComponent<engine::Button>()->Press();
    PPRedeem::Instance()->btnRedeem->Press();
    PPConfirm* confirm = PPConfirm::Instance();
    confirm->inAccount->SetText("player.one@mail.example.com");
    confirm->toggle->SetIsOn(true);
    Frames(1);
    const Shot form(Render("pp_confirm"));
    ASSERT_TRUE(form.Loaded());
    EXPECT_GT(form.Count(Bounds(confirm->inAccount->GetNode()), IsDarkText), 100);

    confirm->btnSend->Press();
    Run(0.3);
    ASSERT_TRUE(WindowMgr::Instance().IsOpen("Confirm"));
    const Shot message(Render("pp_captcha_sent"));
    ASSERT_TRUE(message.Loaded());
    // The form has closed over to a message whose red part is the typed account, so red pixels
    // show that the colour markup was applied.
    EXPECT_GT(message.Count(Bounds(Confirm::Instance()->txtTip->GetNode()), IsRed), 100);  // the account
}

TEST_F(RedeemRenderTest, TheHistoryShowsAFailedRowInRed) {
    OpenList();
    RedeemRows::Live(PPExchange::Instance()->content).at(0)->GetComponent<engine::Button>()->Press();
    // Queued before the history button is pressed, since that press sends the request. Status 3 is
    // the failed entry and status 2 the successful one, which must hold no red at all.
    stand_in->QueueReply(
        "exchangeList",
        "{\"code\":0,\"data\":[{\"exchangeAmount\":500,\"exchangeStatus\":3,\"exchangeTime\":0},"
        "{\"exchangeAmount\":1250,\"exchangeStatus\":2,\"exchangeTime\":1700000000000}]}",
        0.05);
    PPRedeem::Instance()->btnHistory->Press();
    Run(0.3);
    const Shot shot(Render("pp_exchange_status"));
    ASSERT_TRUE(shot.Loaded());
    const auto rows = RedeemRows::Live(PPExchangeStatus::Instance()->content);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(shot.Count(Bounds(*rows[0]->Find("txtStatus")), IsRed), 60);
    EXPECT_EQ(shot.Count(Bounds(*rows[1]->Find("txtStatus")), IsRed), 0);
    EXPECT_GT(shot.Count(Bounds(*rows[1]->Find("txtTime")), IsDarkText), 60);
}

}  // namespace
