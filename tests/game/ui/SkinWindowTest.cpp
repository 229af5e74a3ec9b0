// The skin window from its shipped template, headless: the tiles show each skin's level, copies
// and bonus or its lock; the box button follows the wait; an advertisement takes an hour off; an
// opened box flies its card to the tile; a tile's level-up button buys a level. Rendered to PNG
// (set CELLBLOCK_UI_SHOTS to a folder to keep it).

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "engine/anim/AnimComponents.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/CSExt.h"
#include "game/core/LocalSave.h"
#include "game/core/ToolMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/ui/RewardEvents.h"
#include "game/ui/SkinWindow.h"
#include "game/window/WindowMgr.h"

namespace {

// Opens the skin window on saved skins and a saved box wait, then reads texts, sprites and
// visibility from its nodes by path. Open writes the saved values first, since SkinMgr::Init loads
// them, and only then opens the window. After that, changes made through SkinMgr or by a click
// have to show in the tiles and the box button. Advertisement requests go to a scripted backend
// that notes their names and answers at once with a code chosen by the test. The last test draws
// the window into a picture and compares colours in it.
std::string TextAt(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    engine::Text* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<none>";
}
std::string SpriteAt(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    engine::Image* image = node ? node->GetComponent<engine::Image>() : nullptr;
    return image ? image->SpriteName() : "<none>";
}
// Reads the node's own active flag, not its parents'. A node that is not found counts as hidden.
bool Shown(engine::Node& root, std::string_view path) {
    engine::Node* node = root.Find(path);
    return node != nullptr && node->ActiveSelf();
}

}  // namespace

class SkinWindowTest : public WindowFixture {
  protected:
    // The fixed seed makes random draws repeat from run to run. The backend goes in before a
    // window opens, so every request made in a test reaches it.
    void SetUp() override {
        WindowFixture::SetUp();
        engine::RegisterAnimComponents();
        Mavo::CSExt::SetSeed(99);
        RewardEvents::Backend backend;
        // Answers inside the call itself, so a test can check the outcome straight after a click.
        // An empty adCode is passed on as an answer without a code; the failure callback is not
        // used.
        backend.trigger = [this](std::string_view name, const RewardEvents::AdResult& onResult,
                                 const RewardEvents::Failure&) {
            triggered.emplace_back(name);
            if (onResult) onResult(adCode);
        };
        RewardEvents::SetBackend(std::move(backend));
    }
    // The backend's lambda holds this fixture's address, so it is removed before the fixture goes
    // away. The manager and the renderer are wound up before the base class tears down what lies
    // beneath them.
    void TearDown() override {
        RewardEvents::SetBackend({});
        if (SkinMgr* mgr = SkinMgr::InstanceOrNull()) mgr->Clear();
        engine::GetRenderer().Shutdown();
        WindowFixture::TearDown();
    }

    // Saved levels and copies per skin id, then the manager's start-up and the window opened.
    SkinWindow& Open(const std::map<int, std::pair<int, int>>& skins, float wait) {
        // The pair is level first, then copies. Skins left out of the map get no saved values and
        // so start out locked.
        for (const auto& [id, levelExp] : skins) {
            LocalSave::SetInt("Doll_Level" + std::to_string(id), levelExp.first);
            LocalSave::SetInt("Doll_Cur_Exp" + std::to_string(id), levelExp.second);
        }
        // The wait is saved in seconds and has to be there before Init, like the skins.
        LocalSave::SetFloat("CATCH_TIME", wait);
        SkinMgr::Instance().Init();
        WindowMgr::Instance().OpenWindow<SkinWindow>();
        SkinWindow* window = SkinWindow::Instance();
        EXPECT_NE(window, nullptr);
        Frames(1);
        return *window;
    }
    // Falls back to the window's own node after recording the failure, so the caller still gets a
    // valid reference.
    static engine::Node& Tile(SkinWindow& window, int id) {
        engine::Node* tile = window.GetNode().Find("Root/Content/Item" + std::to_string(id));
        EXPECT_NE(tile, nullptr) << id;
        return tile ? *tile : window.GetNode();
    }

    std::vector<std::string> triggered;
    // Empty unless a test sets it, so by default the request is answered without a code.
    std::optional<int> adCode;
};

