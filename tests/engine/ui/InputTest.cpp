// Pointer and keyboard input through the frame loop's own SDL polling: hit-test order across
// canvases and siblings, a modal mask blocking what is below, buttons (click, pressed look, release
// elsewhere, not interactable), toggles, event triggers, input fields and the scroll list.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "UITestSupport.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

// A button with an image, counting its clicks.
struct TestButton {
    Node* node = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

}  // namespace

class InputTest : public UIFixture {
  protected:
    TestButton MakeButton(const char* name, Node* parent, Vec2 size, Vec2 position) {
        TestButton b;
        b.node = UINode(name, parent, size, position);
        b.node->AddComponent<Image>();
        b.button = b.node->AddComponent<Button>();
        buttons.push_back(std::make_unique<int>(0));
        int* counter = buttons.back().get();
        b.button->OnClick().AddListener([counter] { ++*counter; });
        b.clicks = 0;
        counters[b.button] = counter;
        return b;
    }
    int Clicks(const TestButton& b) { return *counters[b.button]; }

    std::vector<std::unique_ptr<int>> buttons;
    std::map<Button*, int*> counters;
};

TEST_F(InputTest, TopCanvasIsHitFirstAndLaterSiblingsLieOverEarlierOnes) {
    // Created in the opposite order of their layers: the layer decides, not creation.
    Canvas* tips = CreateCanvas(scene, CanvasLayer::Tips, "Tips");
    Canvas* normal = CreateCanvas(scene, CanvasLayer::Normal, "Normal");
    Canvas* modal = CreateCanvas(scene, CanvasLayer::Modal, "Modal");
    TestButton under = MakeButton("Under", normal->NodePtr(), {400, 400}, {0, 0});
    TestButton over = MakeButton("Over", normal->NodePtr(), {200, 200}, {0, 0});
    TestButton dialog = MakeButton("Dialog", modal->NodePtr(), {100, 100}, {300, 0});
    TestButton tip = MakeButton("Tip", tips->NodePtr(), {100, 100}, {300, 0});
    const Vec2 centre{270, 480};      // canvas centre at 540×960
    const Vec2 side{270 + 150, 480};  // 300 units right of the centre

    EXPECT_EQ(UI().Raycast(centre), over.node->GetComponent<Image>());
    EXPECT_EQ(UI().Raycast(side), tip.node->GetComponent<Image>());
    EXPECT_EQ(UI().RaycastAll(side).size(), 2u);  // tip over dialog; neither normal button is that wide
    Click(side);
    EXPECT_EQ(Clicks(tip), 1);
    EXPECT_EQ(Clicks(dialog), 0);
    tip.node->SetActive(false);
    Click(side);
    EXPECT_EQ(Clicks(dialog), 1);
    Click(centre);
    EXPECT_EQ(Clicks(over), 1);
    EXPECT_EQ(Clicks(under), 0);
    // Moving the first sibling to the end puts it on top.
    under.node->SetAsLastSibling();
    Click(centre);
    EXPECT_EQ(Clicks(under), 1);
    EXPECT_EQ(Clicks(over), 1);
}

TEST_F(InputTest, ModalMaskBlocksTheWindowsBelowUntilTheModalCloses) {
    Canvas* normal = CreateCanvas(scene, CanvasLayer::Normal, "Normal");
    Canvas* modal = CreateCanvas(scene, CanvasLayer::Modal, "Modal");
    TestButton below = MakeButton("Below", normal->NodePtr(), {1080, 1920}, {0, 0});
    Node* window = UINode("Win_Confirm", modal->NodePtr());
    Stretch(window);
    Node* mask = UINode("Mask", window);
    Stretch(mask);
    mask->AddComponent<Image>()->SetColor({0, 0, 0, 0.6f});  // no handler: it only catches the pointer
    TestButton ok = MakeButton("btnOk", window, {300, 120}, {0, -200});

    Click({100, 100});
    EXPECT_EQ(Clicks(below), 0);
    Click({270, 480 - 100});  // ok sits 200 units (100 pixels) below the centre
    EXPECT_EQ(Clicks(ok), 1);
    EXPECT_EQ(Clicks(below), 0);

    // A group that lets the pointer through opens the way; so does closing the window.
    auto* group = window->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Click({100, 100});
    EXPECT_EQ(Clicks(below), 1);
    group->SetBlocksRaycasts(true);
    window->SetActive(false);
    Click({100, 100});
    EXPECT_EQ(Clicks(below), 2);
}

