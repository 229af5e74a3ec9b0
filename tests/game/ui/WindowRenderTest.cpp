// The common windows drawn headless at 540×960 and 1080×1920 from their shipped templates: the
// message box with a red rich-text word, the floating tip in the middle of its pop, and the wait
// overlay once it shows. Checked for what must be visible; set CELLBLOCK_UI_SHOTS to a folder to
// keep the PNGs for looking at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Shot.h"
#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/Loading.h"
#include "game/window/LoadingWindow.h"
#include "game/window/WindowMgr.h"

namespace {

// Draws windows into a headless renderer, saves the frame as a PNG, loads it back and counts
// pixels by colour inside the screen rectangles of chosen nodes. Each test runs at scale 1 and 2,
// with pixel minimums that grow by the square of the scale. The order matters: Output sets up the
// renderer before a window opens, time moves on until the window shows, and Render draws and
// refreshes the layout before bounds are read. A node measured this way must have a RectTransform,
// as the pointer is not checked.
engine::RectF Bounds(engine::Node& node) {
    return node.GetComponent<engine::RectTransform>()->ScreenBounds();
}

// Loose enough for slightly blended letter edges, but a half blend with white such as (255, 128,
// 128) is not counted.
bool IsRed(Pixel p) {
    return p.r > 200 && p.g < 90 && p.b < 90;
}
bool IsWhite(Pixel p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}
// Allows a little more green and blue than red, so a bluish tone like (80, 95, 115) counts. No
// pixel is both dark and red, which keeps the two counts apart.
bool IsDark(Pixel p) {
    return p.r < 90 && p.g < 100 && p.b < 120;
}

class WindowRenderTest : public WindowFixture {
  protected:
    void TearDown() override {
        // The fixture cleans up while the renderer still exists. Afterwards the input size goes
        // back to the base size, so a test that ended at scale 2 leaves no doubled size behind.
        WindowFixture::TearDown();
        engine::GetRenderer().Shutdown();
        engine::GetInput().SetOutputSize(kWidth, kHeight);
    }
    // A headless output of `scale` × 540×960, with the UI drawn onto it.
    void Output(int scale) {
        // The second pass of a test calls this again, so the output of the previous scale has to
        // go first. Renderer and input then get the same size.
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth * scale, kHeight * scale));
        engine::GetInput().SetOutputSize(kWidth * scale, kHeight * scale);
        engine::UI().Install();
    }
    std::string Render(const std::string& name, int scale) {
        engine::GetRenderer().RenderFrame(engine::CurrentScene());
        engine::UI().UpdateLayout();  // bounds for the checks, at the drawn size
        const std::string file =
            name + "_" + std::to_string(kWidth * scale) + "x" + std::to_string(kHeight * scale) + ".png";
        // Without the variable the picture goes to the temporary folder. Render("confirm", 2)
        // writes confirm_1080x1920.png.
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        const std::string path = keep ? std::string(keep) + "/" + file : m_dir.File(file);
        // An ASSERT cannot be used in a function that returns a value; a failed save also shows
        // when the caller checks Loaded().
        EXPECT_TRUE(engine::GetRenderer().SaveScreenshot(path));
        return path;
    }

    WindowMgr& windows = WindowMgr::Instance();

  private:
    // Lives as long as the test object, so the saved picture is still there when the body loads
    // it.
    testing_support::TempDir m_dir;
};