TEST_F(SkinWindowTest, TilesShowLevelsCopiesBonusOrLock) {
    // id: {level, copies}
    SkinWindow& window = Open({{0, {1, 1}}, {2, {3, 5}}, {4, {21, 0}}, {6, {2, 7}}}, 7200);
    engine::Node& content = *window.GetNode().Find("Root/Content");
    // The design tile stays hidden; one tile per skin, in id order.
    EXPECT_FALSE(Shown(content, "Item"));
    ASSERT_EQ(window.Items().size(), 8u);
    for (int id = 0; id < 8; ++id) EXPECT_EQ(window.Items()[id]->GetSkin()->Id(), id);

    // Each level adds 5 percent, so level 3 shows 15 and level 21 shows 105. Five copies fill the
    // bar: 1 gives 0.2, while 7 stays at 1.0 although the text says 7/5. The level-up button
    // appears from five copies on. Backgrounds go by level 1, 2, and 3 or more. Locked rows leave
    // the other fields at zero or null.
    const struct {
        int id;
        bool locked;
        const char* level;
        const char* progress;
        const char* bonus;
        const char* background;
        bool levelUp;
        float fill;
    } rows[] = {
        {0, false, "Lv1", "1/5", "+ 5%", "skinBgR1@2x", false, 0.2f},
        {2, false, "Lv3", "5/5", "+ 15%", "skinBgR3@2x", true, 1.0f},
        {4, false, "Lv21", "0/5", "+ 105%", "skinBgR3@2x", false, 0.0f},
        {6, false, "Lv2", "7/5", "+ 10%", "skinBgR2@2x", true, 1.0f},
        {1, true},
        {3, true},
        {5, true},
        {7, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        engine::Node& tile = Tile(window, row.id);
        EXPECT_TRUE(tile.ActiveSelf());
        EXPECT_EQ(Shown(tile, "Lock"), row.locked);
        EXPECT_EQ(Shown(tile, "btnLevelUp"), row.levelUp);
        // A locked row has null strings, so it must stop before the comparisons below.
        if (row.locked) continue;
        EXPECT_EQ(TextAt(tile, "imgLvBg/Text"), row.level);
        EXPECT_EQ(TextAt(tile, "FillBg/Text"), row.progress);
        EXPECT_EQ(TextAt(tile, "imgCoinBG/Text"), row.bonus);
        EXPECT_EQ(SpriteAt(tile, "imgSkinBg"), row.background);
        // Sprite numbers start at 1 and ids at 0: skin 0 uses skin_1@2x.
        EXPECT_EQ(SpriteAt(tile, "imgSkin"), "skin_" + std::to_string(row.id + 1) + "@2x");
        EXPECT_FLOAT_EQ(tile.Find("FillBg/Fill")->GetComponent<engine::Image>()->FillAmount(), row.fill);
    }
    // The picture is at its native size.
    EXPECT_EQ(Tile(window, 0).Find("imgSkin")->GetComponent<engine::RectTransform>()->SizeDelta(),
              (engine::Vec2{220, 260}));

    // Reopening builds the same eight tiles again, not eight more.
    WindowMgr::Instance().CloseWindow<SkinWindow>();
    // Gives the closing time to finish before the window is opened again.
    Frames(40);
    WindowMgr::Instance().OpenWindow<SkinWindow>();
    Frames(1);
    // Eight tiles and the hidden design tile.
    EXPECT_EQ(content.ChildCount(), 9);
}

TEST_F(SkinWindowTest, TheBoxButtonFollowsTheWait) {
    SkinWindow& window = Open({}, 7200);
    engine::Node& root = window.GetNode();
    EXPECT_EQ(TextAt(root, "btnAD/txtTime"), "02:00:00");
    EXPECT_TRUE(Shown(root, "btnAD/txtTime"));
    EXPECT_TRUE(Shown(root, "btnAD/Image"));
    EXPECT_EQ(SpriteAt(root, "btnAD"), "btn_ok@2x");
    // Kept for the whole test, because the caption sits beside the picture during the wait and
    // moves to the middle, enlarged, when the box is ready.
    auto* caption = root.Find("btnAD/Text")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(caption->AnchoredPosition(), (engine::Vec2{34, 21.5f}));
    EXPECT_EQ(caption->Scale(), (engine::Vec2{1, 1}));

    // Two seconds of frames: the text counts down with the manager's tick.
    Frames(120);
    EXPECT_EQ(TextAt(root, "btnAD/txtTime"), "01:59:58");

    // No frame runs between this call and the checks, so the window has to react to the change
    // itself and not on its next update.
    SkinMgr::Instance().SetOpenBoxTime(0);
    EXPECT_FALSE(Shown(root, "btnAD/txtTime"));
    EXPECT_FALSE(Shown(root, "btnAD/Image"));
    EXPECT_EQ(caption->AnchoredPosition(), (engine::Vec2{0, 0}));
    EXPECT_EQ(caption->Scale(), (engine::Vec2{1.4f, 1.4f}));
    EXPECT_TRUE(root.Find("btnAD")->GetComponent<engine::Button>()->Interactable());

    // A closed window no longer follows the wait.
    WindowMgr::Instance().CloseWindow<SkinWindow>();
    // In an open window 100 seconds would bring the countdown back. It stays hidden because
    // closing ended the window's link to the manager.
    SkinMgr::Instance().SetOpenBoxTime(100);
    EXPECT_FALSE(Shown(root, "btnAD/txtTime"));
}

TEST_F(SkinWindowTest, AWatchedAdvertisementTakesAnHourOff) {
    const struct {
        const char* name;
        std::optional<int> code;
        float wait;
    } rows[] = {
        {"watched", 0, 7200 - 3600},
        {"not watched", 1, 7200},
        {"no answer", std::nullopt, 7200},
    };
    // Only code 0 counts as watched and takes 3600 seconds off, leaving 3600. Code 1 and an answer
    // without a code leave the 7200 as they were.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty store for each row, so that nothing saved in the row before is loaded by Init.
        engine::Store().OpenInMemory();
        triggered.clear();
        adCode = row.code;
        SkinWindow& window = Open({}, 7200);
        window.OnBtnGetSkinClick();
        EXPECT_EQ(triggered, std::vector<std::string>{"newRole_minusTime"});
        EXPECT_NEAR(SkinMgr::Instance().OpenBoxTime(), row.wait, 0.1);
        // The expected text is made from the manager's present value with the same formatter, so
        // the time that passed while the window opened does not matter.
        EXPECT_EQ(TextAt(window.GetNode(), "btnAD/txtTime"),
                  ToolMgr::FormatTimeThree(SkinMgr::Instance().OpenBoxTime()));
        // The wait overlay closes with the answer.
        Frames(2);
        EXPECT_FALSE(WindowMgr::Instance().IsOpen("Loading"));
        // The advertisement only shortens the wait; it must not open a box as well.
        EXPECT_EQ(SkinMgr::Instance().OpenTimes(), 0);
        SkinMgr::Instance().Clear();
    }
}

