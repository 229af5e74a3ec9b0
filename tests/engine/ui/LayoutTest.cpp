// Layout of rectangles on the reference canvas at two output sizes and a landscape one: anchors,
// pivots, nested local origins, stretch, the link between anchored and node positions, and the
// layout groups.

#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UITweens.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

// Each row gives one rectangle's anchors, pivot, anchored position and size delta with the result
// worked out by hand. The first test below builds a node from each row, then compares its screen
// bounds with `expected` multiplied by the scale factor, so one row serves every output size. The
// size is the anchor span plus sizeDelta. The pivot lands at the anchor reference plus
// anchoredPosition, and the bottom-left corner lies pivot times size before it.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    RectF expected;  // reference units, bottom-left origin of the 1080×1920 canvas, y up
};

// "centred, moved": the anchor reference is (540, 960), so the pivot sits at (640, 660), and
// taking off half the size (100, 50) gives (540, 610). "full stretch with margins": the anchors
// span the whole canvas, so the size is 1080 - 100 by 1920 - 200, and centring it leaves margins
// of 50 and 100.
const LayoutCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
    {"centred, moved",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, -300},
     {200, 100},
     {540, 610, 200, 100}},
    {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}, {20, 1770, 300, 120}},
    {"bottom-right, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 60}, {1020, 10, 50, 60}},
    {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 180}, {0, 1740, 1080, 180}},
    {"right column, pivot left", {1, 0}, {1, 1}, {0, 0.5f}, {-200, 0}, {200, 0}, {880, 0, 200, 1920}},
};

}  // namespace

// The rectangles are set up once and laid out again at each size, so the second pass also shows
// that nothing from the first layout sticks.
TEST_F(UIFixture, AnchorsAndPivotsPlaceRectanglesAtBothPortraitSizes) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    std::vector<RectTransform*> rects;
    for (const LayoutCase& c : kCases) {
        auto* rect = UINode(c.name, canvas->NodePtr())->GetComponent<RectTransform>();
        rect->SetAnchors(c.anchorMin, c.anchorMax);
        rect->SetPivot(c.pivot);
        rect->SetAnchoredPosition(c.anchoredPosition);
        rect->SetSizeDelta(c.sizeDelta);
        rects.push_back(rect);
    }
    for (int scale : {1, 2}) {
        // The size has to be set before UpdateLayout, which derives the scale factor from it: 540
        // / 1080 = 0.5, then 1080 / 1080 = 1. The canvas stays 1080×1920 units both times. The top
        // bar, for example, covers (0, 870, 540, 90) pixels at the first size.
        SetScreen(540 * scale, 960 * scale);
        UI().UpdateLayout();
        EXPECT_FLOAT_EQ(UI().ScaleFactor(), 0.5f * static_cast<float>(scale));
        EXPECT_EQ(UI().CanvasSize(), (Vec2{1080, 1920}));
        const float k = 0.5f * static_cast<float>(scale);
        for (size_t i = 0; i < rects.size(); ++i) {
            const RectF got = rects[i]->ScreenBounds();
            const RectF& want = kCases[i].expected;
            // Names the case and the output size in a failure message, since all cases share the
            // same expectations.
            SCOPED_TRACE(std::string(kCases[i].name) + " at " + std::to_string(width) + "x" +
                         std::to_string(height));
            EXPECT_NEAR(got.x, want.x * k, 0.01);
            EXPECT_NEAR(got.y, want.y * k, 0.01);
            EXPECT_NEAR(got.w, want.w * k, 0.01);
            EXPECT_NEAR(got.h, want.h * k, 0.01);
            // The anchored position is kept whatever the output size.
            EXPECT_EQ(rects[i]->AnchoredPosition(), kCases[i].anchoredPosition);
        }
    }
}

