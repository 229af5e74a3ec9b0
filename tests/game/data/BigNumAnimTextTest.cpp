/*
 * Checks a money label that counts up to its target, by stepping frames by hand and comparing the
 * texts it writes. SetTarget either jumps to the value at once or starts a count, which each scene
 * update then moves on by a share of the target until it is reached. While counting, the component
 * reads the caller's number again each frame, so that number has to outlive the count. The first
 * tests use the fixture's own scene and recording sink; the last two build the component from a
 * template in the current scene.
 */
#include "game/data/BigNumAnimText.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "UnitTableFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "game/data/DataComponents.h"

namespace {

// Keeps every write in order, so a test can check how often the label was written as well as what
// it shows.
struct RecordingSink : TextSink {
    std::vector<std::string> texts;
    void SetText(std::string_view text) override { texts.emplace_back(text); }
};

class BigNumAnimTextTest : public UnitTableTest {
  protected:
    void SetUp() override {
        UnitTableTest::SetUp();
        text = scene.CreateNode("Money")->AddComponent<BigNumAnimText>();
        // The sink is connected before the component starts, so no write can be missed.
        text->SetSink(&sink);
        scene.StartPending();
    }
    // One frame as the component sees it: new components start before the update, and destroyed
    // ones are removed after it.
    void Frame() {
        scene.StartPending();
        scene.UpdateAll();
        scene.FlushDestroyed();
    }

    // A number that lives as long as the test, as a count-up holds its target.
    const BigNumber& Hold(double value) { return m_numbers.emplace_back(value); }

    // Declared first, so the numbers outlive the scene and its components.
    std::deque<BigNumber> m_numbers;
    engine::Scene scene;
    RecordingSink sink;
    BigNumAnimText* text = nullptr;
};

}  // namespace

TEST_F(BigNumAnimTextTest, FirstTargetJumpsThenCountsUpByAShareOfTheTarget) {
    text->SetHeadStr("$");
    text->SetTarget(Hold(100.0));
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts.back(), "$100");
    // The first target uses up the skip flag, so the next large step counts.
    EXPECT_FALSE(text->skipAnim);

    text->SetTarget(Hold(1100.0));
    EXPECT_EQ(sink.texts.size(), 1u) << "a large step does not jump";
    Frame();
    EXPECT_EQ(sink.texts.back(), "$155");  // 100 + 5% of 1100
    Frame();
    EXPECT_EQ(sink.texts.back(), "$210");
    // Two frames have already run above. The limit of 100 ends the loop if the count never
    // arrives.
    int frames = 2;
    while (text->ShownText() != "$1,100" && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 19) << "ceil(1000 / 55) frames, the last one capped at the target";
    // A frame after the end must not push the number past its target.
    Frame();
    EXPECT_EQ(sink.texts.back(), "$1,100");
}

TEST_F(BigNumAnimTextTest, SmallStepsDecreasesAndDisablingJump) {
    text->SetTarget(Hold(1000.0));
    EXPECT_EQ(text->ShownText(), "1,000");
    text->SetTarget(Hold(1003.0));
    EXPECT_EQ(text->ShownText(), "1,003") << "a difference of up to 3 jumps";
    text->SetTarget(Hold(1007.0));
    EXPECT_EQ(text->ShownText(), "1,003") << "a difference of 4 counts";
    // Going down never counts, not even from the middle of a count that was under way.
    text->SetTarget(Hold(10.0));
    EXPECT_EQ(text->ShownText(), "10") << "a decrease jumps";

    text->SetTarget(Hold(5000.0));
    Frame();
    // The count starts from the shown 10 and adds 5% of 5000, which makes 260.
    EXPECT_EQ(text->ShownText(), "260");
    // Disabling in the middle of a count sets the skip flag again, so the next target appears at
    // once and not from the stale 260.
    text->SetEnabled(false);
    EXPECT_TRUE(text->skipAnim);
    text->SetEnabled(true);
    text->SetTarget(Hold(9e6));
    EXPECT_EQ(text->ShownText(), "9,000K");
    EXPECT_FALSE(text->skipAnim);
}

