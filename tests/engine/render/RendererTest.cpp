/*
 * Drives a Renderer without a window and checks what it draws by reading pixels back from a saved
 * picture. The first test builds its own renderer to follow it through start, second start and
 * shutdown; the others take a ready one from HeadlessFixture, whose frame is 200 × 300. Drawing
 * goes between BeginFrame and EndFrame, or through RenderFrame for a scene with overlays, and only
 * then is Shot taken and opened as a Png. Sample points are chosen well inside or outside an
 * expected shape, so its edges do not decide a result.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/res/Resources.h"
#include "engine/scene/Scene.h"

using namespace engine;
using render_test::HeadlessFixture;
using render_test::Png;

TEST(RendererInit, HeadlessWorksWithTheDummyVideoDriverAndShutsDownCleanly) {
    // SDL reads the driver name when the video subsystem starts, so this must come before
    // SDL_InitSubSystem. The last argument replaces a value that is already in the environment,
    // and the setting stays for the rest of the process.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    Renderer renderer;
    EXPECT_FALSE(renderer.Ready());
    ASSERT_TRUE(renderer.InitHeadless(540, 960));
    EXPECT_TRUE(renderer.Headless());
    EXPECT_EQ(renderer.Width(), 540);
    EXPECT_EQ(renderer.Height(), 960);
    Scene scene;
    renderer.RenderFrame(scene);
    EXPECT_EQ(renderer.FrameCount(), 1);
    // Init again replaces the output.
    ASSERT_TRUE(renderer.InitHeadless(100, 50));
    EXPECT_EQ(renderer.Width(), 100);
    renderer.Shutdown();
    // Balances the SDL_InitSubSystem above, since SDL counts the starts of a subsystem. It follows
    // Shutdown so that the renderer lets go of its output while video is still up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(renderer.Ready());
    renderer.FillRect({0, 0, 10, 10}, Color::White());  // harmless without an output
    EXPECT_EQ(renderer.LoadSprite("Atlas/UI/anything"), nullptr);
}

TEST_F(HeadlessFixture, ScreenshotIsAnOpaquePngOfTheFrameWithOverlaysOverTheWorld) {
    Scene scene;
    renderer.SetClearColor(Color::Rgb(10, 20, 30));
    std::vector<std::string> order;
    const int first = renderer.AddOverlay([&](Renderer& r) {
        order.push_back("first");
        r.FillRect({0, 0, 100, 100}, Color::Rgb(255, 0, 0));
    });
    renderer.AddOverlay([&](Renderer& r) {
        order.push_back("second");
        r.FillRect({50, 50, 100, 100}, Color{0, 0, 1, 0.5f});  // half-transparent blue over red
    });
    renderer.RenderFrame(scene);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

    Png png(Shot());
    ASSERT_TRUE(png.Loaded());
    EXPECT_EQ(png.Width(), 200);
    EXPECT_EQ(png.Height(), 300);
    // This point lies outside both overlays, which reach 100 and 150, so the clear colour is all
    // that can show.
    EXPECT_EQ(png.At(190, 290).r, 10);
    EXPECT_EQ(png.At(190, 290).b, 30);
    EXPECT_EQ(png.At(10, 10).r, 255);
    // Inside the overlap of 50..100. Half of the red stays and half of the blue is added: 255 ×
    // 0.5 = 127.5 in both channels, and the tolerance takes up the rounding.
    const auto mixed = png.At(75, 75);
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 128, 3);

    renderer.RemoveOverlay(first);
    // Emptied so that the next comparison sees only the callbacks of the second frame.
    order.clear();
    renderer.RenderFrame(scene);
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
}

TEST_F(HeadlessFixture, ScreenshotToAnUnwritablePathFailsAndLogs) {
    // Must exist before the failing call, or the message it logs would be missed.
    LogCapture capture;
    EXPECT_FALSE(renderer.SaveScreenshot(dir.File("no/such/folder/shot.png")));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot write screenshot"));
}

TEST_F(HeadlessFixture, ClipRectsNestAndPopBack) {
    renderer.BeginFrame();
    renderer.PushClip({0, 0, 100, 100});
    renderer.PushClip({50, 50, 100, 100});  // intersects to 50..100
    renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 255, 0));
    renderer.PopClip();
    // Lies outside the inner clip but inside the outer one, so it shows only if PopClip has given
    // up the inner rectangle.
    renderer.FillRect({0, 0, 20, 20}, Color::Rgb(255, 0, 0));
    renderer.PopClip();
    // Lies outside both earlier clips and shows only once the last pop has lifted clipping
    // altogether.
    renderer.FillRect({180, 280, 20, 20}, Color::Rgb(0, 0, 255));
    renderer.PushClip({150, 0, 10, 10});
    renderer.PushClip({0, 200, 10, 10});  // disjoint: nothing may be drawn
    // The two clips share no pixel. An empty intersection has to stay a clip that lets nothing
    // through and must not be taken for no clip at all.
    renderer.FillRect({0, 0, 200, 300}, Color::Rgb(255, 255, 255));
    renderer.PopClip();
    renderer.PopClip();
    renderer.EndFrame();
    Png png(Shot());
    EXPECT_EQ(png.At(75, 75).g, 255);
    // This point is in the second rectangle only and the next one in the first only; green in
    // either would mean that a nested clip replaced the other instead of intersecting with it.
    EXPECT_NE(png.At(120, 75).g, 255);
    EXPECT_NE(png.At(25, 75).g, 255);
    EXPECT_EQ(png.At(5, 5).r, 255);
    EXPECT_EQ(png.At(190, 290).b, 255);
    EXPECT_NE(png.At(5, 205).r, 255);
    EXPECT_NE(png.At(155, 5).r, 255);
}

TEST_F(HeadlessFixture, SolidQuadsFillHorizontallyVerticallyAndRadially) {
    const Color white = Color::White();
    renderer.BeginFrame();
    // One QuadDraw serves all four draws, so a field keeps its value until a later step sets it
    // again. Without a sprite the quad is filled with its plain colour.
    QuadDraw quad;
    quad.color = white;
    quad.fill = FillMethod::Horizontal;
    quad.fillAmount = 0.25f;
    quad.dest = {0, 0, 100, 50};
    renderer.DrawQuad(nullptr, quad);  // x 0..25
    quad.fill = FillMethod::Vertical;
    quad.fillOrigin = 1;  // from the top
    quad.dest = {100, 0, 100, 100};
    quad.fillAmount = 0.5f;
    renderer.DrawQuad(nullptr, quad);  // y 0..50
    quad.fill = FillMethod::Radial360;
    quad.fillOrigin = 2;  // from the top, clockwise: a quarter covers the top-right quadrant
    quad.fillAmount = 0.25f;
    // The centre is at (50, 150), so the lit quadrant spans x 50..100 and y 100..150.
    quad.dest = {0, 100, 100, 100};
    renderer.DrawQuad(nullptr, quad);
    quad.fill = FillMethod::None;
    quad.rotation = 45;
    quad.dest = {100, 200, 60, 60};  // diamond: corners of the box stay empty
    renderer.DrawQuad(nullptr, quad);
    renderer.EndFrame();
    Png png(Shot());
    EXPECT_EQ(png.At(20, 25).r, 255);
    EXPECT_NE(png.At(30, 25).r, 255);
    EXPECT_EQ(png.At(150, 40).r, 255);
    EXPECT_NE(png.At(150, 60).r, 255);
    EXPECT_EQ(png.At(80, 120).r, 255);   // top right
    EXPECT_NE(png.At(20, 120).r, 255);   // top left
    EXPECT_NE(png.At(80, 180).r, 255);   // bottom right
    EXPECT_EQ(png.At(130, 230).r, 255);  // centre of the diamond
    // The half diagonal of a 60 pixel square is about 42. This point is 27 away from the centre on
    // both axes, 54 in sum, and so falls outside the diamond.
    EXPECT_NE(png.At(103, 203).r, 255);  // corner of the unrotated box
}

TEST_F(HeadlessFixture, MissingSpriteGivesNothingAndIsRemembered) {
    EXPECT_EQ(renderer.LoadSprite("Atlas/UI/no_such_sprite"), nullptr);
    EXPECT_EQ(renderer.LoadSprite("Atlas/UI/no_such_sprite"), nullptr);
    renderer.BeginFrame();
    renderer.DrawSprite(nullptr, {0, 0, 10, 10}, Color{1, 1, 1, 0});  // invisible, no crash
    renderer.EndFrame();
}

TEST_F(HeadlessFixture, SpriteLoadsOnceAndDrawsModulated) {
    // A 4×4 white PNG with a transparent right half, under a temporary asset root.
    const std::filesystem::path atlas = dir.Path() / "Atlas" / "Test";
    std::filesystem::create_directories(atlas);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 255, 255, 255, 255));
    SDL_Rect right{2, 0, 2, 4};
    // SDL_FillRect writes pixels without blending, so the zero alpha replaces the opaque white in
    // columns 2 and 3.
    SDL_FillRect(image, &right, SDL_MapRGBA(image->format, 0, 0, 0, 0));
    ASSERT_EQ(IMG_SavePNG(image, (atlas / "half.png").c_str()), 0);
    SDL_FreeSurface(image);
    const std::string oldRoot = res::AssetRoot();
    res::SetAssetRoot(dir.Path().string());
    const Sprite* sprite = renderer.LoadSprite("Atlas/Test/half");
    // The asset root is shared by the whole process. It is put back before the ASSERT below, which
    // leaves the test on failure and would otherwise hand the temporary folder to later tests.
    res::SetAssetRoot(oldRoot);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 4);
    EXPECT_EQ(renderer.LoadSprite("Atlas/Test/half"), sprite);  // cached, even with the root gone

    renderer.BeginFrame();
    renderer.FillRect({0, 0, 200, 300}, Color::Rgb(0, 0, 255));
    renderer.DrawSprite(sprite, {0, 0, 40, 40}, Color::Rgb(255, 255, 0));
    renderer.EndFrame();
    Png png(Shot());
    // The 4 pixel image is stretched to 40, so its halves meet at x 20 and both samples sit in the
    // middle of a half. White times the yellow tint leaves no blue on the opaque side.
    const auto opaque = png.At(10, 20), clear = png.At(30, 20);
    EXPECT_EQ(opaque.r, 255);
    EXPECT_EQ(opaque.b, 0);
    EXPECT_EQ(clear.b, 255);  // the transparent half shows the blue behind
}