TEST_F(InputTest, ButtonClicksOnReleaseOverItselfAndShowsThePressedLook) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    TestButton b = MakeButton("Button", canvas->NodePtr(), {300, 120}, {0, 0});
    auto* image = b.node->GetComponent<Image>();
    b.node->AddComponent<Text>()->SetText("OK");  // a label on the button does not catch the pointer

    Press({270, 480});
    EXPECT_TRUE(b.button->IsPressed());
    EXPECT_EQ(image->Tint(), b.button->Colors().pressed);
    EXPECT_EQ(Clicks(b), 0);  // nothing until the release
    PushMouse(SDL_MOUSEMOTION, {20, 20});
    Frame();
    EXPECT_FALSE(b.button->IsPressed());  // pointer left: normal look while held outside
    Release({20, 20});
    EXPECT_EQ(Clicks(b), 0);  // released elsewhere: no click
    EXPECT_EQ(image->Tint(), b.button->Colors().normal);

    Click({270 + 70, 480 + 25});  // near the corner, still inside
    EXPECT_EQ(Clicks(b), 1);

    b.button->SetInteractable(false);
    Click({270, 480});
    EXPECT_EQ(Clicks(b), 0 + 1);
    EXPECT_EQ(image->Tint(), b.button->Colors().disabled);
    b.button->SetInteractable(true);
    canvas->NodePtr()->AddComponent<CanvasGroup>()->SetInteractable(false);
    Click({270, 480});
    EXPECT_EQ(Clicks(b), 1);
}

TEST_F(InputTest, ListenersCanBeRemovedByOwnerAndFromInsideAClick) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    TestButton b = MakeButton("Button", canvas->NodePtr(), {300, 120}, {0, 0});
    int window = 0, once = 0;
    const int owner = 0;
    b.button->OnClick().AddListener([&] { ++window; }, &owner);
    ListenerId onceId = 0;
    onceId = b.button->OnClick().AddListener([&] {
        ++once;
        b.button->OnClick().RemoveListener(onceId);
    });
    Click({270, 480});
    Click({270, 480});
    EXPECT_EQ(window, 2);
    EXPECT_EQ(once, 1);
    b.button->OnClick().RemoveListeners(&owner);
    Click({270, 480});
    EXPECT_EQ(window, 2);
    EXPECT_EQ(Clicks(b), 3);
}

TEST_F(InputTest, ClickHandlerThatThrowsIsLoggedAndTheNextClickStillWorks) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    TestButton b = MakeButton("Button", canvas->NodePtr(), {300, 120}, {0, 0});
    bool fail = true;
    b.button->OnClick().AddListener([&] {
        if (fail) throw std::runtime_error("boom");
    });
    LogCapture capture;
    Click({270, 480});
    fail = false;
    Click({270, 480});
    EXPECT_EQ(Clicks(b), 2);  // the counter runs before the throwing listener both times
    EXPECT_FALSE(b.button->IsPressed());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
}

TEST_F(InputTest, EventTriggerHearsPointerDownAtScreenPixels) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* area = UINode("Event", canvas->NodePtr());
    Stretch(area);
    area->AddComponent<Image>()->SetColor({1, 1, 1, 0});  // invisible, still hit
    auto* trigger = area->AddComponent<EventTrigger>();
    std::vector<Vec2> downs;
    int ups = 0;
    trigger->AddListener(EventTriggerType::PointerDown,
                         [&](const PointerEventData& d) { downs.push_back(d.position); });
    trigger->AddListener(EventTriggerType::PointerUp, [&](const PointerEventData&) { ++ups; });
    Press({12, 900});
    EXPECT_EQ(ups, 0);
    Release({12, 900});
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0], (Vec2{12, 900}));
    EXPECT_EQ(ups, 1);
}

