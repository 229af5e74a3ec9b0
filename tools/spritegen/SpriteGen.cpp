// Draws every UI sprite the game names, plus the panels and icons its windows are built from, into
// a folder as PNG (assets/Atlas/UI/). One look throughout: rounded shapes with a soft shadow, a
// top-to-bottom gradient and a darker lip, white icon glyphs from the Font Awesome icon font.
// Sprites are sized for the 1080×1920 reference layout (one pixel per reference unit). The output
// depends only on this file and the icon font, so running it twice gives the same files.
//
// Usage: spritegen OUTPUT_DIR
//        spritegen --icons OUTPUT_DIR   (the desktop icon, OUTPUT_DIR/<size>x<size>/cellblock.png)

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// An absolute path read at run time, so the font must be installed there. main copies it into
// g_fonts before anything draws a glyph.
constexpr const char* kIconFont = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Channels run from 0 to 1. A colour handed to a drawing call has straight alpha, while the same
// type inside Image::m_px holds premultiplied values, so the two must not be mixed up.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Takes 0xRRGGBB with alpha apart: 0xffa726 gives r = 255/255 = 1, g = 167/255 = 0.655 and b =
// 38/255 = 0.149.
Rgba Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Alpha is mixed along with the colour. t is not clamped here, so callers must keep it in 0..1 or
// the result leaves the range.
Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Alpha is kept. A channel of 0.5 becomes 0.5 * 0.72 = 0.36 with k = 0.72, and 0.5 + 0.5 * 0.28 =
// 0.64 with k = 1.28; from k = 2 up the result is plain white.
Rgba Shade(Rgba c, float k) {  // k < 1 darker, > 1 lighter (towards white)
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    const float t = std::min(1.0f, k - 1);
    return Mix(c, {1, 1, 1, c.a}, t);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Cubic step from 0 at e0 to 1 at e1, flat at both ends so that a shadow has no visible edge. e0
// and e1 must differ because their difference is a divisor.
float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Signed distances (negative inside), in pixels.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
    const float cx = x + w / 2, cy = y + h / 2;
    // Symmetry folds the point into one quarter, then measures from the centre of that corner's
    // arc. If r is more than half a side, the straight edges stay in place but the ends become
    // pointed; the gloss in Body relies on this for low shapes.
    const float qx = std::abs(px - cx) - (w / 2 - r), qy = std::abs(py - cy) - (h / 2 - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The root measures outside the inner rectangle and the min term measures depth within it. For
    // a 100 by 40 box with r = 10, the centre has q = (-40, -10), so the result is 0 - 10 - 10 =
    // -20, the depth to the nearest long edge.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float CircleDistance(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

// Projects the point onto the segment from a to b and measures to the nearest place on it.
// Clamping t to the ends is what rounds the caps. The two ends must differ, or the squared length
// in the divisor is zero.
float CapsuleDistance(float px, float py, float ax, float ay, float bx, float by, float r) {
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - r;
}

using Distance = std::function<float(float, float)>;
using Paint = std::function<Rgba(float, float)>;

// A canvas of float pixels that starts transparent and is painted back to front: a later call
// covers an earlier one. Keeping premultiplied floats until Save means stacked translucent layers
// are rounded to bytes once, at the end.
class Image {
  public:
    Image(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h), Rgba{0, 0, 0, 0}) {}
    int W() const { return m_w; }
    int H() const { return m_h; }

    // Straight-alpha colour over the pixel with a coverage in 0..1.
    void Blend(int x, int y, Rgba c, float coverage) {
        // Clipping here lets stamped glyphs and direct Blend calls run over the canvas edge
        // without checks of their own.
        if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
        const float a = c.a * coverage;
        if (a <= 0) return;
        Rgba& d = m_px[static_cast<size_t>(y * m_w + x)];  // premultiplied
        // Source-over on premultiplied values. White at alpha 0.5 on an empty pixel stores 0.5 in
        // all four channels; the same again gives 0.5 + 0.5 * 0.5 = 0.75.
        d.r = c.r * a + d.r * (1 - a);
        d.g = c.g * a + d.g * (1 - a);
        d.b = c.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
    }

    // Fills where the distance is negative, anti-aliased over one pixel.
    void Fill(const Distance& distance, const Paint& paint) {
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                // Samples at the pixel's centre, so a shape whose edge lies on a whole coordinate
                // comes out sharp.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Coverage is 1 at half a pixel inside, 0.5 on the edge and 0 at half a pixel
                // outside. This holds for distances in pixels; a function with another scale gets
                // a wider or narrower soft edge.
                const float cover = Clamp01(0.5f - distance(px, py));
                if (cover > 0) Blend(x, y, paint(px, py), cover);
            }
        }
    }
    void Fill(const Distance& distance, Rgba colour) {
        Fill(distance, [colour](float, float) { return colour; });
    }
    // A ring of `width` pixels on the shape's edge, inside it.
    void Stroke(const Distance& distance, float width, Rgba colour) {
        // The shifted value is negative just for distances between -width and 0. With width 4, a
        // distance of -2 gives -2 (middle of the ring), while 0 and -4 both give 0 (its two
        // edges). The outer size of the shape therefore does not grow.
        Fill([&](float x, float y) { return std::abs(distance(x, y) + width / 2) - width / 2; }, colour);
    }
    // A soft shadow of the shape.
    void Shadow(const Distance& distance, float blur, Rgba colour) {
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Coverage falls from 1 at blur pixels inside the edge, through 0.5 on it, to 0 at
                // blur pixels outside. A canvas needs that much room around the shape or the
                // shadow is cut off. blur must be above zero.
                const float cover = 1 - Smooth(-blur, blur, d);
                if (cover > 0) Blend(x, y, colour, cover);
            }
        }
    }
    // An alpha mask (a rendered glyph or text) placed at (x0, y0).
    void Stamp(SDL_Surface* mask, int x0, int y0, Rgba colour) {
        // A rendered mask may have another pixel layout; after the conversion alpha is in the top
        // eight bits of each 32-bit value, which the shift below depends on.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(mask, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < argb->h; ++y) {
            // Rows are found by pitch, in bytes, because a surface row may be padded beyond its
            // width times four.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) {
                // Just the mask's alpha is used, as coverage. The colour the text was rendered in
                // has no effect, so one mask serves for both a shadow and its glyph.
                const float a = static_cast<float>(row[x] >> 24) / 255.0f;
                if (a > 0) Blend(x0 + x, y0 + y, colour, a);
            }
        }
        SDL_FreeSurface(argb);
    }

    // Reports a failed write on stderr and returns false, leaving the caller to count it. The
    // target folder must already exist, since nothing here creates it.
    bool Save(const std::string& path) const {
        // RGBA32 names the byte order R, G, B, A in memory on any endianness, matching o[0] to
        // o[3] below.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m_w, m_h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* out = static_cast<Uint8*>(s->pixels);
        for (int y = 0; y < m_h; ++y) {
            for (int x = 0; x < m_w; ++x) {
                const Rgba& p = m_px[static_cast<size_t>(y * m_w + x)];
                Uint8* o = out + y * s->pitch + x * 4;
                const float a = p.a;
                auto byte = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); };
                // PNG stores straight alpha, so the colour is divided by alpha again. A stored red
                // of 0.375 at alpha 0.75 is written as 0.5, which is byte 128. Fully transparent
                // pixels are written as black to avoid dividing by zero.
                o[0] = byte(a > 0 ? p.r / a : 0);
                o[1] = byte(a > 0 ? p.g / a : 0);
                o[2] = byte(a > 0 ? p.b / a : 0);
                o[3] = byte(a);
            }
        }
        const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
        SDL_FreeSurface(s);
        if (!ok) std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), SDL_GetError());
        return ok;
    }

  private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

