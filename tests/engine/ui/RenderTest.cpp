// The UI drawn headless: a sample screen built from a template (top bar, side buttons, a list of
// record rows, a modal message with a red rich-text word over a mask, a floating tip) at 540×960
// and 1080×1920, checked for what must be visible. Set CELLBLOCK_UI_SHOTS to a folder to keep the
// PNGs for looking at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "UITestSupport.h"
#include "engine/anim/Particles.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using ui_test::UIFixture;

namespace {

struct Pixel {
    int r, g, b;
};

class Shot {
  public:
    explicit Shot(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_XRGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Shot() {
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool Loaded() const { return m_surface != nullptr; }
    // At output pixels with the bottom-left origin.
    Pixel At(Vec2 p) const {
        const int x = static_cast<int>(p.x), y = m_surface->h - 1 - static_cast<int>(p.y);
        const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], m_surface->format, &r, &g, &b);
        return {r, g, b};
    }
    // Pixels in a screen rectangle (bottom-left origin) matching a predicate.
    template <class F>
    int Count(const RectF& r, F f) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                n += f(At({static_cast<float>(x), static_cast<float>(y)})) ? 1 : 0;
        return n;
    }

  private:
    SDL_Surface* m_surface = nullptr;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

class RenderTest : public UIFixture {
  protected:
    void TearDown() override {
        UIFixture::TearDown();
        GetRenderer().Shutdown();
    }
    Node* BuildSample() {
        auto tmpl = ParseTemplate(ReadFile("tests/engine/ui/data/SampleScreen.json"), "SampleScreen");
        EXPECT_NE(tmpl, nullptr);
        return tmpl ? Instantiate(*tmpl) : nullptr;
    }
    std::string Render(const std::string& name) {
        GetRenderer().RenderFrame(scene);
        const char* keep = std::getenv("CELLBLOCK_UI_SHOTS");
        const std::string path = keep ? std::string(keep) + "/" + name : dir.File(name);
        EXPECT_TRUE(GetRenderer().SaveScreenshot(path));
        return path;
    }
    testing_support::TempDir dir;
};

TEST_F(RenderTest, SampleScreenIsLegibleAtBothSizes) {
    Node* root = BuildSample();
    ASSERT_NE(root, nullptr);
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        SetScreen(540 * scale, 960 * scale);
        ASSERT_TRUE(GetRenderer().InitHeadless(540 * scale, 960 * scale));
        UI().Install();  // the overlay belongs to the renderer just made
        Frame();
        const Shot shot(
            Render("sample_" + std::to_string(540 * scale) + "x" + std::to_string(960 * scale) + ".png"));
        ASSERT_TRUE(shot.Loaded());

        // The ok button: green sprite under its white label.
        auto* ok = root->Find("ModalCanvas/Win_Confirm/imgBg/btnOk")->GetComponent<RectTransform>();
        const RectF okBounds = ok->ScreenBounds();
        const Pixel okPixel = shot.At({okBounds.x + okBounds.w * 0.12f, okBounds.y + okBounds.h * 0.5f});
        EXPECT_GT(okPixel.g, okPixel.r + 40);
        EXPECT_GT(shot.Count(okBounds, [](Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; }), 20);
        // The rich-text word is red; the rest of the message is dark on the white panel.
        auto* tip =
            root->Find("ModalCanvas/Win_Confirm/imgBg/imgTipBg/txtTip")->GetComponent<RectTransform>();
        const RectF tipBounds = tip->ScreenBounds();
        const int red = shot.Count(tipBounds, [](Pixel p) { return p.r > 200 && p.g < 90 && p.b < 90; });
        const int dark = shot.Count(tipBounds, [](Pixel p) { return p.r < 90 && p.g < 100 && p.b < 120; });
        EXPECT_GT(red, 30 * scale * scale);
        EXPECT_GT(dark, red);
        // The native-size icon of a row is its sprite's size in reference units.
        auto* icon = root->Find("NormalCanvas/BottomPanel/Content/Item/icon")->GetComponent<RectTransform>();
        EXPECT_EQ(icon->Size(), (Vec2{160, 160}));
        // Drawing the same screen again rasterises no text.
        const long before = GetRenderer().TextRasterisations();
        Frame();
        GetRenderer().RenderFrame(scene);
        EXPECT_EQ(GetRenderer().TextRasterisations(), before);
    }
}

