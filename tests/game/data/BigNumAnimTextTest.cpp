#include "game/data/BigNumAnimText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnitTableFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

struct RecordingSink : TextSink {
    std::vector<std::string> texts;
    void SetText(std::string_view text) override { texts.emplace_back(text); }
};

class BigNumAnimTextTest : public UnitTableTest {
  protected:
    void SetUp() override {
        UnitTableTest::SetUp();
        text = scene.CreateNode("Money")->AddComponent<BigNumAnimText>();
        text->SetSink(&sink);
        scene.StartPending();
    }
    void Frame() {
        scene.StartPending();
        scene.UpdateAll();
        scene.FlushDestroyed();
    }

    engine::Scene scene;
    RecordingSink sink;
    BigNumAnimText* text = nullptr;
};

}  // namespace

TEST_F(BigNumAnimTextTest, FirstTargetJumpsThenCountsUpByAShareOfTheTarget) {
    text->SetHeadStr("$");
    text->SetTarget(BigNumber(100.0));
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts.back(), "$100");
    EXPECT_FALSE(text->skipAnim);

    text->SetTarget(BigNumber(1100.0));
    EXPECT_EQ(sink.texts.size(), 1u) << "a large step does not jump";
    Frame();
    EXPECT_EQ(sink.texts.back(), "$155");  // 100 + 5% of 1100
    Frame();
    EXPECT_EQ(sink.texts.back(), "$210");
    int frames = 2;
    while (text->ShownText() != "$1,100" && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 19) << "ceil(1000 / 55) frames, the last one capped at the target";
    Frame();
    EXPECT_EQ(sink.texts.back(), "$1,100");
}

TEST_F(BigNumAnimTextTest, SmallStepsDecreasesAndDisablingJump) {
    text->SetTarget(BigNumber(1000.0));
    EXPECT_EQ(text->ShownText(), "1,000");
    text->SetTarget(BigNumber(1003.0));
    EXPECT_EQ(text->ShownText(), "1,003") << "a difference of up to 3 jumps";
    text->SetTarget(BigNumber(1007.0));
    EXPECT_EQ(text->ShownText(), "1,003") << "a difference of 4 counts";
    text->SetTarget(BigNumber(10.0));
    EXPECT_EQ(text->ShownText(), "10") << "a decrease jumps";

    text->SetTarget(BigNumber(5000.0));
    Frame();
    EXPECT_EQ(text->ShownText(), "260");
    text->SetEnabled(false);
    EXPECT_TRUE(text->skipAnim);
    text->SetEnabled(true);
    text->SetTarget(BigNumber(9e6));
    EXPECT_EQ(text->ShownText(), "9,000K");
    EXPECT_FALSE(text->skipAnim);
}