TEST_F(WindowRenderTest, TheMessageBoxShowsItsRedWordAndItsOkButtonOverTheMask) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        windows.ShowConfirm(
            "Your e-mail address is <color=red>not valid</color>. Please check it and try again.");
        Frames(1);
        const Shot shot(Render("confirm", scale));
        ASSERT_TRUE(shot.Loaded());
        Confirm* confirm = Confirm::Instance();
        const engine::RectF tip = Bounds(confirm->txtTip->GetNode());
        const int red = shot.Count(tip, IsRed);
        // Text area grows with the square of the scale: more than 60 pixels at scale 1, more than
        // 240 at scale 2.
        EXPECT_GT(red, 60 * scale * scale);
        // The rest of the sentence is longer than the two red words, so dark must outweigh red;
        // colour spilling past the closing tag would turn this round.
        EXPECT_GT(shot.Count(tip, IsDark), red);
        const engine::RectF ok = Bounds(confirm->btnOk->GetNode());
        // Taken near the left edge at half height, to hit the button's green face and not the
        // middle, where white letters are counted next.
        const Pixel okPixel = shot.At({ok.x + ok.w * 0.15f, ok.y + ok.h * 0.5f});
        EXPECT_GT(okPixel.g, okPixel.r + 40);
        EXPECT_GT(shot.Count(ok, IsWhite), 30 * scale * scale);
        // The mask darkens the world around the box.
        const Pixel corner = shot.At({3.0f * scale, 3.0f * scale});
        // The three channels together stay under 200 of 765, about 66 each.
        EXPECT_LT(corner.r + corner.g + corner.b, 200);
        // Closed so that the next scale opens the window anew on its own output.
        windows.CloseWindow<Confirm>();
    }
}

TEST_F(WindowRenderTest, TheFloatingTipIsReadableInTheMiddleOfItsPop) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        windows.ShowFloatTip("Advertisement loading");
        Run(0.3);  // past the peak of the pop, on its way back to 1
        FloatTip* tip = FloatTip::Instance();
        const float popped = tip->rectTrans->GetNode().LocalScale().x;
        EXPECT_GT(popped, 1.02f);
        // Strictly between rest and peak, so the picture below really shows the tip in
        // mid-animation.
        EXPECT_LT(popped, FloatTip::POP_SCALE);
        const Shot shot(Render("floattip", scale));
        ASSERT_TRUE(shot.Loaded());
        const engine::RectF panel = Bounds(tip->rectTrans->GetNode());
        // The bound is 459 pixels at scale 1 and 918 at scale 2, which is 2% above the panel's
        // resting width.
        EXPECT_GT(panel.w, 900 * 0.5f * scale * 1.02f);  // drawn popped
        const engine::RectF text = Bounds(tip->txtTip->GetNode());
        EXPECT_GT(shot.Count(text, IsWhite), 150 * scale * scale);
        EXPECT_GT(shot.Count(panel, IsDark), static_cast<int>(panel.w * panel.h * 0.4f));
        windows.CloseWindow<FloatTip>();
    }
}

TEST_F(WindowRenderTest, TheWaitOverlayDarkensTheScreenOnceItShows) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        std::shared_ptr<Loading::CallEnt> record;
        // The record is kept so that the overlay stays up until Finish is called at the end of the
        // pass.
        windows.LoadingCall([&](std::shared_ptr<Loading::CallEnt> r) { record = r; });
        // The overlay's mask appears only after a delay, so a single frame would not be enough
        // here.
        Run(1.2);
        ASSERT_TRUE(Loading::Instance()->bgMask->ActiveInHierarchy());
        const Shot shot(Render("loading", scale));
        ASSERT_TRUE(shot.Loaded());
        const Pixel corner = shot.At({3.0f * scale, 3.0f * scale});
        EXPECT_LT(corner.r + corner.g + corner.b, 200);
        engine::Node* label = Loading::Instance()->bgMask->Find("panel/txtLoading");
        ASSERT_NE(label, nullptr);
        EXPECT_GT(shot.Count(Bounds(*label), IsWhite), 100 * scale * scale);
        // Ends the wait and gives it a frame to take effect, before the next scale starts a new
        // one.
        record->Finish();
        Frames(1);
    }
}

TEST_F(WindowRenderTest, TheStartUpScreenShowsItsTitleAndLoadingLine) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        windows.OpenWindow<LoadingWindow>();
        Frames(1);
        const Shot shot(Render("loadingwindow", scale));
        ASSERT_TRUE(shot.Loaded());
        engine::Node& window = LoadingWindow::Instance()->GetNode();
        for (const char* label : {"txtTitle", "txtLoading"}) {
            engine::Node* node = window.Find(label);
            // Has to stop the test on a missing label, since Bounds below dereferences the node.
            ASSERT_NE(node, nullptr) << label;
            EXPECT_GT(shot.Count(Bounds(*node), IsWhite), 150 * scale * scale) << label;
        }
        windows.CloseWindow<LoadingWindow>();
    }
}

}  // namespace
