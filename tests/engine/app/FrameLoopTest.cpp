// The frame loop's drawing: a headless run draws only the frames asked for (a request made before
// the render stage draws that frame, one made after it the next) and, for a screenshot, the last
// frame of a bounded run; frames stepped one by one draw every time.

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/App.h"

namespace {

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(app.InitPlatform(true));
        app.ClearStages();
        app.AddStage(engine::FrameStage::Input, [this] {
            ++frame;
            if (frame == 3) app.RequestRender();
        });
        app.AddStage(engine::FrameStage::Render, [this] { drawn.push_back(frame); });
        app.AddStage(engine::FrameStage::EndOfFrame, [this] {
            if (frame == 5) app.RequestRender();
        });
    }
    void TearDown() override { app.ClearStages(); }

    engine::App& app = engine::GetApp();
    int frame = 0;
    std::vector<int> drawn;
};

TEST_F(FrameLoopTest, AHeadlessRunDrawsTheFramesAskedFor) {
    engine::AppOptions options;
    options.headless = true;
    options.frames = 10;
    EXPECT_EQ(app.Run(options), 10);
    EXPECT_EQ(drawn, (std::vector<int>{3, 6}));

    drawn.clear();
    frame = 0;
    options.renderLastFrame = true;
    app.Run(options);
    EXPECT_EQ(drawn, (std::vector<int>{3, 6, 10}));
}

TEST_F(FrameLoopTest, FramesSteppedOneByOneDrawEveryFrame) {
    for (int i = 0; i < 4; ++i) app.Frame(1.0 / 60);
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