// Caches opened fonts by size, because a TTF_Font is opened at one size. A failed open is cached
// as null too, so its error is printed once per size, and callers must test for null before
// drawing.
struct Fonts {
    std::string iconPath;
    std::vector<std::pair<int, TTF_Font*>> icons;
    TTF_Font* Get(std::vector<std::pair<int, TTF_Font*>>& list, const std::string& path, int size) {
        for (auto& [s, f] : list)
            if (s == size) return f;
        TTF_Font* f = TTF_OpenFont(path.c_str(), size);
        if (!f) std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), TTF_GetError());
        list.emplace_back(size, f);
        return f;
    }
    TTF_Font* Icon(int size) { return Get(icons, iconPath, size); }
};

// Shared by all glyph drawing. iconPath has to be set before the first call to Icon, since a size
// that failed to open is not tried again.
Fonts g_fonts;

// Ink bounds of a rendered mask (alpha > 0).
SDL_Rect InkBounds(SDL_Surface* s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // Starts as an inside-out box, so the first inked pixel sets all four limits. x1 still being
    // -1 after the scan means that the mask had no ink.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    SDL_FreeSurface(argb);
    if (x1 < 0) return {0, 0, 0, 0};
    // The limits are inclusive, hence the + 1: ink in columns 3 to 9 is 7 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A mask centred (by its ink) on (cx, cy), with an optional soft drop shadow.
void StampCentred(Image& img, SDL_Surface* mask, float cx, float cy, Rgba colour, bool shadow) {
    // A glyph that could not be rendered arrives as null and is skipped.
    if (!mask) return;
    const SDL_Rect ink = InkBounds(mask);
    // Subtracting ink.x and ink.y cancels the empty margin a font leaves around a glyph. With cx =
    // 80, ink.x = 5 and ink.w = 60 the mask goes to 80 - 30 - 5 = 45, so its ink covers 50 to 110,
    // centred on 80.
    const int x0 = static_cast<int>(std::lround(cx - static_cast<float>(ink.w) / 2)) - ink.x;
    const int y0 = static_cast<int>(std::lround(cy - static_cast<float>(ink.h) / 2)) - ink.y;
    // The same mask in faint black, 4 pixels lower. It has to be stamped before the coloured one,
    // which then covers all but the part that sticks out.
    if (shadow) img.Stamp(mask, x0, y0 + 4, Rgba{0, 0, 0, 0.25f});
    img.Stamp(mask, x0, y0, colour);
}

// Goes from codepoint to pixels: picks the cached font of that size, renders a mask, stamps it by
// its ink and frees it. size is the font size, so the ink can be smaller or larger. The mask is
// white merely because a colour is required; the colour argument is what shows.
void Glyph(Image& img, Uint32 codepoint, int size, float cx, float cy, Rgba colour, bool shadow = true) {
    TTF_Font* font = g_fonts.Icon(size);
    if (!font) return;
    SDL_Surface* mask = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    StampCentred(img, mask, cx, cy, colour, shadow);
    if (mask) SDL_FreeSurface(mask);
}

// Holds the top colour above y0 and the bottom colour below y1, which must differ. The values are
// captured by copy because the returned function outlives this call.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

// The common "candy" body: shadow, darker lip, gradient face, gloss, thin outline.
void Body(Image& img, float x, float y, float w, float h, float r, Rgba base, float lip = 8) {
    // Builds the face outline moved down by dy. Its height is h - lip, so the copy moved down by
    // lip ends exactly at y + h and the whole body keeps to the box asked for.
    auto shape = [=](float dy) {
        return [=](float px, float py) { return RoundRectDistance(px, py, x, y + dy, w, h - lip, r); };
    };
    // The shadow's shape ends 2 pixels below the body and its blur adds 6, so a canvas needs 8
    // free pixels under y + h to show it whole. Button has just that: 4 + 108 + 8 = 120.
    img.Shadow([=](float px, float py) { return RoundRectDistance(px, py, x + 2, y + 6, w - 4, h - 4, r); },
               6, Rgba{0, 0, 0, 0.22f});
    // The lip is a full dark copy that the face then covers except for its lowest strip. Filling
    // them the other way round would hide the face.
    img.Fill(shape(lip), Shade(base, 0.72f));
    img.Fill(shape(0), Vertical(Shade(base, 1.28f), base, y, y + h - lip));
    img.Fill(
        [=](float px, float py) {
            return RoundRectDistance(px, py, x + 8, y + 5, w - 16, (h - lip) * 0.42f, r * 0.8f);
        },
        Rgba{1, 1, 1, 0.16f});
    // Drawn last so that neither the gradient nor the gloss lightens the outline.
    img.Stroke(shape(0), 2.5f, Shade(base, 0.8f));
}

// The round counterpart of Body, with a fixed lip of 4 pixels. The lip reaches cy + r + 4 and the
// shadow cy + r + 9, so callers place the disc a little above the middle of the canvas.
void RoundBody(Image& img, float cx, float cy, float r, Rgba base) {
    img.Shadow([=](float px, float py) { return CircleDistance(px, py, cx, cy + 5, r - 2); }, 6,
               Rgba{0, 0, 0, 0.25f});
    img.Fill([=](float px, float py) { return CircleDistance(px, py, cx, cy + 4, r); }, Shade(base, 0.72f));
    img.Fill([=](float px, float py) { return CircleDistance(px, py, cx, cy, r); },
             Vertical(Shade(base, 1.3f), base, cy - r, cy + r));
    img.Fill([=](float px, float py) { return CircleDistance(px, py, cx, cy - r * 0.35f, r * 0.6f); },
             Rgba{1, 1, 1, 0.12f});
    img.Stroke([=](float px, float py) { return CircleDistance(px, py, cx, cy, r); }, 2.5f,
               Shade(base, 0.8f));
}

// --- palette ---------------------------------------------------------------------------------

const Rgba kGreen = Hex(0x4cc35a);
const Rgba kOrange = Hex(0xffa726);
const Rgba kGrey = Hex(0x9aa3ad);
const Rgba kBlue = Hex(0x3d8bfd);
const Rgba kRed = Hex(0xef5350);
const Rgba kGold = Hex(0xffc83d);
const Rgba kPurple = Hex(0x9c6ade);
const Rgba kNavy = Hex(0x24324a);
const Rgba kWhite = {1, 1, 1, 1};

// --- sprites ---------------------------------------------------------------------------------

struct Output {
    // Folder the names are appended to. For the plain sprites it must exist before the run;
    // AppIcon creates what it needs.
    std::string dir;
    int written = 0, failed = 0;
    // name has no extension and may hold a subfolder. A failure is counted rather than ending the
    // run, so the remaining sprites are still written, and main turns the count into the exit
    // code.
    void Save(const Image& img, const std::string& name) {
        if (img.Save(dir + "/" + name + ".png"))
            ++written;
        else
            ++failed;
    }
};

void Button(Output& out, const char* name, Rgba base) {
    Image img(300, 120);
    Body(img, 6, 4, 288, 108, 40, base);
    out.Save(img, name);
}

void Tile(Output& out, const std::string& name, Rgba base, Uint32 glyph) {
    Image img(160, 160);
    Body(img, 8, 6, 144, 144, 38, base, 9);
    Glyph(img, glyph, 80, 80, 72, kWhite);
    out.Save(img, name);
}

// All measures follow from size: 140 gives c = 70, r = 62 and a glyph size of 65 (65.1 cut to a
// whole number). Raising the centre by 3 leaves the lip and shadow room: 67 + 62 + 9 = 138, within
// 140.
void RoundIcon(Output& out, const std::string& name, int size, Rgba base, Uint32 glyph,
               bool slashed = false) {
    Image img(size, size);
    const float c = static_cast<float>(size) / 2, r = c - 8;
    RoundBody(img, c, c - 3, r, base);
    Glyph(img, glyph, static_cast<int>(r * 1.05f), c, c - 3, kWhite);
    if (slashed) {
        // A diagonal bar from upper left to lower right. Going 0.62 r along both axes puts its
        // ends 0.877 r from the centre, so the red bar stays on the disc: for r = 62 that is 54.4
        // + 6 = 60.4.
        auto slash = [=](float px, float py) {
            return CapsuleDistance(px, py, c - r * 0.62f, c - r * 0.62f - 3, c + r * 0.62f, c + r * 0.62f - 3,
                                   6);
        };
        // A bar 3 pixels wider in the disc's own colour goes first and cuts a gap through the
        // white glyph, so the red bar on top does not touch it.
        img.Fill([&](float px, float py) { return slash(px, py) - 3; }, base);
        img.Fill(slash, kRed);
    }
    out.Save(img, name);
}

// The slice borders noted below cover the shape's inset plus its corner radius: 6 + 42 = 48 for
// the panel, 4 + 32 = 36 for the row, 3 + 26 = 29 within 30 for the input. Raising an inset or
// radius means raising the border with it, or the curved corners get stretched.
void Panels(Output& out) {
    {
        // White window panel; 9-slice border 48.
        Image img(160, 160);
        img.Shadow([](float x, float y) { return RoundRectDistance(x, y, 8, 12, 144, 142, 40); }, 8,
                   Rgba{0, 0, 0, 0.25f});
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 6, 4, 148, 148, 42); },
                 Vertical(Hex(0xffffff), Hex(0xeef2f8), 4, 152));
        img.Stroke([](float x, float y) { return RoundRectDistance(x, y, 6, 4, 148, 148, 42); }, 4,
                   Hex(0xcdd6e4));
        out.Save(img, "panel@2x");
    }
    {
        // Title bar / header; 9-slice border 44.
        Image img(160, 130);
        Body(img, 4, 4, 152, 122, 40, kBlue, 10);
        out.Save(img, "panel_header@2x");
    }
    {
        // Dark translucent pill for floating tips and overlays; 9-slice border 44.
        Image img(120, 120);
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 4, 4, 112, 112, 40); },
                 Rgba{0.1f, 0.13f, 0.2f, 0.86f});
        img.Stroke([](float x, float y) { return RoundRectDistance(x, y, 4, 4, 112, 112, 40); }, 3,
                   Rgba{1, 1, 1, 0.25f});
        out.Save(img, "panel_dark@2x");
    }
    {
        // Row background inside lists; 9-slice border 36.
        Image img(120, 120);
        // The darker copy ends at y = 116 and the face at 110, which leaves a 6-pixel lip along
        // the bottom.
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 4, 6, 112, 110, 32); }, Hex(0xc9d3e3));
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 4, 2, 112, 108, 32); },
                 Vertical(Hex(0xfbfcff), Hex(0xe8eef7), 2, 110));
        out.Save(img, "row_bg@2x");
    }
    {
        // Text input background; 9-slice border 30.
        Image img(120, 100);
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 3, 3, 114, 94, 26); }, kWhite);
        img.Stroke([](float x, float y) { return RoundRectDistance(x, y, 3, 3, 114, 94, 26); }, 4,
                   Hex(0xb7c2d3));
        out.Save(img, "input_bg@2x");
    }
    {
        // Progress track and fill; 9-slice border 20.
        Image track(120, 40), fill(120, 40);
        // Track and fill use the same rectangle on equal canvases, so the fill lies exactly over
        // the track when both are drawn at one size. The radius of 19 is half the height, which
        // makes the ends round.
        track.Fill([](float x, float y) { return RoundRectDistance(x, y, 1, 1, 118, 38, 19); },
                   Hex(0x2b3a55, 0.85f));
        fill.Fill([](float x, float y) { return RoundRectDistance(x, y, 1, 1, 118, 38, 19); },
                  Vertical(Hex(0x8be07a), Hex(0x3fae4a), 1, 39));
        fill.Fill([](float x, float y) { return RoundRectDistance(x, y, 8, 5, 104, 12, 6); },
                  Rgba{1, 1, 1, 0.3f});
        out.Save(track, "bar_bg@2x");
        out.Save(fill, "bar_fill@2x");
    }
    {
        // Toggle box and its check mark.
        Image box(72, 72), check(72, 72);
        box.Fill([](float x, float y) { return RoundRectDistance(x, y, 3, 3, 66, 66, 16); }, kWhite);
        box.Stroke([](float x, float y) { return RoundRectDistance(x, y, 3, 3, 66, 66, 16); }, 4,
                   Hex(0x8c99ad));
        Glyph(check, 0xf00c, 48, 36, 36, kGreen, false);
        out.Save(box, "toggle_bg@2x");
        out.Save(check, "toggle_check@2x");
    }
    {
        // Soft round glow (button light, highlights).
        Image img(200, 200);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // Indices run from 0 to 199, so 99.5 is the exact middle. Distance is scaled so
                // that 1 is reached 100 pixels out.
                const float d =
                    std::hypot(static_cast<float>(x) - 99.5f, static_cast<float>(y) - 99.5f) / 100.0f;
                // Squaring the falloff makes the light drop quickly and fade out softly: half way
                // out the coverage is 0.5 * 0.5 = 0.25, and the corners, beyond distance 1, stay
                // transparent.
                img.Blend(x, y, Rgba{1, 0.97f, 0.8f, 1}, Clamp01(1 - d) * Clamp01(1 - d));
            }
        out.Save(img, "glow@2x");
    }
    {
        // Red notification dot.
        Image img(44, 44);
        // The white disc is 4 pixels larger in radius than the red one, which leaves a white rim
        // around the dot.
        img.Fill([](float x, float y) { return CircleDistance(x, y, 22, 22, 20); }, kWhite);
        img.Fill([](float x, float y) { return CircleDistance(x, y, 22, 22, 16); },
                 Vertical(Hex(0xff7b73), kRed, 6, 38));
        out.Save(img, "red_dot@2x");
    }
    {
        // Gold coin.
        Image img(96, 96);
        RoundBody(img, 48, 45, 40, kGold);
        Glyph(img, 0xf155, 46, 48, 45, Hex(0xb86e00), false);
        out.Save(img, "coin@2x");
    }
    {
        // Loading background: a calm blue gradient with a badge.
        Image img(270, 480);
        // A constant distance of -1 counts as inside everywhere, so the gradient covers the whole
        // canvas with no soft edge.
        img.Fill([](float, float) { return -1.0f; }, Vertical(Hex(0x5aa9ff), Hex(0x1f4e9c), 0, 480));
        for (int i = 0; i < 6; ++i) {
            // Scatters six faint discs without random numbers, to keep the output repeatable. (i *
            // 5) % 6 runs 0, 5, 4, 3, 2, 1, so the heights are 60, 365, 304, 243, 182 and 121
            // while x grows in steps of 47.
            const float cx = 30.0f + 47.0f * static_cast<float>(i),
                        cy = 60.0f + 61.0f * static_cast<float>((i * 5) % 6);
            img.Fill(
                [=](float x, float y) {
                    return CircleDistance(x, y, cx, cy, 18.0f + 4.0f * static_cast<float>(i % 3));
                },
                Rgba{1, 1, 1, 0.07f});
        }
        RoundBody(img, 135, 200, 62, kGold);
        Glyph(img, 0xf132, 64, 135, 200, kWhite);
        out.Save(img, "bg_loading@2x");
    }
    {
        // Close button.
        Image img(110, 110);
        RoundBody(img, 55, 52, 46, kRed);
        Glyph(img, 0xf00d, 50, 55, 52, kWhite);
        out.Save(img, "btn_close@2x");
    }
}