TEST_F(BigNumAnimTextTest, ACountUpFollowsTheHeldNumberUntilDisabled) {
    // A local number, so the component must have let go of it before the test body ends; disabling
    // it at the end does that.
    BigNumber gold(100.0);
    text->SetTarget(gold);  // the first target jumps
    gold.SetNumber(BigNumber(1100.0));
    text->SetTarget(gold);
    Frame();
    EXPECT_EQ(text->ShownText(), "155");
    gold.SetNumber(BigNumber(2100.0));  // more money arrives while counting
    Frame();
    // 155 plus 5% of 2100, which is 105, gives 260. The share follows the new amount although
    // SetTarget was not called again.
    EXPECT_EQ(text->ShownText(), "260") << "5% of the number as it is now";
    // The remaining 1840 takes 18 frames at 105 each, so 40 are more than enough.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(text->ShownText(), "2,100");
    gold.SetNumber(BigNumber(3100.0));
    Frame();
    EXPECT_EQ(text->ShownText(), "2,255") << "still held: counts on without another SetTarget";
    text->SetEnabled(false);  // let go unread: the value SetTarget saw stays
    // The target falls back to the 1,100 of the last SetTarget call, not to the 3,100 shown by the
    // live number, and later changes to gold no longer reach it.
    EXPECT_EQ(text->Target().ToString(), "1,100");
    gold.SetNumber(BigNumber(9000.0));
    EXPECT_EQ(text->Target().ToString(), "1,100");
}

TEST_F(BigNumAnimTextTest, ATemplateCarriesItAndItWritesTheNodesUIText) {
    // The component types must be registered before the template that names them is built.
    engine::RegisterUIComponents();
    RegisterDataComponents();
    auto tmpl = engine::ParseTemplate(
        R"({"name": "Gold", "components": [{"type": "Text", "fields": {"text": ""}},
            {"type": "BigNumAnimText", "fields": {"headStr": "$", "showMoneyAddLerpRatio": 0.5}}]})",
        "Gold");
    ASSERT_NE(tmpl, nullptr);
    engine::Node* node = engine::Instantiate(*tmpl);
    ASSERT_NE(node, nullptr);
    auto* counter = node->GetComponent<BigNumAnimText>();
    auto* label = node->GetComponent<engine::Text>();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(counter->showMoneyAddLerpRatio, 0.5f);
    counter->SetTarget(Hold(10.0));
    // No sink was set here, so the text goes to the Text component on the same node.
    EXPECT_EQ(label->GetText(), "$10");
    counter->SetTarget(Hold(1000.0));
    engine::CurrentScene().StartPending();
    engine::CurrentScene().UpdateAll();
    // The template's ratio of 0.5 replaces the default share: 10 plus half of 1000.
    EXPECT_EQ(label->GetText(), "$510");
    // The current scene is not part of the fixture, so it is emptied here while the held numbers
    // still exist.
    engine::CurrentScene().Clear();
}

TEST_F(BigNumAnimTextTest, TheShortFormCountsInTheLabelsDisplayAndAStillCountWritesNothing) {
    engine::RegisterUIComponents();
    RegisterDataComponents();
    auto tmpl = engine::ParseTemplate(
        R"({"name": "Gold", "components": [{"type": "BigNumAnimText", "fields": {"shortForm": true}}]})",
        "Gold");
    ASSERT_NE(tmpl, nullptr);
    engine::Node* node = engine::Instantiate(*tmpl);
    auto* counter = node->GetComponent<BigNumAnimText>();
    ASSERT_NE(counter, nullptr);
    ASSERT_TRUE(counter->shortForm);
    // This sink is local, so the scene has to be cleared before the function returns and the
    // component loses it.
    RecordingSink labels;
    counter->SetSink(&labels);
    counter->SetTarget(Hold(1500.0));
    EXPECT_EQ(counter->ShownText(), "1.50K");
    counter->SetTarget(Hold(21500.0));
    engine::CurrentScene().StartPending();
    engine::CurrentScene().UpdateAll();
    EXPECT_EQ(counter->ShownText(), "2.58K");  // 1500 + 5% of 21500
    // The remaining 18925 takes 18 steps of 1075, which leaves 22 of these updates with nothing to
    // do.
    for (int i = 0; i < 40; ++i) engine::CurrentScene().UpdateAll();
    EXPECT_EQ(counter->ShownText(), "21.5K");
    // One write for the jump and one per counting frame (19 steps of 1075, the last capped); the
    // frames after the count stood still wrote nothing.
    EXPECT_EQ(labels.texts.size(), 1u + 19u);
    EXPECT_EQ(labels.texts.back(), "21.5K");
    engine::CurrentScene().Clear();
}
