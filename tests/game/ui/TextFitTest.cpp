// Texts fit the boxes the templates give them, at both output sizes of the gallery: every caption
// a shipped template carries (windows and row templates), and the messages the game puts into its
// message box and floating tip. A line wider than its box runs over the panel under it; wrapped
// lines taller than their box spill over the controls below; a tip that rewraps while it pops
// jumps from two lines to one.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/ui/PPConfirm.h"
#include "game/ui/PPExchangeStatus.h"
#include "game/window/BaseWindow.h"
#include "game/window/Confirm.h"
#include "game/window/FloatTip.h"
#include "game/window/WindowMgr.h"

namespace {

namespace fs = std::filesystem;

// Half a reference unit of slack for rounding between the measured and the drawn text.
constexpr float kSlack = 0.5f;
// A width no text reaches: the text laid out on one line.
constexpr float kUnwrapped = 1e6f;

std::string PathOf(const engine::Node& node) {
    std::string path = node.Name();
    for (const engine::Node* n = node.Parent(); n; n = n->Parent()) path = n->Name() + "/" + path;
    return path;
}

// The shipped templates of `folder` below assets/ui/ ("" for the windows, "templates" for the
// rows), without the fixture's probe windows.
std::vector<std::string> Templates(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path("assets/ui") / folder)) {
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && file.ends_with(".json"))
            names.push_back(file.substr(0, file.size() - 5));
    }
    return names;
}

// A text against its laid-out box: no wider (a wrapping text breaks at spaces only, so a long
// word can still run over), and, when it wraps onto several lines, no taller. One line stands
// centred in its box whatever the box's height.
void ExpectFits(const engine::Text& text) {
    if (text.GetText().empty()) return;
    const auto* rect = text.GetNode().GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    const engine::Vec2 box = rect->Size();
    const engine::Vec2 size = text.PreferredSize(box.x);
    const std::string what = PathOf(text.GetNode()) + " \"" + text.GetText() + "\"";
    EXPECT_LE(size.x, box.x + kSlack) << what << " is " << size.x << " wide in a box of " << box.x;
    if (!text.Wrap() || size.y <= text.PreferredSize(kUnwrapped).y + kSlack) return;
    EXPECT_LE(size.y, box.y + kSlack) << what << " is " << size.y << " tall in a box of " << box.y;
}

// Every text below `root` that is shown, against its box.
void ExpectTextsFit(engine::Node& root) {
    engine::UI().UpdateLayout();
    std::vector<engine::Text*> texts;
    root.GetComponentsInChildren(texts);
    for (const engine::Text* text : texts) ExpectFits(*text);
}

// Lines of `text` as drawn with its node scaled by `scale`: the type and the box grow together,
// the type in whole pixels.
float LinesAtScale(const engine::Text& text, float scale) {
    const float pixels = engine::UI().ScaleFactor() * scale;
    engine::TextStyle style;
    style.size = static_cast<int>(std::lround(static_cast<float>(text.FontSize()) * pixels));
    style.bold = text.Bold();
    style.wrap = text.Wrap();
    style.richText = text.RichText();
    style.lineSpacing = text.LineSpacing();
    engine::Renderer& renderer = engine::GetRenderer();
    const float width = text.GetNode().GetComponent<engine::RectTransform>()->Size().x * pixels;
    return renderer.MeasureText(text.GetText(), style, width).y /
           renderer.MeasureText(text.GetText(), style).y;
}

class TextFitTest : public WindowFixture {
  protected:
    void TearDown() override {
        WindowFixture::TearDown();
        engine::GetRenderer().Shutdown();
        engine::GetInput().SetOutputSize(kWidth, kHeight);
    }
    // A headless output of `scale` × 540×960.
    void Output(int scale) {
        engine::GetRenderer().Shutdown();
        ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth * scale, kHeight * scale));
        engine::GetInput().SetOutputSize(kWidth * scale, kHeight * scale);
        engine::UI().Install();
    }

    WindowMgr& windows = WindowMgr::Instance();
};

TEST_F(TextFitTest, EveryCaptionOfAShippedTemplateFitsItsBox) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        for (const std::string& file : Templates("")) {
            const std::string name = file.substr(4);  // Win_<name>
            SCOPED_TRACE(name);
            BaseWindow* window = windows.GetWindow(name);
            ASSERT_NE(window, nullptr);
            window->GetNode().SetActive(true);
            ExpectTextsFit(window->GetNode());
            window->GetNode().SetActive(false);
        }
        // Each row template at its own size, on a canvas.
        engine::Node& canvas = *windows.GetWindow("Confirm")->GetNode().Parent();
        for (const std::string& name : Templates("templates")) {
            SCOPED_TRACE(name);
            const auto file = engine::LoadTemplate("ui/templates/" + name);
            ASSERT_TRUE(file);
            engine::Node* row = engine::Instantiate(*file, &canvas);
            row->SetActive(true);
            ExpectTextsFit(*row);
            row->Destroy();
        }
    }
}

TEST_F(TextFitTest, TheGamesMessagesFitTheMessageBoxAndItsTipsStayOnOneLineThroughTheirPop) {
    const std::vector<std::string> messages = {PPConfirm::CaptchaSentMessage("player.name@example.com"),
                                               PPExchangeStatus::Instance()->FailedMessage()};
    const std::vector<std::string> tips = {"please input your email address", "Please read the term.",
                                           "Please check your network.", "Advertisement loading"};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Output(scale);
        for (const std::string& message : messages) {
            windows.ShowConfirm(message);
            Frames(1);
            engine::UI().UpdateLayout();
            ExpectFits(*Confirm::Instance()->txtTip);
        }
        windows.CloseWindow<Confirm>();
        for (const std::string& tip : tips) {
            windows.ShowFloatTip(tip);
            Frames(1);
            engine::UI().UpdateLayout();
            const engine::Text& text = *FloatTip::Instance()->txtTip;
            ExpectFits(text);
            for (float pop = 1; pop <= FloatTip::POP_SCALE + 1e-4f; pop += 0.02f)
                EXPECT_LE(LinesAtScale(text, pop), 1.01f) << "\"" << tip << "\" wraps at scale " << pop;
        }
        windows.CloseWindow<FloatTip>();
    }
}

}  // namespace