TEST_F(RenderTest, FadingTheModalGroupHidesItAndItsMaskStopsBlocking) {
    Node* root = BuildSample();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(GetRenderer().InitHeadless(540, 960));
    UI().Install();
    Node* window = root->Find("ModalCanvas/Win_Confirm");
    auto* group = window->GetComponent<CanvasGroup>();
    Tweens().Fade(group, 0, 0.25f).OnComplete([window] { window->SetActive(false); });
    auto* ok = root->Find("ModalCanvas/Win_Confirm/imgBg/btnOk")->GetComponent<RectTransform>();
    Frame();
    const RectF okBounds = ok->ScreenBounds();
    Frame(4);
    EXPECT_GT(group->Alpha(), 0);
    EXPECT_LT(group->Alpha(), 1);
    Frame(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    EXPECT_FALSE(window->ActiveSelf());
    const Shot shot(Render("faded.png"));
    // The button and its white label are gone.
    EXPECT_EQ(shot.Count(okBounds, [](Pixel p) { return p.r > 235 && p.g > 235 && p.b > 235; }), 0);
    // With the modal closed, the settings button below is reachable.
    auto* setting = root->Find("NormalCanvas/RightPanel/btnSetting");
    int clicks = 0;
    setting->GetComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
    const RectF b = setting->GetComponent<RectTransform>()->ScreenBounds();
    Click({b.x + b.w / 2, b.y + b.h / 2});
    EXPECT_EQ(clicks, 1);
}

TEST_F(RenderTest, ImageFadeAndDestroyDuringAFadeAreSafe) {
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* node = UINode("Image", canvas->NodePtr());
    auto* image = node->AddComponent<Image>();
    auto* text = node->AddComponent<Text>();
    Tweens().Fade(image, 0.25f, 0.2f);
    Tweens().Fade(text, 0, 0.2f);
    Frame(20);
    EXPECT_FLOAT_EQ(image->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(text->Alpha(), 0);
    Tweens().Fade(image, 1, 1);
    Frame();
    node->Destroy();
    Frame(5);  // the fade stops with its target
    EXPECT_EQ(Tweens().ActiveCount(), 0);
}

TEST_F(RenderTest, TransparentPartsOfASpriteShowWhatIsBelow) {
    ASSERT_TRUE(GetRenderer().InitHeadless(540, 960));
    UI().Install();
    Canvas* canvas = CreateCanvas(scene, CanvasLayer::Normal, "Canvas");
    Node* back = UINode("Back", canvas->NodePtr(), {400, 400});
    back->AddComponent<Image>()->SetColor(Color::Rgb(255, 0, 255));
    Node* coin = UINode("Coin", canvas->NodePtr(), {96, 96});
    coin->AddComponent<Image>()->SetSprite("UI", "coin@2x");
    Frame();
    const Shot shot(Render("alpha.png"));
    const RectF b = coin->GetComponent<RectTransform>()->ScreenBounds();
    const Pixel corner = shot.At({b.x + 1, b.y + 1});
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.b, 255);
    const Pixel centre = shot.At({b.x + b.w / 2, b.y + b.h / 2 + 10});
    EXPECT_GT(centre.r, 150);  // gold
    EXPECT_GT(centre.g, 100);
}

// Effects on UI nodes are drawn by the UI at the node's place on screen, scaled with the canvas;
// a stopped one leaves nothing.
TEST_F(RenderTest, ParticlesOnAUINodeBurstAtItsScreenPosition) {
    Node* canvas = &CreateCanvas(scene, CanvasLayer::Normal, "Canvas")->GetNode();
    auto addEffect = [&](const char* name, Vec2 position) {
        Node* node = UINode(name, canvas, {10, 10}, position);
        auto* particles = node->AddComponent<Particles>();
        particles->SetStartColor(Color::Rgb(255, 0, 255));
        particles->SetLifetime(1);
        particles->SetBurstCount(12);
        const nlohmann::json look = {{"size", 24}, {"speed", 60}};
        Particles::Load(*particles, Fields(&look, name));
        return particles;
    };
    auto magenta = [](Pixel p) { return p.r > 200 && p.g < 80 && p.b > 200; };
    Particles* playing = addEffect("Playing", {200, 300});
    Particles* stopped = addEffect("Stopped", {-200, -300});
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const float s = static_cast<float>(scale);
        SetScreen(540 * scale, 960 * scale);
        ASSERT_TRUE(GetRenderer().InitHeadless(540 * scale, 960 * scale));
        UI().Install();
        playing->Play();
        stopped->Play();
        stopped->Stop(true, true);
        Frame();
        ASSERT_TRUE(playing->HasVisibleBurst());
        const Shot shot(Render("particles_" + std::to_string(scale) + ".png"));
        ASSERT_TRUE(shot.Loaded());
        // Reference (200, 300) from the centre is (370, 630) pixels at half scale.
        const Vec2 at{270 * s + 100 * s, 480 * s + 150 * s};
        const Vec2 mirror{270 * s - 100 * s, 480 * s - 150 * s};
        const float reach = 20 * s;
        const int near = shot.Count({at.x - reach, at.y - reach, reach * 2, reach * 2}, magenta);
        // Twelve squares 12 px across (at half scale) around the pivot cover well over 100 pixels.
        EXPECT_GT(near, 100 * scale * scale);
        EXPECT_EQ(shot.Count({0, 0, 540 * s, 960 * s}, magenta), near) << "drawn elsewhere too";
        EXPECT_EQ(shot.Count({mirror.x - reach, mirror.y - reach, reach * 2, reach * 2}, magenta), 0);

        playing->Stop(true, true);
        const Shot after(Render("particles_stopped_" + std::to_string(scale) + ".png"));
        ASSERT_TRUE(after.Loaded());
        EXPECT_EQ(after.Count({0, 0, 540 * s, 960 * s}, magenta), 0);
        GetRenderer().Shutdown();
    }
}