TEST_F(SkinWindowTest, AnOpenedBoxFliesItsCardToTheTile) {
    // With no wait left the button opens a box, and with no skins saved whatever is drawn is new:
    // level 1 with one copy.
    SkinWindow& window = Open({}, 0);
    engine::Node& root = window.GetNode();
    ClickNode(*root.Find("btnAD"));
    ASSERT_EQ(SkinMgr::Instance().OpenTimes(), 1);
    // The drawn skin is asked for, not assumed, so the test does not depend on which one the seed
    // yields.
    const Skin* skin = SkinMgr::Instance().UnlockedSkinList().at(0);
    EXPECT_EQ(triggered, std::vector<std::string>{"newRole_getBox"});
    // Opening a box starts the two hour wait again.
    EXPECT_NEAR(SkinMgr::Instance().OpenBoxTime(), 7200, 0.1);
    // The tile follows SkinInfoChange at once; the card shows the same skin.
    engine::Node& tile = Tile(window, skin->Id());
    EXPECT_FALSE(Shown(tile, "Lock"));
    EXPECT_EQ(TextAt(tile, "imgLvBg/Text"), "Lv1");
    EXPECT_EQ(TextAt(tile, "FillBg/Text"), "1/5");
    EXPECT_EQ(SpriteAt(root, "MoveRoot/imgChar/imgIcon"), "skin_" + std::to_string(skin->Id() + 1) + "@2x");
    EXPECT_TRUE(Shown(root, "Mask"));
    EXPECT_TRUE(Shown(root, "MoveRoot"));
    EXPECT_TRUE(Shown(root, "MoveRoot/Light"));
    EXPECT_EQ(root.Find("MoveRoot/imgChar")->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              (engine::Vec2{-37, 180}));

    // While the mask covers the screen a click on the button goes nowhere.
    SkinMgr::Instance().SetOpenBoxTime(0);
    ClickNode(*root.Find("btnAD"));
    EXPECT_EQ(SkinMgr::Instance().OpenTimes(), 1);

    // After 3.6 seconds the mask and the light are gone but the card is still on screen. After 4.7
    // seconds in all it has landed and its root is hidden.
    Run(3.6);
    EXPECT_FALSE(Shown(root, "Mask"));
    EXPECT_FALSE(Shown(root, "MoveRoot/Light"));
    EXPECT_TRUE(Shown(root, "MoveRoot"));
    Run(1.1);
    EXPECT_FALSE(Shown(root, "MoveRoot"));
    // Card and tile have different parents, so Position is compared here and not the anchored
    // positions, which are relative to the parent.
    const engine::Vec3 card = root.Find("MoveRoot/imgChar")->Position();
    const engine::Vec3 target = tile.Position();
    EXPECT_NEAR(card.x, target.x, 0.5);
    EXPECT_NEAR(card.y, target.y, 0.5);
}