// Colours and one extra for an officer drawn by Skin. extra is a single choice, so features cannot
// be combined; hair also colours the moustache.
struct Figure {
    Rgba uniform, cap, skin, hair;
    int extra;  // 0 none, 1 sunglasses, 2 moustache, 3 gold trim, 4 headset, 5 freckles
};

// Paints one officer back to front in fixed canvas coordinates, with body, head and cap centred on
// x = 110. Parts rely on later ones to cover them, so moving a step changes what is visible.
void Skin(Output& out, int index, const Figure& f) {
    Image img(220, 260);
    const Rgba outline = Rgba{0.12f, 0.14f, 0.2f, 1};
    // Shadow on the ground.
    img.Fill([](float x, float y) { return (std::hypot((x - 110) / 80, (y - 246) / 10) - 1) * 10; },
             Rgba{0, 0, 0, 0.18f});
    // Body with a badge.
    auto body = [](float x, float y) { return RoundRectDistance(x, y, 38, 150, 144, 100, 46); };
    // Taking 4 off a distance grows the shape by 4 pixels. Filling that in the dark colour first
    // and the true shape on top leaves an outline outside it; the head, cap and brim do the same.
    img.Fill([&](float x, float y) { return body(x, y) - 4; }, outline);
    img.Fill(body, Vertical(Shade(f.uniform, 1.2f), Shade(f.uniform, 0.85f), 150, 250));
    img.Fill([](float x, float y) { return RoundRectDistance(x, y, 104, 150, 12, 100, 6); },
             Shade(f.uniform, 0.7f));
    Glyph(img, 0xf005, 34, 140, 190, f.extra == 3 ? kGold : Hex(0xffe082), false);
    // Head.
    auto head = [](float x, float y) { return CircleDistance(x, y, 110, 104, 54); };
    img.Fill([&](float x, float y) { return head(x, y) - 4; }, outline);
    img.Fill(head, Vertical(Shade(f.skin, 1.08f), Shade(f.skin, 0.92f), 50, 158));
    img.Fill([](float x, float y) { return CircleDistance(x, y, 80, 122, 10); }, Rgba{1, 0.45f, 0.45f, 0.3f});
    img.Fill([](float x, float y) { return CircleDistance(x, y, 140, 122, 10); },
             Rgba{1, 0.45f, 0.45f, 0.3f});
    // Sunglasses replace the eyes; the other extras are added to a face with normal eyes or change
    // its badge colours.
    if (f.extra == 1) {
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 72, 96, 32, 20, 8); }, Hex(0x1b1f2a));
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 116, 96, 32, 20, 8); }, Hex(0x1b1f2a));
        img.Fill([](float x, float y) { return RoundRectDistance(x, y, 102, 101, 16, 5, 2); }, Hex(0x1b1f2a));
    } else {
        img.Fill([](float x, float y) { return CircleDistance(x, y, 90, 106, 7); }, outline);
        img.Fill([](float x, float y) { return CircleDistance(x, y, 130, 106, 7); }, outline);
        img.Fill([](float x, float y) { return CircleDistance(x, y, 92, 103, 2.5f); }, kWhite);
        img.Fill([](float x, float y) { return CircleDistance(x, y, 132, 103, 2.5f); }, kWhite);
    }
    if (f.extra == 5) {
        // Three dots on each cheek, at x = 74, 81, 88 and 132, 139, 146. i % 2 lowers the middle
        // one by 4 pixels so they do not form a straight row.
        for (int i = 0; i < 3; ++i) {
            const float dx = static_cast<float>(i) * 7;
            img.Fill([=](float x, float y) { return CircleDistance(x, y, 74 + dx, 120 + (i % 2) * 4.0f, 2); },
                     Shade(f.skin, 0.6f));
            img.Fill(
                [=](float x, float y) { return CircleDistance(x, y, 132 + dx, 120 + (i % 2) * 4.0f, 2); },
                Shade(f.skin, 0.6f));
        }
    }
    // Smile (lower half of a ring).
    img.Fill(
        [](float x, float y) {
            const float ring = std::abs(std::hypot(x - 110, y - 118) - 16) - 3;
            // Taking the larger of two distances keeps what is inside both shapes, so the ring is
            // cut off above y = 120 and its lower arc remains as the mouth.
            return y < 120 ? std::max(ring, 120 - y) : ring;
        },
        outline);
    if (f.extra == 2)
        img.Fill([](float x, float y) { return CapsuleDistance(x, y, 94, 128, 126, 128, 6); }, f.hair);
    // Hair under the cap and the cap with its brim and badge.
    img.Fill([](float x, float y) { return RoundRectDistance(x, y, 58, 60, 104, 26, 12); }, f.hair);
    // The hair reaches down to y = 86, while the brim and its outline end at 83, so a strip of
    // about 3 pixels shows beneath the cap. Lowering the brim would hide it.
    auto cap = [](float x, float y) { return RoundRectDistance(x, y, 56, 22, 108, 52, 24); };
    img.Fill([&](float x, float y) { return cap(x, y) - 4; }, outline);
    img.Fill(cap, Vertical(Shade(f.cap, 1.25f), f.cap, 22, 74));
    auto brim = [](float x, float y) { return RoundRectDistance(x, y, 46, 64, 128, 16, 8); };
    img.Fill([&](float x, float y) { return brim(x, y) - 3; }, outline);
    img.Fill(brim, Shade(f.cap, 0.7f));
    Glyph(img, 0xf132, 26, 110, 44, f.extra == 3 ? kGold : Hex(0xffe082), false);
    if (f.extra == 4) {
        // The earpiece sits on the left edge of the head, at 110 - 54 = 56, and the microphone arm
        // runs from it towards the mouth. Both come last so that they lie over the face.
        img.Fill([](float x, float y) { return CircleDistance(x, y, 56, 112, 11); }, Hex(0x333a48));
        img.Fill([](float x, float y) { return CapsuleDistance(x, y, 56, 118, 84, 134, 3); }, Hex(0x333a48));
    }
    out.Save(img, "skin_" + std::to_string(index) + "@2x");
}

