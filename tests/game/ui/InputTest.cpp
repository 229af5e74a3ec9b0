// Pointer and keyboard input reach the windows through the frame loop's own path: SDL events in
// the queue, the input service, the UI dispatch. A modal window's mask keeps presses from the
// windows below it.

#include <gtest/gtest.h>

#include <string>

#include "WindowFixture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UISystem.h"
#include "game/window/Confirm.h"
#include "game/window/WindowMgr.h"

namespace {

class InputTest : public WindowFixture {
  protected:
    WindowMgr& windows = WindowMgr::Instance();
};

TEST_F(InputTest, AClickPressesTheButtonAndTypingFillsTheField) {
    windows.OpenWindow<ProbeI>();
    ProbeI* probe = ProbeI::Instance();
    engine::Node* button = probe->GetNode().Find("panel/btnGo");
    engine::Node* fieldNode = probe->GetNode().Find("inputEmail");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(fieldNode, nullptr);
    auto* field = fieldNode->GetComponent<engine::InputField>();
    ASSERT_NE(field, nullptr);

    ClickNode(*button);
    EXPECT_EQ(probe->clicks, 1);

    ClickNode(*fieldNode);
    EXPECT_TRUE(field->IsFocused());
    PushText("me@exampel");
    Frames(1);
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_BACKSPACE);
    Frames(1);
    PushText("le.org");
    Frames(1);
    EXPECT_EQ(field->GetText(), "me@example.org");
    // Pressing elsewhere ends the editing; text typed then goes nowhere.
    Click({5, 5});
    EXPECT_FALSE(field->IsFocused());
    PushText("zz");
    Frames(1);
    EXPECT_EQ(field->GetText(), "me@example.org");
}

TEST_F(InputTest, TheMaskOfAModalWindowStopsPressesFromReachingTheWindowBelow) {
    windows.OpenWindow<ProbeI>();
    ProbeI* probe = ProbeI::Instance();
    engine::Node* button = probe->GetNode().Find("panel/btnGo");
    ASSERT_NE(button, nullptr);
    const engine::Vec2 at = Centre(*button);

    windows.ShowConfirm("Nothing below me can be pressed.");
    Confirm* confirm = Confirm::Instance();
    // The probe's button lies outside the message box, under the mask only.
    ASSERT_EQ(engine::UI().Raycast(at)->NodePtr(), confirm->mask);
    Click(at);
    EXPECT_EQ(probe->clicks, 0);
    EXPECT_TRUE(windows.IsOpen("Confirm"));

    ClickNode(confirm->btnOk->GetNode());
    EXPECT_FALSE(windows.IsOpen("Confirm"));
    Click(at);
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(InputTest, AClickOnTheEmptyAreaClosesACloseOnEmptyWindowButNotOneOnItsContent) {
    windows.OpenWindow<ProbeC>();
    ProbeC* probe = ProbeC::Instance();
    engine::Node* panel = probe->GetNode().Find("panel");
    ASSERT_NE(panel, nullptr);
    ClickNode(*panel);
    EXPECT_TRUE(windows.IsOpen("ProbeC"));
    Click({20, 20});
    EXPECT_FALSE(windows.IsOpen("ProbeC"));
}

}  // namespace