// At 1920×1080 the factor comes from the height, 1080 / 1920 = 0.5625, so the canvas keeps 1920
// units of height and widens to about 3413. The bar's 192 units become 192 · 0.5625 = 108 pixels.
TEST_F(UIFixture, WideOutputMatchesHeightAndKeepsTheWholeReferenceHeight) {
    SetScreen(1920, 1080);
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    auto* top = UINode("Top", canvas->NodePtr())->GetComponent<RectTransform>();
    top->SetAnchors({0, 1}, {1, 1});
    top->SetPivot({0.5f, 1});
    top->SetSizeDelta({0, 192});
    UI().UpdateLayout();
    EXPECT_FLOAT_EQ(UI().ScaleFactor(), 1080.0f / 1920.0f);
    EXPECT_NEAR(UI().CanvasSize().y, 1920, 0.01);
    const RectF bar = top->ScreenBounds();
    EXPECT_NEAR(bar.w, 1920, 0.01);  // stretched across the whole (wider) canvas
    EXPECT_NEAR(bar.h, 108, 0.01);
    EXPECT_NEAR(bar.y + bar.h, 1080, 0.01);
}

TEST_F(UIFixture, ChildCoordinatesStartAtTheParentsPivotAndFollowItsScaleAndRotation) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* panel = UINode("Panel", canvas->NodePtr(), {400, 200}, {0, 0});
    auto* panelRect = panel->GetComponent<RectTransform>();
    panelRect->SetPivot({0, 0});  // the panel's local origin is its bottom-left corner
    Node* child = UINode("Child", panel, {10, 10}, {0, 300});
    auto* childRect = child->GetComponent<RectTransform>();
    childRect->SetAnchors({0, 0}, {0, 0});  // anchored at the panel's corner: local = anchored
    // At the reference size one unit is one pixel, so the screen coordinates below can be read as
    // canvas units.
    SetScreen(1080, 1920);
    UI().UpdateLayout();
    // Panel corner at the canvas centre (540, 960); the child's centre 300 units above it.
    EXPECT_NEAR(childRect->LocalToScreen().Apply({0, 0}).x, 540, 0.01);
    EXPECT_NEAR(childRect->LocalToScreen().Apply({0, 0}).y, 1260, 0.01);
    EXPECT_EQ(child->LocalPosition(), (Vec3{0, 300, 0}));

    panelRect->SetScale({2, 2});
    panelRect->SetRotation(90);  // counter-clockwise: local +y points to screen -x
    UI().UpdateLayout();
    // The child's offset (0, 300) is doubled to (0, 600) and then turned to (-600, 0) about the
    // panel's corner at (540, 960). That puts it left of the screen edge, which the transform and
    // the hit test both accept.
    const Vec2 centre = childRect->LocalToScreen().Apply({0, 0});
    EXPECT_NEAR(centre.x, 540 - 600, 0.01);
    EXPECT_NEAR(centre.y, 960, 0.01);
    // The child's 10 units are doubled by the panel's scale, so it reaches 10 pixels each way from
    // its centre: 9 is inside and 11 is outside.
    EXPECT_TRUE(childRect->ContainsScreenPoint({540 - 600 + 9, 960 + 9}));
    EXPECT_FALSE(childRect->ContainsScreenPoint({540 - 600 + 11, 960}));
}

TEST_F(UIFixture, NodeMovesAndAnchoredPositionStayInStep) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* bar = UINode("Bar", canvas->NodePtr(), {100, 100});
    auto* rect = bar->GetComponent<RectTransform>();
    rect->SetAnchors({0, 1}, {0, 1});  // anchor reference at the canvas's top-left corner
    rect->SetAnchoredPosition({50, -50});
    UI().UpdateLayout();
    // A node's local position counts from the canvas's centre, while the anchored position counts
    // from the anchor reference. The top-left corner is (-540, 960) from the centre, so the two
    // differ by that offset.
    EXPECT_EQ(bar->LocalPosition(), (Vec3{-540 + 50, 960 - 50, 0}));

    // A node tween moves the anchored position with it.
    Tweens().LocalMoveY(bar, 960 - 350, 0.5f).SetEase(Ease::Linear);
    // Forty frames outlast the tween's 30 (0.5 s at 60 per second). The target 610 lies 350 below
    // the top edge at 960, hence -350.
    Frame(40);
    EXPECT_NEAR(rect->AnchoredPosition().y, -350, 0.01);
    EXPECT_NEAR(rect->AnchoredPosition().x, 50, 0.01);

    // An anchored tween moves the node.
    TweenAnchorPosX(rect, 250, 0.2f);
    Frame(20);
    EXPECT_NEAR(bar->LocalPosition().x, -540 + 250, 0.01);

    // A wider output keeps the anchored position: the node follows its corner.
    SetScreen(1920, 1080);
    UI().UpdateLayout();
    // The canvas is now about 3413 units wide, so its left edge is near -1707 and the node's local
    // x moves to about -1457, while the anchored x stays 250.
    const float halfWidth = UI().CanvasSize().x * 0.5f;
    EXPECT_NEAR(bar->LocalPosition().x, -halfWidth + 250, 0.01);
    EXPECT_NEAR(rect->AnchoredPosition().x, 250, 0.01);
}

