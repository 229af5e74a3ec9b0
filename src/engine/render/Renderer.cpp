/*
 * Owns the SDL window or off-screen surface, the renderer and the caches, and draws frames with
 * them. InitWindow or InitHeadless picks the output, then InitCommon builds the caches;
 * RenderFrame runs BeginFrame, the world pass, the overlays and EndFrame. When m_target is set,
 * SDL draws into plain memory, and many draws blend straight into those pixels instead of going
 * through SDL. Such a draw must flush SDL's queued commands first to keep the drawing order. The
 * clip stack and the frame number are shared by the drawing methods.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/render/SoftwareBlit.h"
#include "engine/render/TextCache.h"
#include "engine/render/WorldBatch.h"
#include "engine/render/WorldView.h"

namespace engine {
namespace {

Uint8 ToByte(float v) {
    // Adding a half before the cut rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
    // 255.
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Vec2 RotateAbout(Vec2 p, Vec2 pivot, float cosA, float sinA) {
    // Output y grows downwards, so a positive angle turns clockwise on screen: at 90° a point
    // right of the pivot moves below it.
    const Vec2 d = p - pivot;
    return {pivot.x + d.x * cosA - d.y * sinA, pivot.y + d.x * sinA + d.y * cosA};
}

// Point on the border of the square [-1, 1]² in the direction `radians` (y up).
Vec2 SquareBorder(float radians) {
    // Dividing by the larger component pushes the unit vector out to the square: 45° gives (1, 1)
    // and 30° about (1, 0.58). The divisor cannot reach zero, since sine and cosine are never both
    // small.
    const float c = std::cos(radians), s = std::sin(radians);
    const float m = std::max(std::abs(c), std::abs(s));
    return {c / m, s / m};
}

// Whether OpenGL on this display is drawn by the processor (Mesa's llvmpipe, softpipe or swrast, as
// under a virtual X server). SDL's software renderer, one thread drawing straight into the window's
// pixels with the headless fast paths, then costs a fraction of a software OpenGL spreading every
// frame over all cores.
bool OpenGlDrawnBySoftware() {
    // The renderer name can be read only with a live context, hence a hidden one-pixel window.
    // Video must already be started. If a step fails the name stays empty and the answer is false,
    // so InitWindow goes on to the accelerated renderer.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlRenderer = 0x1F01;
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
            name = reinterpret_cast<const char*>(text);
        // The driver owns the returned string, so it is copied into `name` before the context
        // goes.
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    const bool software = name.find("llvmpipe") != std::string::npos ||
                          name.find("softpipe") != std::string::npos ||
                          name.find("Software Rasterizer") != std::string::npos;
    if (software) log::Info("render", "OpenGL here is " + name + " (drawn by the processor)");
    return software;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Shutdown clears each handle it releases, so running it again after an explicit call has
    // nothing left to free.
    Shutdown();
}

bool Renderer::InitWindow(int width, int height, const std::string& title,
                          std::optional<std::pair<int, int>> position) {
    // Starting again on a live renderer first releases the old window, surface and caches.
    Shutdown();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error("render", std::string("cannot start video: ") + SDL_GetError());
        return false;
    }
    const int x = position ? position->first : SDL_WINDOWPOS_CENTERED;
    const int y = position ? position->second : SDL_WINDOWPOS_CENTERED;
    m_window =
        SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window) {
        log::Error("render", std::string("cannot open window: ") + SDL_GetError());
        // Shutdown stops video only when there is a window, so this path has to balance
        // SDL_InitSubSystem itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Position and size are read back because the window system may not grant what was asked for.
    int atX = 0, atY = 0, w = 0, h = 0;
    SDL_GetWindowPosition(m_window, &atX, &atY);
    SDL_GetWindowSize(m_window, &w, &h);
    log::Info("render", "window " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                            std::to_string(atX) + "," + std::to_string(atY));
    // A render driver named by the player (SDL_RENDER_DRIVER) is taken as it is.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!(driver && *driver) && OpenGlDrawnBySoftware()) {
        // Its pixels go to the window directly (X11 shared memory), not through an OpenGL texture
        // that the same software OpenGL would draw again (SDL's default); a player's setting wins.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (m_renderer) log::Info("render", "drawing with SDL's software renderer");
    }
    // Also reached when the software renderer chosen above could not be created.
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) {
        log::Warning("render", std::string("no accelerated renderer, using software: ") + SDL_GetError());
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer) {
        log::Error("render", std::string("cannot create renderer: ") + SDL_GetError());
        // With m_window set, this closes the window and stops video as well.
        Shutdown();
        return false;
    }
    // Without vsync nothing holds the loop to the display: it would draw as fast as the processor
    // allows. The frame loop then waits out the display's refresh period itself. SDL's software
    // renderer says it has vsync, but its present copies to the window without waiting for the
    // display, so it counts as without.
    SDL_RendererInfo info{};
    // Zero means that presenting already waits for the display, so no cap is needed.
    m_frameCapHz = 0;
    const bool known = SDL_GetRendererInfo(m_renderer, &info) == 0;
    const bool waits =
        known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    if (!waits) {
        SDL_DisplayMode mode{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        // This `known` is about the display mode and hides the outer one, which is about the
        // renderer info and is read again after this block. SDL reports a refresh rate of 0 when
        // it is unspecified, and then the fallback rate is used.
        const bool known =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
        m_frameCapHz = known ? mode.refresh_rate : kFallbackRefreshHz;
        log::Info("render", "no vsync; frames capped at " + std::to_string(m_frameCapHz) + " per second");
    }
    // SDL's software renderer draws into the window's own pixels: the headless fast paths apply.
    m_softwareWindow = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // m_target has to be set before InitCommon, which decides from it how the text cache works and
    // whether m_baked exists.
    if (m_softwareWindow) m_target = SDL_GetWindowSurface(m_window);
    return InitCommon();
}

bool Renderer::InitHeadless(int width, int height) {
    Shutdown();
    // XRGB8888 is the layout the direct drawing paths test for; with another format they would
    // hand over to SDL. Sizes below 1 are raised to 1 so that there is a surface to draw on.
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                               SDL_PIXELFORMAT_XRGB8888);
    if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    m_target = m_surface;
    // If the surface failed, m_renderer is still null from Shutdown, so this one test covers both
    // failures.
    if (!m_renderer) {
        log::Error("render", std::string("cannot create software renderer: ") + SDL_GetError());
        Shutdown();
        return false;
    }
    return InitCommon();
}

bool Renderer::InitCommon() {
    // A failure of SDL_ttf or SDL_image is logged but does not stop start-up. The two flags record
    // what did start, so that Shutdown closes just that.
    if (TTF_Init() == 0) {
        m_ttfUp = true;
    } else {
        log::Error("render", std::string("cannot start SDL_ttf: ") + TTF_GetError());
    }
    // IMG_Init returns the set of formats that are ready, so the PNG bit is tested rather than a
    // zero result.
    m_imgUp = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!m_imgUp) log::Error("render", std::string("cannot start SDL_image: ") + IMG_GetError());
    m_fonts = std::make_unique<FontCache>();
    m_text = std::make_unique<TextCache>(m_renderer, m_target != nullptr);
    // The baked cache is created only for output in plain memory, so a non-null m_baked later
    // serves as the test for the direct paths.
    if (m_target) m_baked = std::make_unique<BakedImageCache>();
    m_sprites = std::make_unique<SpriteCache>(m_renderer);
    m_world = std::make_unique<WorldBatch>();
    // Gives LastWorldView something usable before the first scene is drawn, and gives SyncView an
    // object to assign into. The renderer must exist by now, because Width and Height ask it for
    // the output size.
    m_lastView = std::make_unique<WorldView>(
        WorldView::Make({0, 65, -63}, Quat::Euler({45, 0, 0}), m_defaultOrthographicSize, Width(), Height()));
    m_frame = 0;
    return true;
}

void Renderer::ReleaseCaches() {
    m_text.reset();
    m_baked.reset();
    m_sprites.reset();
    m_fonts.reset();
    m_world.reset();
}

// Registered overlays and the last view are kept, so overlays go on drawing after a new Init.
void Renderer::Shutdown() {
    // The text and sprite caches were built on m_renderer and the fonts are SDL_ttf faces, so they
    // go before SDL_ttf is closed and the renderer destroyed.
    ReleaseCaches();
    m_clipStack.clear();
    m_lastScene = nullptr;
    if (m_ttfUp) TTF_Quit();
    if (m_imgUp) IMG_Quit();
    m_ttfUp = m_imgUp = false;
    // The renderer goes before the surface and the window because it draws into one of them.
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = nullptr;
    // m_target is an alias, either of m_surface or of the surface SDL keeps for the window, so it
    // is cleared and never freed here.
    m_target = nullptr;
    m_softwareWindow = false;
    // Only InitWindow starts video, so a headless run leaves SDL's subsystem count alone.
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    m_window = nullptr;
    m_frameCapHz = 0;
}

int Renderer::Width() const {
    int w = 0, h = 0;
    // This is the output size in pixels, which on a high-DPI display can be larger than the window
    // size. It is 0 without a renderer.
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int Renderer::Height() const {
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

const WorldView& Renderer::LastWorldView() const {
    static const WorldView defaults;
    return m_lastView ? *m_lastView : defaults;
}

void Renderer::RenderFrame(Scene& scene) {
    if (!m_renderer) return;
    const Camera* camera = Camera::Main(scene);
    // The camera's background replaces m_clearColor just for BeginFrame. The configured colour
    // comes back straight after, so a later scene without a camera still clears to it.
    const Color clear = m_clearColor;
    if (camera) m_clearColor = camera->BackgroundColor();
    BeginFrame();
    m_clearColor = clear;
    DrawWorld(scene);
    // Overlays may add or remove overlays; the ones present at the start are drawn.
    const std::vector<Overlay> overlays = m_overlays;
    // Because the loop walks a copy, an overlay removed by an earlier one still runs this frame,
    // and one added now waits for the next.
    for (const Overlay& overlay : overlays) {
        // A throwing overlay is logged and the rest still draw.
        try {
            overlay.pass(*this);
        } catch (const std::exception& e) {
            log::Error("render", std::string("overlay failed: ") + e.what());
        } catch (...) {
            log::Error("render", "overlay failed");
        }
        // An overlay that throws or leaves a clip pushed would otherwise cut off the ones after
        // it.
        m_clipStack.clear();
        ApplyClip();
    }
    EndFrame();
}

void Renderer::BeginFrame() {
    if (!m_renderer) return;
    // A resized window has new pixels (the software renderer takes the same ones).
    if (m_softwareWindow) m_target = SDL_GetWindowSurface(m_window);
    // The caches receive this number with each lookup and again in EndFrame's Trim.
    ++m_frame;
    m_clipStack.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    const SDL_Color c = ToSdl(m_clearColor);
    // Built from the rounded bytes, so the world pass is given the colour that the pixels really
    // have after the clear.
    m_frameClear = Color::Rgb(c.r, c.g, c.b);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_renderer);
}

void Renderer::SyncView(Scene& scene) {
    if (!m_renderer) return;
    if (Camera* camera = Camera::Main(scene)) {
        // The camera learns the current output size before the view is made, so a window resized
        // since the last frame is taken into account.
        camera->SetViewportSize({static_cast<float>(Width()), static_cast<float>(Height())});
    }
    *m_lastView = ViewForScene(scene, Width(), Height(), m_defaultOrthographicSize);
}

void Renderer::DrawWorld(Scene& scene) {
    if (!m_renderer) return;
    SyncView(scene);
    // SaveScreenshot may draw this scene again. The pointer is not owned, so the scene must stay
    // alive until another one is drawn or Shutdown clears it.
    m_lastScene = &scene;
    m_world->DrawScene(*this, scene, *m_lastView, m_frameClear);
}

void Renderer::EndFrame() {
    if (!m_renderer) return;
    if (m_surface) {
        // There is nothing to present off screen; the flush makes SDL carry out its queued
        // commands, so m_surface holds the finished frame.
        SDL_RenderFlush(m_renderer);
    } else {
        SDL_RenderPresent(m_renderer);
    }
    // Trimming comes after the drawing, when the entries this frame needed have been looked up
    // with the current number.
    m_text->Trim(m_frame);
    if (m_baked) m_baked->Trim(m_frame);
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
    if (!m_renderer) {
        log::Error("render", "screenshot without a renderer: " + pngPath);
        return false;
    }
    bool ok = false;
    if (m_surface) {
        // Queued commands must reach the surface before its pixels are written out.
        SDL_RenderFlush(m_renderer);
        ok = IMG_SavePNG(m_surface, pngPath.c_str()) == 0;
    } else {
        // The back buffer is undefined after a present: draw the last frame again and read it back.
        if (m_lastScene) {
            BeginFrame();
            DrawWorld(*m_lastScene);
            for (const Overlay& overlay : std::vector<Overlay>(m_overlays)) overlay.pass(*this);
            m_clipStack.clear();
            ApplyClip();
        }
        const int w = Width(), h = Height();
        if (SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888)) {
            // The pixels are read before the present below, while the back buffer still holds the
            // redrawn frame. If the surface or the read fails, `ok` stays false.
            if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_XRGB8888, shot->pixels,
                                     shot->pitch) == 0)
                ok = IMG_SavePNG(shot, pngPath.c_str()) == 0;
            SDL_FreeSurface(shot);
        }
        if (m_lastScene) SDL_RenderPresent(m_renderer);
    }
    if (!ok) log::Error("render", "cannot write screenshot " + pngPath + ": " + SDL_GetError());
    return ok;
}

int Renderer::AddOverlay(std::function<void(Renderer&)> pass) {
    // Ids count up and are not reused, so an old id cannot remove a newer overlay. Overlays draw
    // in the order they were added, later ones on top.
    const int id = m_nextOverlayId++;
    m_overlays.push_back({id, std::move(pass)});
    return id;
}

void Renderer::RemoveOverlay(int id) {
    // An unknown id removes nothing.
    std::erase_if(m_overlays, [id](const Overlay& o) { return o.id == id; });
}

// --- 2-D drawing ---------------------------------------------------------------------------------

void Renderer::FillRect(const RectF& rect, Color color) {
    if (!m_renderer || rect.w <= 0 || rect.h <= 0 || color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    // Only translucent fills on the XRGB8888 layout take the direct path; opaque ones need no
    // blending and stay with SDL.
    if (c.a < 255 && m_target && m_target->format->format == SDL_PIXELFORMAT_XRGB8888) {
        // Headless translucent fills (the modal masks cover the whole output): blended straight
        // into the surface, over the pixels SDL's own fill covers (corner and size cut to whole
        // pixels, at least one), inside the clip as ApplyClip gives it to SDL.
        const BlitRegion pixels{static_cast<int>(rect.x), static_cast<int>(rect.y),
                                std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
        BlitRegion clip{0, 0, m_target->w, m_target->h};
        if (!m_clipStack.empty()) {
            const RectF& k = m_clipStack.back();
            if (k.w <= 0 || k.h <= 0) return;
            // The clip is rounded outwards to whole pixels: x = 10.4 with width 5.2 covers 10 up
            // to 16, a width of 6.
            const int x0 = static_cast<int>(std::floor(k.x)), y0 = static_cast<int>(std::floor(k.y));
            clip = {x0, y0, static_cast<int>(std::ceil(k.x + k.w)) - x0,
                    static_cast<int>(std::ceil(k.y + k.h)) - y0};
        }
        const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        // SDL queues its draws, so without the flush earlier ones would land on top of this blend
        // later.
        SDL_RenderFlush(m_renderer);
        // SDL requires some surfaces to be locked while their pixels are accessed directly.
        SDL_LockSurface(m_target);
        BlendRect(m_target, pixels, rgba, clip);
        SDL_UnlockSurface(m_target);
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(m_renderer, &r);
}

void Renderer::DrawSprite(const Sprite* sprite, const RectF& dest, Color color) {
    QuadDraw quad;
    quad.dest = dest;
    quad.color = color;
    DrawQuad(sprite, quad);
}

// Draws by one of three routes: a triangle fan for a partial radial fill, a rectangle copy when
// there is no rotation, and two triangles otherwise. Without a sprite or its texture the same
// shape is filled with the plain colour.
void Renderer::DrawQuad(const Sprite* sprite, const QuadDraw& quad) {
    if (!m_renderer || quad.color.a <= 0 || quad.dest.w == 0 || quad.dest.h == 0) return;
    const float amount = quad.fill == FillMethod::None ? 1.0f : std::clamp(quad.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // An empty source rectangle means the whole sprite.
    RectF src = quad.source;
    if (sprite && (src.w <= 0 || src.h <= 0))
        src = {0, 0, static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    SDL_Texture* texture = sprite ? sprite->texture : nullptr;
    if (texture) {
        const SDL_Color c = ToSdl(quad.color);
        // The tint is state on the texture, which other draws share, so it is set again before
        // each use.
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
    }
    // The pivot is a fraction of the quad: 0.5 on a quad at x = 100 and 40 wide gives 120.
    const Vec2 pivot{quad.dest.x + quad.pivot.x * quad.dest.w, quad.dest.y + quad.pivot.y * quad.dest.h};
    const float radians = quad.rotation * kDegToRad;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    // Fraction of the quad (0..1 from its top left) to output pixels and texture coordinates.
    auto toScreen = [&](Vec2 f) {
        return RotateAbout({quad.dest.x + f.x * quad.dest.w, quad.dest.y + f.y * quad.dest.h}, pivot, cosA,
                           sinA);
    };
    // Divides by the sprite's size, so it may be called only when there is a texture, which
    // implies a sprite.
    auto toUv = [&](Vec2 f) {
        return Vec2{(src.x + f.x * src.w) / static_cast<float>(sprite->width),
                    (src.y + f.y * src.h) / static_cast<float>(sprite->height)};
    };

    // A full radial fill has the shape of the whole quad, so it falls through to the simpler
    // routes below.
    if (quad.fill == FillMethod::Radial360 && amount < 1) {
        // A fan from the centre through the border points of the swept angle.
        static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left (y up)
        const float start = kStart[std::clamp(quad.fillOrigin, 0, 3)];
        // Angles grow anticlockwise with y up, so a clockwise fill has a negative sweep. Origin 2
        // (top, 90°) at amount 0.25 clockwise sweeps −90° and ends at 0°, the right side.
        const float sweep = amount * 360.0f * (quad.fillClockwise ? -1.0f : 1.0f);
        std::vector<float>& angles = m_fanAngles;
        angles.assign(1, start);
        // Corners lie at 45° + k·90°; include the ones strictly inside the sweep.
        for (int k = -8; k <= 8; ++k) {
            // Without the corners a fan triangle would cut straight across them. In the example
            // from 90° to 0°, the corner at 45° has t = 0.5 and is added, which gives two
            // triangles over the top right quarter. The range of k reaches from −675° to 765°,
            // beyond any possible start plus a full turn.
            const float corner = 45.0f + 90.0f * static_cast<float>(k);
            const float t = (corner - start) / sweep;
            if (t > 0 && t < 1) angles.push_back(corner);
        }
        angles.push_back(start + sweep);
        // Sorted by progress along the sweep and not by angle, because a clockwise fill runs
        // through falling angles. The start and end are already in place and stay out of the sort.
        std::sort(angles.begin() + 1, angles.end() - 1,
                  [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
        std::vector<Vec2>& points = m_quadPoints;
        std::vector<Vec2>& uvs = m_quadUvs;
        points.clear();
        uvs.clear();
        const Vec2 centre{0.5f, 0.5f};
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            const Vec2 a = SquareBorder(angles[i] * kDegToRad), b = SquareBorder(angles[i + 1] * kDegToRad);
            // Maps the y-up square to fractions with y down: the top point (0, 1) becomes (0.5,
            // 0).
            const Vec2 fa{(a.x + 1) * 0.5f, (1 - a.y) * 0.5f}, fb{(b.x + 1) * 0.5f, (1 - b.y) * 0.5f};
            for (Vec2 f : {centre, fa, fb}) {
                points.push_back(toScreen(f));
                if (texture) uvs.push_back(toUv(f));
            }
        }
        if (texture) {
            DrawTexturedTriangles(*sprite, points, uvs, quad.color);
        } else {
            DrawTriangles(points, quad.color);
        }
        return;
    }

    // Horizontal and vertical fills cut the quad (and its source) down to a sub-rectangle.
    float f0x = 0, f1x = 1, f0y = 0, f1y = 1;
    if (quad.fill == FillMethod::Horizontal) {
        // Origin 1 fills from the right: amount 0.25 keeps the fractions 0.75 to 1. Other values
        // fill from the left.
        if (quad.fillOrigin == 1)
            f0x = 1 - amount;
        else
            f1x = amount;
    } else if (quad.fill == FillMethod::Vertical) {
        // Fractions run downwards, so origin 1 keeps the top part and other values keep the bottom
        // part.
        if (quad.fillOrigin == 1)
            f1y = amount;
        else
            f0y = 1 - amount;
    }
    const RectF sub{quad.dest.x + f0x * quad.dest.w, quad.dest.y + f0y * quad.dest.h,
                    (f1x - f0x) * quad.dest.w, (f1y - f0y) * quad.dest.h};
    // Without rotation the piece is still an upright rectangle, which can be copied without
    // triangles.
    if (quad.rotation == 0) {
        if (!texture) {
            FillRect(sub, quad.color);
            return;
        }
        const RectF region{src.x + f0x * src.w, src.y + f0y * src.h, (f1x - f0x) * src.w,
                           (f1y - f0y) * src.h};
        if (SoftwareBlit(sprite->surface, region, sub, quad.color)) return;
        // SDL takes whole source pixels here, so a very thin fill is held at one: 0.005 of 64
        // pixels is 0.32, which would round to an empty source.
        const SDL_Rect s{static_cast<int>(src.x + f0x * src.w), static_cast<int>(src.y + f0y * src.h),
                         std::max(1, static_cast<int>((f1x - f0x) * src.w + 0.5f)),
                         std::max(1, static_cast<int>((f1y - f0y) * src.h + 0.5f))};
        const SDL_FRect d{sub.x, sub.y, sub.w, sub.h};
        SDL_RenderCopyF(m_renderer, texture, &s, &d);
        return;
    }
    // The cut corners go through toScreen, so a partly filled quad still turns about the pivot of
    // the whole quad and not of the visible part.
    const Vec2 corners[4] = {{f0x, f0y}, {f1x, f0y}, {f1x, f1y}, {f0x, f1y}};
    std::vector<Vec2>& points = m_quadPoints;
    std::vector<Vec2>& uvs = m_quadUvs;
    points.clear();
    uvs.clear();
    // Two triangles that share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) {
        points.push_back(toScreen(corners[i]));
        if (texture) uvs.push_back(toUv(corners[i]));
    }
    if (texture) {
        DrawTexturedTriangles(*sprite, points, uvs, quad.color);
    } else {
        DrawTriangles(points, quad.color);
    }
}

void Renderer::DrawNineSlice(const Sprite& sprite, const RectF& dest, const SliceBorder& border, Color color,
                             float borderScale) {
    if (!m_renderer || !sprite.texture || color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(sprite.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(sprite.texture, c.a);
    const float sw = static_cast<float>(sprite.width), sh = static_cast<float>(sprite.height);
    // Four cut positions on each axis bound three columns and three rows. These stay in sprite
    // pixels; borderScale changes only the drawn borders.
    const float sx[4] = {0, border.left, sw - border.right, sw};
    const float sy[4] = {0, border.top, sh - border.bottom, sh};
    // Borders shrink together when the quad is smaller than both of them.
    float l = border.left * borderScale, r = border.right * borderScale;
    float t = border.top * borderScale, b = border.bottom * borderScale;
    // With both borders 20 wide in a quad of 30, k is 0.75 and each becomes 15, so they meet
    // without overlapping. The sum is also tested against zero to keep the division defined.
    if (l + r > dest.w && l + r > 0) {
        const float k = dest.w / (l + r);
        l *= k;
        r *= k;
    }
    if (t + b > dest.h && t + b > 0) {
        const float k = dest.h / (t + b);
        t *= k;
        b *= k;
    }
    const float dx[4] = {dest.x, dest.x + l, dest.x + dest.w - r, dest.x + dest.w};
    const float dy[4] = {dest.y, dest.y + t, dest.y + dest.h - b, dest.y + dest.h};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect s{static_cast<int>(sx[col]), static_cast<int>(sy[row]),
                             static_cast<int>(sx[col + 1] - sx[col]),
                             static_cast<int>(sy[row + 1] - sy[row])};
            const SDL_FRect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Drops cells with no area, such as those of a zero border or a middle squeezed out by
            // the shrinking above.
            if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            if (SoftwareBlit(sprite.surface,
                             {static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.w),
                              static_cast<float>(s.h)},
                             {d.x, d.y, d.w, d.h}, color))
                continue;
            SDL_RenderCopyF(m_renderer, sprite.texture, &s, &d);
        }
    }
}

namespace {

// The vertices handed to SDL, kept between draws (drawing is on the game thread only).
std::vector<SDL_Vertex>& VertexScratch() {
    // Both triangle draws overwrite this one buffer. That works because SDL_RenderGeometry copies
    // the vertices into its own queue before it returns.
    static std::vector<SDL_Vertex> vertices;
    return vertices;
}

}  // namespace

void Renderer::DrawTriangles(const std::vector<Vec2>& points, Color color) {
    if (!m_renderer || points.size() < 3 || color.a <= 0) return;
    const SDL_Color c = ToSdl(color);
    if (c.a < 255 && m_target && m_target->format->format == SDL_PIXELFORMAT_XRGB8888) {
        // Headless translucent triangles: blended straight into the surface.
        const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        // With no clip pushed this is the whole output, so the blend always has bounds.
        const RectF clip = CurrentClip();
        const int cx0 = static_cast<int>(std::floor(clip.x)), cy0 = static_cast<int>(std::floor(clip.y));
        const BlitRegion clipRegion{cx0, cy0, static_cast<int>(std::ceil(clip.x + clip.w)) - cx0,
                                    static_cast<int>(std::ceil(clip.y + clip.h)) - cy0};
        SDL_RenderFlush(m_renderer);
        SDL_LockSurface(m_target);
        for (size_t i = 0; i + 2 < points.size(); i += 3)
            BlendTriangle(m_target, &points[i], rgba, clipRegion);
        SDL_UnlockSurface(m_target);
        return;
    }
    std::vector<SDL_Vertex>& vertices = VertexScratch();
    // Leftover points that do not make a whole triangle are dropped: 7 points give 6 vertices. The
    // direct path above stops at the same place.
    vertices.resize(points.size() / 3 * 3);
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = {{points[i].x, points[i].y}, c, {0, 0}};
    // Geometry without a texture blends by the renderer's draw mode, so it has to be set here.
    SDL_SetRenderDrawBlendMode(m_renderer, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

// Expects DrawQuad to have checked the renderer, texture and colour, and needs one uv for each
// point, in the same order.
void Renderer::DrawTexturedTriangles(const Sprite& sprite, const std::vector<Vec2>& points,
                                     const std::vector<Vec2>& uvs, Color color) {
    const SDL_Color c = ToSdl(color);
    // Headless: the same triangles baked once by SDL's own raster rules, then blended.
    SDL_Surface* pixels = sprite.surface;
    // The uvs are fractions of the sprite's size, so the kept pixels are used only if their size
    // is the same; otherwise SDL draws from the texture.
    if (m_baked && pixels && pixels->format->format == SDL_PIXELFORMAT_ARGB8888 &&
        m_target->format->format == SDL_PIXELFORMAT_XRGB8888 && pixels->w == sprite.width &&
        pixels->h == sprite.height) {
        const uint8_t tint[4] = {c.r, c.g, c.b, c.a};
        // GetTriangles fills in x and y, which tell BlitBaked where the image goes on the target.
        int x = 0, y = 0;
        const BakedImage& image = m_baked->GetTriangles(pixels, points, uvs, tint, m_frame, x, y);
        const RectF clip = CurrentClip();
        const int cx0 = static_cast<int>(std::floor(clip.x)), cy0 = static_cast<int>(std::floor(clip.y));
        const BlitRegion clipRegion{cx0, cy0, static_cast<int>(std::ceil(clip.x + clip.w)) - cx0,
                                    static_cast<int>(std::ceil(clip.y + clip.h)) - cy0};
        SDL_RenderFlush(m_renderer);
        BlitBaked(m_target, image, x, y, clipRegion);
        return;
    }
    std::vector<SDL_Vertex>& vertices = VertexScratch();
    vertices.resize(points.size() / 3 * 3);
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {{points[i].x, points[i].y}, c, {uvs[i].x, uvs[i].y}};
    SDL_RenderGeometry(m_renderer, sprite.texture, vertices.data(), static_cast<int>(vertices.size()),
                       nullptr, 0);
}

void Renderer::PushClip(const RectF& rect) {
    RectF clip = rect;
    // A new clip is cut to the current one, so a nested clip can shrink the area but not widen it.
    // Pushing x = 80 with width 50 inside 0 to 100 leaves 80 to 100.
    const RectF current = CurrentClip();
    const float x0 = std::max(clip.x, current.x), y0 = std::max(clip.y, current.y);
    const float x1 = std::min(clip.x + clip.w, current.x + current.w);
    const float y1 = std::min(clip.y + clip.h, current.y + current.h);
    // Clips that do not meet give a size of zero and not a negative one. The entry is still
    // pushed, so pushes and pops stay paired.
    clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    m_clipStack.push_back(clip);
    ApplyClip();
}

void Renderer::PopClip() {
    // Popping an empty stack is harmless: ApplyClip then just lifts SDL's clip.
    if (!m_clipStack.empty()) m_clipStack.pop_back();
    ApplyClip();
}

RectF Renderer::CurrentClip() const {
    if (!m_clipStack.empty()) return m_clipStack.back();
    return {0, 0, static_cast<float>(Width()), static_cast<float>(Height())};
}

// Copies the top of the stack to SDL. It must run after each change to the stack, or SDL's draws
// and the direct ones, which read the stack, would be cut differently.
void Renderer::ApplyClip() {
    if (!m_renderer) return;
    if (m_clipStack.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const RectF& c = m_clipStack.back();
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // An empty clip must still clip everything: SDL reads a zero-sized rect as "no clipping" on
    // some back ends, so use a one-pixel rect outside the output instead.
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (c.w <= 0 || c.h <= 0) r = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(m_renderer, &r);
}

// Returns true when the draw is settled, even if nothing was visible, and false when the caller
// must draw through SDL instead.
bool Renderer::SoftwareBlit(SDL_Surface* pixels, const RectF& region, const RectF& dest, Color color) {
    if (!m_baked || !pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        m_target->format->format != SDL_PIXELFORMAT_XRGB8888 || dest.w <= 0 || dest.h <= 0)
        return false;
    // The edges are rounded, not the size, so neighbours that share an edge leave no gap: 0 to
    // 10.4 and 10.4 to 20 become 0 to 10 and 10 to 20.
    const int x0 = static_cast<int>(std::lround(dest.x)), y0 = static_cast<int>(std::lround(dest.y));
    const int x1 = static_cast<int>(std::lround(dest.x + dest.w)),
              y1 = static_cast<int>(std::lround(dest.y + dest.h));
    // Less than a pixel is left after rounding; true keeps the caller from drawing it through SDL
    // after all.
    if (x1 <= x0 || y1 <= y0) return true;
    const RectF clip = CurrentClip();
    const BlitRegion clipRegion{
        static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
        static_cast<int>(std::ceil(clip.x + clip.w)) - static_cast<int>(std::floor(clip.x)),
        static_cast<int>(std::ceil(clip.y + clip.h)) - static_cast<int>(std::floor(clip.y))};
    // Fully clipped draws stop here, before an image is baked for them.
    if (x1 <= clipRegion.x || y1 <= clipRegion.y || x0 >= clipRegion.x + clipRegion.w ||
        y0 >= clipRegion.y + clipRegion.h)
        return true;
    const SDL_Color c = ToSdl(color);
    const uint8_t tint[4] = {c.r, c.g, c.b, c.a};
    const BlitRegion source{static_cast<int>(region.x), static_cast<int>(region.y),
                            std::max(1, static_cast<int>(std::lround(region.w))),
                            std::max(1, static_cast<int>(std::lround(region.h)))};
    // The scaled and tinted image is looked up without the clip, which is applied in BlitBaked, so
    // one image serves under different clips.
    const BakedImage& image = m_baked->Get(pixels, source, x1 - x0, y1 - y0, tint, m_frame);
    // Commands queued before this one must reach the surface first.
    SDL_RenderFlush(m_renderer);
    BlitBaked(m_target, image, x0, y0, clipRegion);
    return true;
}

// --- Text ----------------------------------------------------------------------------------------

Font* Renderer::GetFont(int pixelSize, bool bold) {
    return m_fonts ? m_fonts->Get(pixelSize, bold) : nullptr;
}

long Renderer::TextRasterisations() const {
    return m_text ? m_text->Rasterisations() : 0;
}

const TextLayout& Renderer::Layout(std::string_view text, const TextStyle& style, float wrapWidth) {
    static const TextLayout empty;
    if (!m_text) return empty;
    // The layout belongs to m_text, which EndFrame trims and Shutdown destroys, so callers should
    // use the reference at once and not keep it.
    return m_text->Layout(*m_fonts, text, style, wrapWidth, m_frame);
}

Vec2 Renderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    // Uses the same layout as DrawText, so measured and drawn sizes agree at scale 1.
    const TextLayout& layout = Layout(text, style, wrapWidth);
    return {layout.width, layout.height};
}

void Renderer::DrawText(std::string_view text, const RectF& box, const TextStyle& style) {
    DrawText(text, box, style, 1.0f);
}

void Renderer::DrawText(std::string_view text, const RectF& box, const TextStyle& style, float scale) {
    // Written as a negation so that a NaN scale is refused too.
    if (!m_renderer || text.empty() || style.color.a <= 0 || !(scale > 0)) return;
    // Layout is done unscaled, so the wrap width is divided first: a box 200 wide at scale 2 wraps
    // at 100, which fills the 200 once drawn.
    const TextLayout& source = Layout(text, style, style.wrap ? box.w / scale : 0);
    const float layoutHeight = source.height * scale;
    const int align = static_cast<int>(style.align);
    // The alignment counts row by row through a 3×3 grid: 5 gives column 2 and row 1, right and
    // middle.
    const int column = align % 3, row = align / 3;
    const float top = row == 0   ? box.y
                      : row == 1 ? box.y + (box.h - layoutHeight) * 0.5f
                                 : box.y + box.h - layoutHeight;
    for (const TextPiece& piece : source.pieces) {
        Font* font = m_fonts->Get(style.size, piece.bold || style.bold);
        // A face that cannot be opened skips just its own pieces.
        if (!font) continue;
        const TextCache::Texture& texture = m_text->Piece(*font, piece.text, m_frame);
        if (!texture.texture) continue;
        // Each line is aligned by its own width: a line of 40 centred in a box of 100 starts 30
        // from the left.
        const float lineWidth = source.lineWidths[piece.line] * scale;
        const float left = column == 0   ? box.x
                           : column == 1 ? box.x + (box.w - lineWidth) * 0.5f
                                         : box.x + box.w - lineWidth;
        // A piece with its own colour still takes the style's alpha as a factor, so fading the
        // text fades coloured parts too: 0.5 of 0.5 is 0.25.
        const Color color =
            piece.hasColor ? Color{piece.color.r, piece.color.g, piece.color.b, piece.color.a * style.color.a}
                           : style.color;
        // Whole pixels keep glyphs sharp on accelerated renderers.
        const SDL_FRect d{std::round(left + piece.x * scale),
                          std::round(top + static_cast<float>(piece.line) * source.lineHeight * scale),
                          std::round(static_cast<float>(texture.width) * scale),
                          std::round(static_cast<float>(texture.height) * scale)};
        // A small scale can round a piece down to nothing.
        if (d.w <= 0 || d.h <= 0) continue;
        if (SoftwareBlit(texture.surface,
                         {0, 0, static_cast<float>(texture.width), static_cast<float>(texture.height)},
                         {d.x, d.y, d.w, d.h}, color))
            continue;
        const SDL_Color c = ToSdl(color);
        // Piece is asked for without a colour and the tint is applied here, so one rasterised
        // piece serves text in different colours.
        SDL_SetTextureColorMod(texture.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture.texture, c.a);
        SDL_RenderCopyF(m_renderer, texture.texture, nullptr, &d);
    }
}

// --- Sprites -------------------------------------------------------------------------------------

const Sprite* Renderer::LoadSprite(std::string_view path) {
    return m_sprites ? m_sprites->Load(path) : nullptr;
}

Renderer& GetRenderer() {
    // Created on the first call and kept until the program exits. One of the Init methods has to
    // succeed before it draws; until then the drawing calls return without effect.
    static Renderer renderer;
    return renderer;
}

}  // namespace engine
