#pragma once
// The renderer: one output (a window, or headless a software surface that can be written as PNG),
// the frame (clear, world pass, overlay passes, present) and the 2-D drawing API the UI draws with.
//
// 2-D coordinates are pixels of the output, origin at the top left, x right, y down (as SDL);
// rotations are degrees, clockwise on screen. The UI converts its own y-up layout into these.
// Everything drawn goes through the clip rect on top of the clip stack (none: the whole output).
// Textures, fonts and cached texts belong to the renderer and are released by Shutdown; Sprite and
// Font pointers handed out stay valid until then.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextLayout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class BakedImageCache;
class Scene;
class TextCache;
class WorldBatch;
struct WorldView;

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectF&) const = default;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One textured (or, without a sprite, solid) quad.
struct QuadDraw {
    RectF dest;                    // output pixels before rotation
    RectF source;                  // texture pixels; an empty rect means the whole sprite
    Color color = Color::White();  // modulates the texture; alpha is opacity
    float rotation = 0;            // degrees clockwise about the pivot
    Vec2 pivot{0.5f, 0.5f};        // fraction of dest from its top left
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;  // 0..1
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the
    // top. Radial360: the sweep starts at 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360 only
};

// Border widths of a 9-slice sprite, in texture pixels.
struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A resizable window with SDL's accelerated renderer (vsync), or its software renderer when
    // no accelerated one is available or OpenGL is itself drawn by the processor (a virtual
    // display), at the desktop position (x, y), or centred when absent.
    // False (and logged) when no window can be made.
    bool InitWindow(int width = 540, int height = 960, const std::string& title = "Cellblock",
                    std::optional<std::pair<int, int>> position = std::nullopt);
    // The window, or null headless.
    SDL_Window* Window() const { return m_window; }
    // Frames per second the loop must not exceed because presenting does not wait for the display
    // (no vsync, or SDL's software renderer): the display's refresh rate, 60 when unknown; 0 with
    // a renderer that waits for the display, or headless.
    int FrameCapHz() const { return m_frameCapHz; }
    static constexpr int kFallbackRefreshHz = 60;
    // An opaque XRGB8888 surface drawn by SDL's software renderer; needs no video driver.
    bool InitHeadless(int width = 540, int height = 960);
    void Shutdown();
    bool Ready() const { return m_renderer != nullptr; }
    bool Headless() const { return m_surface != nullptr; }
    // Current output size in pixels (follows window resizes).
    int Width() const;
    int Height() const;

    // Clear, world pass of `scene`, overlays in the order added, present.
    void RenderFrame(Scene& scene);
    // The frame in parts, for drawing without a scene (benchmarks, tools).
    void BeginFrame();
    void DrawWorld(Scene& scene);
    void EndFrame();
    // What a drawn frame leaves behind for the rest of the frame loop, without drawing: the main
    // camera's viewport (picking reads it) and LastWorldView. For frames that are not drawn.
    void SyncView(Scene& scene);
    // Writes the current frame as PNG. In a window the last frame is drawn again and read back.
    bool SaveScreenshot(const std::string& pngPath);

    // Passes drawn over the world every frame, in the order added. Returns an id for RemoveOverlay.
    int AddOverlay(std::function<void(Renderer&)> pass);
    void RemoveOverlay(int id);

    // Colour behind the world when the scene has no Camera (else the camera's background colour).
    void SetClearColor(Color color) { m_clearColor = color; }
    // Orthographic half-height used when the scene has no Camera component.
    void SetDefaultOrthographicSize(float size) { m_defaultOrthographicSize = size; }
    float DefaultOrthographicSize() const { return m_defaultOrthographicSize; }
    // The projection of the last world pass (for tests and tools).
    const WorldView& LastWorldView() const;

    // --- 2-D drawing -------------------------------------------------------------------------
    void FillRect(const RectF& rect, Color color);
    // A textured quad; a null sprite draws a solid quad of `color` with the same fill and rotation.
    void DrawQuad(const Sprite* sprite, const QuadDraw& quad);
    void DrawSprite(const Sprite* sprite, const RectF& dest, Color color = Color::White());
    // Corners unscaled (times borderScale), edges stretched one way, centre both ways.
    void DrawNineSlice(const Sprite& sprite, const RectF& dest, const SliceBorder& border,
                       Color color = Color::White(), float borderScale = 1);
    // Triangles in output pixels, one colour, no texture (the world pass and radial fills use it).
    // Headless, translucent ones are blended straight into the surface over the pixels SDL covers.
    void DrawTriangles(const std::vector<Vec2>& points, Color color);
    // Clip rects nest: each push intersects with the current one.
    void PushClip(const RectF& rect);
    void PopClip();
    RectF CurrentClip() const;

    // --- Text --------------------------------------------------------------------------------
    // Text laid out in `box` (wrapped to its width when style.wrap) and aligned in it.
    void DrawText(std::string_view text, const RectF& box, const TextStyle& style);
    // The same text laid out and rasterised at style.size, drawn `scale` times as large in `box`
    // (world texts whose glyphs keep one raster size while their projected size changes).
    void DrawText(std::string_view text, const RectF& box, const TextStyle& style, float scale);
    // Size of the laid-out text; wrapWidth <= 0 means no wrapping.
    Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0);
    // The cached layout of a text (pieces with positions relative to the text's top left).
    const TextLayout& Layout(std::string_view text, const TextStyle& style, float wrapWidth);
    // Regular or bold DejaVu Sans at a pixel size; null when the font file is missing.
    Font* GetFont(int pixelSize, bool bold);
    // Number of text pieces rasterised since Init (each unchanged piece is rasterised once).
    long TextRasterisations() const;

    // --- Sprites -----------------------------------------------------------------------------
    // "Atlas/UI/btn_ok@2x" -> assets/Atlas/UI/btn_ok@2x.png, cached; null when missing or unreadable.
    const Sprite* LoadSprite(std::string_view path);

    SDL_Renderer* Handle() const { return m_renderer; }
    // The output's pixels when the processor draws them (headless, or a window with SDL's software
    // renderer); null with an accelerated renderer.
    SDL_Surface* Surface() const { return m_target; }
    // The world pass's batch (its layer switch, for tests and tools); null before Init.
    WorldBatch* World() const { return m_world.get(); }
    long FrameCount() const { return m_frame; }

  private:
    bool InitCommon();
    // Rotated and radially filled images. Headless they are baked (SoftwareBlit.h) and blended.
    void DrawTexturedTriangles(const Sprite& sprite, const std::vector<Vec2>& points,
                               const std::vector<Vec2>& uvs, Color color);
    void ApplyClip();
    // Into pixels the processor draws: blends a region of `pixels` scaled to `dest` and tinted
    // straight into the surface.
    // False when this path does not apply (then SDL draws).
    bool SoftwareBlit(SDL_Surface* pixels, const RectF& region, const RectF& dest, Color color);
    void ReleaseCaches();

    SDL_Window* m_window = nullptr;
    int m_frameCapHz = 0;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // headless target; null in a window
    SDL_Surface* m_target = nullptr;   // the pixels drawn into: m_surface, or the software window's
    bool m_softwareWindow = false;
    Color m_clearColor = Color::Rgb(126, 176, 96);
    Color m_frameClear = m_clearColor;  // what the current frame was cleared to
    float m_defaultOrthographicSize = 50;
    long m_frame = 0;
    Scene* m_lastScene = nullptr;  // for window screenshots; cleared by Shutdown
    std::vector<RectF> m_clipStack;
    struct Overlay {
        int id;
        std::function<void(Renderer&)> pass;
    };
    std::vector<Overlay> m_overlays;
    int m_nextOverlayId = 1;
    // Scratch of the rotated and radially filled images, kept so a draw allocates nothing.
    std::vector<float> m_fanAngles;
    std::vector<Vec2> m_quadPoints, m_quadUvs;
    std::unique_ptr<FontCache> m_fonts;
    std::unique_ptr<TextCache> m_text;
    std::unique_ptr<SpriteCache> m_sprites;
    std::unique_ptr<BakedImageCache> m_baked;  // headless only
    std::unique_ptr<WorldBatch> m_world;
    std::unique_ptr<WorldView> m_lastView;
    bool m_ttfUp = false;
    bool m_imgUp = false;
};

// The process's renderer.
Renderer& GetRenderer();

}  // namespace engine