void SkinBackground(Output& out, int rank, Rgba base) {
    Image img(240, 300);
    Body(img, 6, 4, 228, 290, 30, base, 10);
    img.Fill([](float x, float y) { return CircleDistance(x, y, 120, 130, 84); }, Rgba{1, 1, 1, 0.16f});
    img.Stroke([](float x, float y) { return RoundRectDistance(x, y, 14, 12, 212, 264, 24); }, 3,
               Rgba{1, 1, 1, 0.45f});
    // Centres the row of stars on x = 120 at 30-pixel steps: rank 3 gives 90, 120 and 150, rank 2
    // gives 105 and 135, and rank 0 draws none.
    for (int i = 0; i < rank; ++i)
        Glyph(img, 0xf005, 26, 120 + (static_cast<float>(i) - static_cast<float>(rank - 1) / 2) * 30, 258,
              kGold, true);
    out.Save(img, "skinBgR" + std::to_string(rank) + "@2x");
}

void City(Output& out, const char* name, const std::vector<Rgba>& stripes, bool vertical, Uint32 landmark,
          bool canton) {
    Image img(360, 240);
    auto card = [](float x, float y) { return RoundRectDistance(x, y, 6, 4, 348, 228, 34); };
    img.Shadow([](float x, float y) { return RoundRectDistance(x, y, 8, 10, 344, 226, 34); }, 7,
               Rgba{0, 0, 0, 0.25f});
    const size_t n = stripes.size();
    img.Fill(card, [&](float x, float y) {
        // Position across the card from 0 to 1, measured from the card's own edge: left to right
        // for upright stripes, otherwise top to bottom.
        const float t = vertical ? (x - 6) / 348 : (y - 4) / 228;
        // Picks the stripe by its share of the card. With 7 stripes, y = 100.5 gives t = 0.423 and
        // 0.423 * 7 = 2.96, so index 2. The limits keep samples at or past the edge in range.
        // stripes must not be empty, as n - 1 would wrap around.
        const size_t i = std::min(n - 1, static_cast<size_t>(std::max(0.0f, t) * static_cast<float>(n)));
        return stripes[i];
    });
    if (canton)
        img.Fill(
            [&](float x, float y) {
                // The larger distance keeps the overlap of card and rectangle, so the canton
                // follows the card's rounded corner. The rectangle starts at -40 to keep its own
                // upper left corner out of sight, and ends at x = 156, y = 118.
                return std::max(card(x, y), RoundRectDistance(x, y, -40, -40, 196, 158, 2));
            },
            Hex(0x3c3b6e));
    // Soft shade at the bottom so the landmark stands out.
    img.Fill(card, [](float, float y) { return Rgba{0.05f, 0.08f, 0.15f, 0.45f * Clamp01((y - 90) / 150)}; });
    // Comes after the shade, which would otherwise darken the white landmark as well.
    Glyph(img, landmark, 110, 180, 132, kWhite);
    img.Stroke(card, 5, Rgba{1, 1, 1, 0.85f});
    out.Save(img, std::string(name) + "@2x");
}