TEST_F(SkinWindowTest, TheLevelUpButtonBuysALevel) {
    // Six copies are one more than a level costs, so the purchase leaves 1: level 2, 1/5, a bonus
    // of 10 percent, and no button, since 1 is below 5.
    SkinWindow& window = Open({{3, {1, 6}}}, 7200);
    engine::Node& tile = Tile(window, 3);
    ASSERT_TRUE(Shown(tile, "btnLevelUp"));
    ClickNode(*tile.Find("btnLevelUp"));
    const Skin& skin = *SkinMgr::Instance().GetRoleInfo(3);
    EXPECT_EQ(skin.Level(), 2);
    EXPECT_EQ(skin.CurExp(), 1);
    EXPECT_EQ(TextAt(tile, "imgLvBg/Text"), "Lv2");
    EXPECT_EQ(TextAt(tile, "FillBg/Text"), "1/5");
    EXPECT_EQ(TextAt(tile, "imgCoinBG/Text"), "+ 10%");
    EXPECT_EQ(SpriteAt(tile, "imgSkinBg"), "skinBgR2@2x");
    EXPECT_FALSE(Shown(tile, "btnLevelUp"));
}

TEST_F(SkinWindowTest, RendersTheCollection) {
    // Starts the renderer again at twice the fixture's size. Input gets the same output size, so
    // that both agree on what a pixel is, and this happens before the window opens.
    engine::GetRenderer().Shutdown();
    ASSERT_TRUE(engine::GetRenderer().InitHeadless(kWidth * 2, kHeight * 2));
    engine::GetInput().SetOutputSize(kWidth * 2, kHeight * 2);
    engine::UI().Install();
    // 5025.4 seconds is 1 hour, 23 minutes and 45.4 seconds, so hours, minutes and seconds are all
    // above zero in the picture.
    SkinWindow& window = Open({{0, {1, 1}}, {1, {2, 3}}, {2, {3, 5}}, {4, {21, 0}}, {5, {1, 4}}}, 5025.4f);
    Run(0.6);  // past the opening animation
    engine::GetRenderer().RenderFrame(engine::CurrentScene());
    const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
    // Declared at test scope so that the folder is still there when the picture is read back
    // below.
    testing_support::TempDir dir;
    const std::string path = (keep ? std::string(keep) : dir.Path().string()) + "/SkinWindow_1080x1920.png";
    ASSERT_TRUE(engine::GetRenderer().SaveScreenshot(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    // Converted to four bytes a pixel, which the Uint32 indexing in the lambda below relies on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(loaded);
    auto pixel = [&](engine::Vec2 p) {
        // Screen positions count y from the bottom and surface rows from the top, so y is flipped:
        // in a picture 1920 high, y 0 reads row 1919.
        const int x = static_cast<int>(p.x), y = shot->h - 1 - static_cast<int>(p.y);
        const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], shot->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    // Brings the rectangles up to date before ScreenBounds is read, so the samples fall where the
    // tiles were drawn.
    engine::UI().UpdateLayout();
    auto centreOf = [](engine::Node& node) {
        const engine::RectF r = node.GetComponent<engine::RectTransform>()->ScreenBounds();
        return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    // A level-3 tile's card is purple, a level-1 tile's green, a locked tile's lock grey-blue.
    const auto purple = pixel(centreOf(*Tile(window, 2).Find("imgSkinBg")) + engine::Vec2{-100, 100});
    // Sampled 100 output pixels to the left of and above the card's centre, at the same spot as on
    // the purple card.
    const auto green = pixel(centreOf(*Tile(window, 0).Find("imgSkinBg")) + engine::Vec2{-100, 100});
    // Only the order of the channels is checked, not exact shades: purple has red and blue above
    // green, and the green card has green above both.
    EXPECT_GT(purple[0], purple[1]);
    EXPECT_GT(purple[2], purple[1]);
    EXPECT_GT(green[1], green[0]);
    EXPECT_GT(green[1], green[2]);
    SDL_FreeSurface(shot);
}