// The padding reads left 10, right 20, top 30, bottom 40, as the expected edges show. The content
// hangs from the canvas's top edge with its pivot at its own top, so fitting the height extends it
// downwards only.
TEST_F(UIFixture, VerticalListStacksChildrenAndFitsItsHeight) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* content = UINode("Content", canvas->NodePtr(), {0, 0});
    auto* contentRect = content->GetComponent<RectTransform>();
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    auto* list = content->AddComponent<VerticalLayout>();
    list->SetPadding({10, 20, 30, 40});
    list->SetSpacing(5);
    list->SetFitContent(true);
    std::vector<RectTransform*> rows;
    // Row heights are 100, 110 and 120, so a wrong order or a fixed step would show. The width of
    // 123 must be replaced by the list's inner width.
    for (int i = 0; i < 3; ++i)
        rows.push_back(UINode("Row", content, {123, 100.0f + 10.0f * static_cast<float>(i)})
                           ->GetComponent<RectTransform>());
    // An inactive child takes neither height nor spacing; counting it would add more than 1000
    // units to the expected 410.
    Node* hidden = UINode("Hidden", content, {50, 1000});
    hidden->SetActive(false);
    SetScreen(1080, 1920);
    UI().UpdateLayout();
    EXPECT_FLOAT_EQ(contentRect->Size().y, 30 + 100 + 5 + 110 + 5 + 120 + 40);
    // Follows the top edge of each row down the screen: 1890, then 1890 - 105 = 1785, then 1785 -
    // 115 = 1670.
    float top = 1920 - 30;
    for (int i = 0; i < 3; ++i) {
        const RectF r = rows[i]->ScreenBounds();
        EXPECT_NEAR(r.x, 10, 0.01);
        EXPECT_NEAR(r.w, 1080 - 30, 0.01);  // stretched to the list's inner width
        EXPECT_NEAR(r.y + r.h, top, 0.01);
        top -= r.h + 5;
    }
}

// Five cells in three columns make two rows, so the fitted height is 830. With the pivot at the
// top, the grid grows down from the canvas's centre and its top edge stays at 960.
TEST_F(UIFixture, GridFillsRowsOfCellsCentredInItsWidth) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* content = UINode("Grid", canvas->NodePtr(), {1000, 0});
    auto* rect = content->GetComponent<RectTransform>();
    rect->SetPivot({0.5f, 1});
    auto* grid = content->AddComponent<GridLayout>();
    grid->SetCellSize({300, 400});
    grid->SetSpacing({20, 30});
    grid->SetFitContent(true);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(UINode("Cell", content)->GetComponent<RectTransform>());
    SetScreen(1080, 1920);
    UI().UpdateLayout();
    // Three columns fit in 1000 (3·300 + 2·20 = 940), centred: 30 units on each side.
    EXPECT_FLOAT_EQ(rect->Size().y, 2 * 400 + 30);
    // The grid is 1000 wide on a 1080 canvas, so it starts at 40, and the centred columns start 30
    // further in.
    const float gridLeft = 40 + 30, gridTop = 960 + 0;  // the grid's top is at its pivot (centre)
    const RectF first = cells[0]->ScreenBounds(), fourth = cells[3]->ScreenBounds(),
                fifth = cells[4]->ScreenBounds();
    EXPECT_NEAR(first.x, gridLeft, 0.01);
    EXPECT_NEAR(first.y + first.h, gridTop, 0.01);
    // The fourth cell opens the second row, one cell and one gap lower (400 + 30). It starts at
    // the same left edge as the first, so the shorter last row is not centred by itself.
    EXPECT_NEAR(fourth.x, gridLeft, 0.01);
    EXPECT_NEAR(fourth.y + fourth.h, gridTop - 430, 0.01);
    // The fifth cell is in the second column, one cell width and one gap to the right: 300 + 20.
    EXPECT_NEAR(fifth.x, gridLeft + 320, 0.01);
}