TEST_F(InputTest, ToggleFlipsOnClickAndItsLabelButtonKeepsItsOwnClicks) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* node = UINode("toggle", canvas->NodePtr(), {400, 80});
    node->AddComponent<Image>();
    Node* check = UINode("Checkmark", node, {60, 60}, {-160, 0});
    auto* checkImage = check->AddComponent<Image>();
    auto* toggle = node->AddComponent<Toggle>();
    toggle->SetGraphicPath("Checkmark");
    EXPECT_FALSE(checkImage->Enabled());
    std::vector<bool> changes;
    toggle->OnValueChanged().AddListener([&](bool on) { changes.push_back(on); });
    TestButton label = MakeButton("btnLabel", node, {200, 80}, {100, 0});

    Click({270 - 80, 480});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(checkImage->Enabled());
    Click({270 - 80, 480});
    EXPECT_FALSE(toggle->IsOn());
    Click({270 + 50, 480});  // on the label button
    EXPECT_EQ(Clicks(label), 1);
    EXPECT_FALSE(toggle->IsOn());
    toggle->SetIsOn(false);  // same value: no event
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_TRUE(checkImage->Enabled());
}

class InputFieldTest : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
        node = UINode("inAccount", canvas->NodePtr(), {800, 120}, {0, 200});
        node->AddComponent<Image>();
        field = node->AddComponent<InputField>();
        Node* text = UINode("Text", node);
        Stretch(text);
        text->AddComponent<Text>();
        Node* placeholder = UINode("Placeholder", node);
        Stretch(placeholder);
        placeholder->AddComponent<Text>()->SetText("Email");
        field->OnEndEdit().AddListener([this](const std::string& t) { ended.push_back(t); });
        Frame();
    }
    Text* Shown() { return node->Find("Text")->GetComponent<Text>(); }
    bool PlaceholderShown() { return node->Find("Placeholder")->GetComponent<Text>()->Enabled(); }

    const Vec2 fieldPoint{270, 480 + 100};
    Canvas* canvas = nullptr;
    Node* node = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, ClickFocusesThenTypingBackspaceAndPasteEditAtTheCaret) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(PlaceholderShown());
    Click(fieldPoint);
    ASSERT_TRUE(field->IsFocused());
    EXPECT_EQ(UI().Focus(), field);
    Type("ab");
    Type("c");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_FALSE(PlaceholderShown());
    EXPECT_EQ(Shown()->GetText(), "abc");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field->GetText(), "ab");
    Key(SDLK_LEFT);
    Type("é");
    EXPECT_EQ(field->GetText(), "aéb");
    Key(SDLK_BACKSPACE);  // removes the whole two-byte character
    EXPECT_EQ(field->GetText(), "ab");
    Key(SDLK_END);
    SDL_SetClipboardText("x@y.z\n");
    Key(SDLK_v, KMOD_LCTRL);
    EXPECT_EQ(field->GetText(), "abx@y.z");  // the newline is dropped
    EXPECT_EQ(field->CaretPosition(), 7);

    Click({20, 20});  // elsewhere: focus goes, the edit ends with the text
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"abx@y.z"}));
    Type("more");
    EXPECT_EQ(field->GetText(), "abx@y.z");
}