// The desktop icon: a police shield on a navy tile, drawn at each size rather than scaled so
// small sizes stay crisp.
void AppIcon(Output& out, int size) {
    Image img(size, size);
    // The layout is given for 256 pixels and scaled: at 32, s = 0.125 and the glyph size is 150 *
    // 0.125 = 18.75, cut to 18. The shadow offsets, gloss inset and outline inside Body are fixed
    // pixel counts and do not shrink with it.
    const float s = static_cast<float>(size) / 256;
    Body(img, 10 * s, 8 * s, 236 * s, 236 * s, 52 * s, kNavy, 10 * s);
    Glyph(img, 0xf132, static_cast<int>(150 * s), 128 * s, 124 * s, kGold);
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    // Image::Save does not create folders, so the size folder is made first, along with any
    // missing parents.
    std::filesystem::create_directories(out.dir + "/" + folder);
    out.Save(img, folder + "/cellblock");
}

}  // namespace

// Writes either the desktop icons or the UI sprites, not both. Exit code 2 means wrong arguments,
// 1 a failed start or at least one failed write, and 0 that all files were written.
int main(int argc, char** argv) {
    // argc is tested first, so argv[1] is read only when it exists. With --icons the folder moves
    // to argv[2], which needs a third argument.
    if (argc < 2 || (std::string(argv[1]) == "--icons" && argc < 3)) {
        std::fprintf(stderr, "usage: spritegen OUTPUT_DIR | spritegen --icons OUTPUT_DIR\n");
        return 2;
    }
    const bool icons = std::string(argv[1]) == "--icons";
    g_fonts.iconPath = kIconFont;
    // SDL_Init(0) starts no video subsystem, so no display is needed. IMG_Init returns the set of
    // formats it has ready rather than an error code, hence the test of the PNG bit.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    TTF_SetFontHinting(g_fonts.Icon(40), TTF_HINTING_LIGHT);
    Output out{icons ? argv[2] : argv[1]};
    if (icons) {
        for (int size : {32, 48, 64, 128, 256, 512}) AppIcon(out, size);
        std::printf("spritegen: %d icons written to %s, %d failed\n", out.written, out.dir.c_str(),
                    out.failed);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
        return out.failed == 0 ? 0 : 1;
    }

    // Buttons.
    Button(out, "btn_ok@2x", kGreen);
    Button(out, "btnLevelUp@2x", kOrange);
    Button(out, "btnDisable@2x", kGrey);
    Button(out, "btn_disable2@2x", Hex(0xb0b6be));
    Button(out, "btn_blue@2x", kBlue);
    Button(out, "btn_red@2x", kRed);

    // Record and upgrade-item icons ("icon" + the record's label or type name, the item's name).
    Tile(out, "iconArrest", kBlue, 0xf0e3);
    // This picture is written under two names, as is the wrench-coloured pair below; change both
    // calls together to keep them alike.
    Tile(out, "iconIncome", kGold, 0xf0d6);
    Tile(out, "iconEffect", kGold, 0xf0d6);
    Tile(out, "iconPrison", kPurple, 0xf0ad);
    Tile(out, "iconWork", kPurple, 0xf0ad);
    Tile(out, "iconPoliceStation", Hex(0x26a69a), 0xf19c);
    Tile(out, "iconLight", kOrange, 0xf0eb);
    Tile(out, "iconPolice", kBlue, 0xf132);
    Tile(out, "iconPoliceCar", kRed, 0xf1b9);

    // City pictures (the city's name + "@2x").
    City(out, "USA", {Hex(0xd83a3a), kWhite, Hex(0xd83a3a), kWhite, Hex(0xd83a3a), kWhite, Hex(0xd83a3a)},
         false, 0xf1ad, true);
    City(out, "Austria", {Hex(0xd52b1e), kWhite, Hex(0xd52b1e)}, false, 0xf1bb, false);
    City(out, "Italy", {Hex(0x179a4b), kWhite, Hex(0xce2b37)}, true, 0xf19c, false);
    City(out, "France", {Hex(0x1f4fb4), kWhite, Hex(0xe3323d)}, true, 0xf0f5, false);

    // Officer skins and their tile backgrounds by level.
    const Figure figures[8] = {
        {kBlue, Hex(0x1d3c78), Hex(0xf5c9a0), Hex(0x5a3a22), 0},
        {Hex(0x2e7d32), Hex(0x1b4d1e), Hex(0xe0ac82), Hex(0x2a1b10), 2},
        {Hex(0x455a64), Hex(0x263238), Hex(0xf8d5b8), Hex(0xd8a040), 5},
        {Hex(0x6a1b9a), Hex(0x38104f), Hex(0xc68a5e), Hex(0x1a1a1a), 1},
        {Hex(0xd84315), Hex(0x7a230a), Hex(0xf2c4a0), Hex(0x8d4a24), 4},
        {Hex(0x00838f), Hex(0x004d54), Hex(0x9c6644), Hex(0x111111), 2},
        {Hex(0x283593), Hex(0x131a4a), Hex(0xf5d0b0), Hex(0xb03a2e), 1},
        {Hex(0x212121), Hex(0x111111), Hex(0xedc29a), Hex(0x3b2a1a), 3},
    };
    // File names count from 1, so the array's entries 0 to 7 become skin_1 to skin_8.
    for (int i = 0; i < 8; ++i) Skin(out, i + 1, figures[i]);
    SkinBackground(out, 0, kGrey);
    SkinBackground(out, 1, kGreen);
    SkinBackground(out, 2, kBlue);
    SkinBackground(out, 3, kPurple);

    // Sound and vibration switches.
    RoundIcon(out, "btnMusic_on@2x", 140, kGreen, 0xf028);
    RoundIcon(out, "btnMusic_off@2x", 140, kGrey, 0xf026, true);
    RoundIcon(out, "btnVirate_on@2x", 140, kGreen, 0xf10b);
    RoundIcon(out, "btnVirate_off@2x", 140, kGrey, 0xf10b, true);

    // Main-screen and window icons.
    RoundIcon(out, "icon_settings@2x", 140, kNavy, 0xf013);
    RoundIcon(out, "icon_place@2x", 140, Hex(0x26a69a), 0xf0ac);
    RoundIcon(out, "icon_upgrade@2x", 140, kOrange, 0xf062);
    RoundIcon(out, "icon_skin@2x", 140, kPurple, 0xf007);
    RoundIcon(out, "icon_gm@2x", 140, Hex(0x607d8b), 0xf188);
    RoundIcon(out, "icon_levelup@2x", 120, kGold, 0xf102);
    RoundIcon(out, "icon_gold@2x", 150, kGold, 0xf155);
    RoundIcon(out, "icon_speed@2x", 150, kBlue, 0xf04e);
    RoundIcon(out, "icon_exp@2x", 150, kPurple, 0xf005);
    RoundIcon(out, "icon_pp@2x", 150, Hex(0x26a69a), 0xf09d);
    RoundIcon(out, "icon_gift@2x", 150, kRed, 0xf06b);
    RoundIcon(out, "icon_ad@2x", 80, kOrange, 0xf03d);
    RoundIcon(out, "icon_lock@2x", 120, Hex(0x4f5b6b), 0xf023);
    RoundIcon(out, "icon_history@2x", 100, kBlue, 0xf1da);
    RoundIcon(out, "icon_question@2x", 64, kRed, 0xf128);
    RoundIcon(out, "icon_chest@2x", 200, kOrange, 0xf187);
    RoundIcon(out, "icon_spinner@2x", 140, kBlue, 0xf110);
    {
        // The tutorial hand: white with a dark rim, so it reads on the white panels as on the city.
        Image img(120, 120);
        constexpr float kRim = 4;
        // Stamps the dark hand at twelve points, 30 degrees apart, on a circle of radius 4.
        // Together they form a rim of about 4 pixels around the white hand, which must be stamped
        // last.
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 6;
            Glyph(img, 0xf25a, 96, 60 + kRim * std::cos(a), 60 + kRim * std::sin(a), Hex(0x1d2a3a, 0.9f), false);
        }
        Glyph(img, 0xf25a, 96, 60, 60, kWhite);
        out.Save(img, "icon_finger@2x");
    }
    {
        // "Go there", on the switch button of an unlocked city.
        Image img(100, 100);
        Glyph(img, 0xf061, 70, 50, 50, kWhite);
        out.Save(img, "icon_go@2x");
    }
    {
        // The swipe-up arrow beside the slide hand: a shaft fading towards its foot under a broad
        // head, white with a dark rim.
        Image img(100, 280);
        const auto head = [](float x, float y) {
            // A triangle with its tip at (50, 8) and its base at y = 86 from x = 8 to 92.
            const float edge = std::hypot(78.0f, 42.0f);
            // Signed distance to the line through the tip and the left base corner; dividing by
            // the edge's length, 88.6, turns it into pixels. At (50, 50) it is 42 * -42 / 88.6 =
            // -19.9, so inside. The right side mirrors it.
            const float left = ((x - 50) * -78 + (y - 8) * -42) / edge;
            const float right = ((x - 50) * 78 + (y - 8) * -42) / edge;
            // A point is in the triangle when it is inside all three sides, so the largest
            // distance decides.
            return std::max({left, right, y - 86});
        };
        const auto shaft = [](float x, float y) { return CapsuleDistance(x, y, 50, 80, 50, 262, 13); };
        // The smaller distance joins head and shaft into one shape. Filling them separately would
        // blend the translucent colour twice where they overlap, between y = 80 and 86.
        const auto arrow = [&](float x, float y) { return std::min(head(x, y), shaft(x, y)); };
        const auto fade = [](Rgba c) {
            // Full alpha down to y = 90, then falling to a fifth at 90 + 185 = 275, which is where
            // the shaft's round end stops (262 + 13).
            return [c](float, float y) { return Rgba{c.r, c.g, c.b, c.a * (1 - 0.8f * Clamp01((y - 90) / 185))}; };
        };
        // The rim is the whole arrow grown by 5 pixels, which takes its foot to 280, the canvas
        // height. It uses the same fade as the white arrow, so both vanish together.
        img.Fill([&](float x, float y) { return arrow(x, y) - 5; }, fade(Hex(0x1d2a3a, 0.85f)));
        img.Fill(arrow, fade(kWhite));
        out.Save(img, "icon_swipe_up@2x");
    }
    Panels(out);

    std::printf("spritegen: %d sprites written to %s, %d failed\n", out.written, out.dir.c_str(), out.failed);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return out.failed == 0 ? 0 : 1;
}