TEST_F(InputFieldTest, ContentTypeAndLimitFilterWhatIsTyped) {
    struct Case {
        InputContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {InputContentType::EmailAddress, 0, "me @mail@x.com", "me@mailx.com"},
        {InputContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {InputContentType::DecimalNumber, 0, "1.2.5", "1.25"},
        {InputContentType::Pin, 4, "12a345", "1234"},
        {InputContentType::Standard, 3, "héllo", "hél"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        Click(fieldPoint);
        Type(c.typed);
        EXPECT_EQ(field->GetText(), c.kept);
        Key(SDLK_RETURN);  // Return ends the edit
        EXPECT_FALSE(field->IsFocused());
    }
    field->SetContentType(InputContentType::Password);
    field->SetCharacterLimit(0);
    field->SetText("secret");
    EXPECT_EQ(Shown()->GetText(), "******");
}

class ScrollTest : public InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
        Node* view = UINode("scrList", canvas->NodePtr(), {800, 1000});
        view->AddComponent<Image>()->SetColor({0, 0, 0, 0.2f});
        Node* viewport = UINode("Viewport", view);
        Stretch(viewport);
        content = UINode("Content", viewport, {0, 0});
        auto* rect = content->GetComponent<RectTransform>();
        rect->SetAnchors({0, 1}, {1, 1});
        rect->SetPivot({0.5f, 1});
        auto* list = content->AddComponent<VerticalLayout>();
        list->SetFitContent(true);
        for (int i = 0; i < 20; ++i) rows.push_back(MakeButton("Row", content, {0, 100}, {}));
        scroll = view->AddComponent<ScrollRect>();
        Frame();
    }
    float ContentY() { return content->GetComponent<RectTransform>()->AnchoredPosition().y; }

    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<TestButton> rows;
    // The view is 1000 units (500 pixels) tall, centred: its top edge is at y 730 pixels.
    const Vec2 inside{270, 480};
};

TEST_F(ScrollTest, WheelScrollsWithinTheBoundsOfTheContent) {
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
    Wheel(inside, -3);  // towards the user: further down the list
    EXPECT_NEAR(ContentY(), 3 * scroll->ScrollSensitivity(), 0.01);
    Wheel(inside, -100);
    EXPECT_NEAR(ContentY(), 2000 - 1000, 0.01);  // the last row at the bottom edge, no further
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0);
    Wheel(inside, 100);
    EXPECT_NEAR(ContentY(), 0, 0.01);
    Wheel({20, 20}, -3);  // outside the view: nothing
    EXPECT_NEAR(ContentY(), 0, 0.01);
    scroll->SetVerticalNormalizedPosition(0.5f);
    Frame();
    EXPECT_NEAR(ContentY(), 500, 0.01);
}

TEST_F(ScrollTest, DragScrollsWithoutClickingTheRowItStartedOnAndTapsStillClick) {
    scroll->SetInertia(false);
    // Rows 0..4 are visible; a row is 100 units (50 pixels) tall.
    Drag(inside, inside + Vec2{0, 150});  // up 150 pixels = 300 units
    EXPECT_NEAR(ContentY(), 300, 0.01);
    for (const TestButton& row : rows) EXPECT_EQ(Clicks(row), 0);
    // Row 0's top is at 730 px + 150 px (above the view now); row 8 is at the tap point.
    Click(inside);
    const float offsetFromTop = (730.0f - inside.y) * 2 + 300;  // units from the content's top
    const int index = static_cast<int>(offsetFromTop / 100);
    EXPECT_EQ(Clicks(rows[index]), 1);
    // A row scrolled out of the view is clipped: a tap above the view reaches no row.
    Click({270, 750});
    int total = 0;
    for (const TestButton& row : rows) total += Clicks(row);
    EXPECT_EQ(total, 1);
}

TEST_F(ScrollTest, InertiaCarriesOnAfterReleaseAndSlowsDown) {
    Drag(inside, inside + Vec2{0, 120}, 4);
    const float released = ContentY();
    EXPECT_GT(scroll->Velocity().y, 0);
    Frame(10);
    const float later = ContentY();
    EXPECT_GT(later, released);
    Frame(300);
    EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
    EXPECT_LE(ContentY(), 1000.01f);
}
