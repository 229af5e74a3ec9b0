/*
 * Prepares scaled, tinted or triangle-shaped pieces of ARGB surfaces as premultiplied pixels and
 * blends them, or flat colours, straight into a target surface on the CPU. The cache's two lookups
 * build a byte key in the shared `m_key`, search one map, bake on a miss and stamp the entry with
 * the frame number that `Trim` later ages by. Baking ends with `FindRowSpans`, whose spans
 * `BlitBaked` needs to skip transparent margins. Flat triangles and rectangles bypass the cache,
 * but textured and flat triangles share one coverage walk, so both fill the same pixels for the
 * same corners.
 */
#include "engine/render/SoftwareBlit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// An ARGB texel tinted and premultiplied.
uint32_t Tinted(uint32_t p, const uint8_t tint[4]) {
    // Adding 127 before the division rounds to nearest: 100 * 130 gives 51 here, where truncation
    // gives 50. The later multiplication by `a` truncates, so no colour channel exceeds `a`, which
    // `BlitBaked` relies on to keep its sums within a byte.
    const uint32_t a = ((p >> 24) * tint[3] + 127) / 255;
    const uint32_t r = (((p >> 16) & 0xff) * tint[0] + 127) / 255 * a / 255;
    const uint32_t g = (((p >> 8) & 0xff) * tint[1] + 127) / 255 * a / 255;
    const uint32_t b = ((p & 0xff) * tint[2] + 127) / 255 * a / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Narrows each row from both ends. In a fully transparent row `begin` runs up to the width and
// meets `end`, so the span is empty and the row is skipped. Transparent pixels between the two
// ends stay in the span and blend as no change.
void FindRowSpans(BakedImage& image) {
    image.rowBegin.assign(image.height, 0);
    image.rowEnd.assign(image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width;
        int begin = 0, end = image.width;
        while (begin < end && (row[begin] >> 24) == 0) ++begin;
        while (end > begin && (row[end - 1] >> 24) == 0) --end;
        image.rowBegin[y] = begin;
        image.rowEnd[y] = end;
    }
}

// A texel modulated by `tint` and premultiplied with the integer steps of SDL's triangle blitter.
uint32_t TriangleTexel(uint32_t p, const uint8_t tint[4]) {
    // Truncates where `Tinted` rounds: 100 * 130 / 255 is 50 here. The two must stay separate, or
    // baked triangles would no longer match SDL's steps.
    const uint32_t a = (p >> 24) * tint[3] / 255;
    uint32_t r = ((p >> 16) & 0xff) * tint[0] / 255;
    uint32_t g = ((p >> 8) & 0xff) * tint[1] / 255;
    uint32_t b = (p & 0xff) * tint[2] / 255;
    // At full alpha the division would change nothing, as r * 255 / 255 is r.
    if (a < 255) {
        r = r * a / 255;
        g = g * a / 255;
        b = b * a / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Calls covered(x, y, w0, w1, area) for every pixel of the triangle with whole-pixel corners
// (cx, cy) that SDL's software renderer covers: corners at half-pixel precision, pixel centres
// inside, the top-left rule on edges. w0, w1 (and area - w0 - w1) are the pixel's barycentric
// weights times `area`.
template <class Covered>
void ForEachCoveredPixel(const int cx[3], const int cy[3], Covered&& covered) {
    struct P {
        int64_t x, y;
    };
    // Coordinates are doubled so that pixel centres are integers: pixel 3 has its centre at 7. The
    // products below are 64-bit for the same exactness at large coordinates.
    const P d[3] = {{cx[0] * 2LL, cy[0] * 2LL}, {cx[1] * 2LL, cy[1] * 2LL}, {cx[2] * 2LL, cy[2] * 2LL}};
    auto cross = [](const P& a, const P& b, int64_t px, int64_t py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    // Twice the triangle's area in doubled units. Corners (0,0), (4,0), (0,4) become (0,0), (8,0),
    // (0,8) and give 64. Corners on one line give 0 and cover nothing, and leaving here also keeps
    // callers from dividing by zero.
    int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    area = area < 0 ? -area : area;
    // With y pointing down, a clockwise triangle runs along its top edge to the right and up its
    // left edge; the other winding reverses both directions.
    auto topLeft = [clockwise](const P& a, const P& b) {
        if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
        return (a.y == b.y && b.x < a.x) || a.y < b.y;
    };
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    // Doubled corners are even, so the halving is exact. The box leaves out the column at the
    // largest x and the row at the largest y, whose pixel centres lie beyond the triangle.
    const int rx = static_cast<int>(minX >> 1), ry = static_cast<int>(minY >> 1);
    const int rw = static_cast<int>((maxX - minX) >> 1), rh = static_cast<int>((maxY - minY) >> 1);
    const int64_t sign = clockwise ? 1 : -1;
    // Change of each edge value for one pixel to the right, which is 2 in doubled units; `stepY`
    // is the same for one pixel down. The edge values are linear, so additions replace a fresh
    // cross product per pixel.
    const int64_t stepX[3] = {sign * (d[1].y - d[2].y) * 2, sign * (d[2].y - d[0].y) * 2,
                              sign * (d[0].y - d[1].y) * 2};
    const int64_t stepY[3] = {sign * (d[2].x - d[1].x) * 2, sign * (d[0].x - d[2].x) * 2,
                              sign * (d[1].x - d[0].x) * 2};
    const int64_t px = rx * 2LL + 1, py = ry * 2LL + 1;
    // Edge values at the centre of the box's first pixel, each for the edge opposite the corner of
    // that index. `sign` makes the inside positive for both windings. In the 4-pixel example the
    // centre (1,1) gives 48, 8 and 8, which add up to the area of 64.
    int64_t row[3] = {sign * cross(d[1], d[2], px, py), sign * cross(d[2], d[0], px, py),
                      sign * cross(d[0], d[1], px, py)};
    // A centre exactly on an edge has the value 0; the -1 rejects it unless the edge is a top or
    // left one, so two triangles sharing an edge never both draw that pixel. In the example pixel
    // (3,0) lies on the slanted edge, has w0 = 0 and is dropped, leaving three pixels in row 0.
    const int64_t bias[3] = {topLeft(d[1], d[2]) ? 0 : -1, topLeft(d[2], d[0]) ? 0 : -1,
                             topLeft(d[0], d[1]) ? 0 : -1};
    for (int y = 0; y < rh; ++y, row[0] += stepY[0], row[1] += stepY[1], row[2] += stepY[2]) {
        int64_t w[3] = {row[0], row[1], row[2]};
        for (int x = 0; x < rw; ++x, w[0] += stepX[0], w[1] += stepX[1], w[2] += stepX[2]) {
            if (w[0] + bias[0] < 0 || w[1] + bias[1] < 0 || w[2] + bias[2] < 0) continue;
            covered(rx + x, ry + y, w[0], w[1], area);
        }
    }
}

}  // namespace

// One triangle into `image`, texel coordinates interpolated from the corners' whole texels with the
// largest ones moved one texel in, as SDL's software renderer rasterises textured triangles.
void BakedImageCache::RasteriseTriangle(const Corner* c, int texW, int texH, const uint8_t* texels, int pitch,
                                        const uint8_t tint[4], BakedImage& image) {
    const int cx[3] = {c[0].x, c[1].x, c[2].x}, cy[3] = {c[0].y, c[1].y, c[2].y};
    int su[3] = {c[0].u, c[1].u, c[2].u}, sv[3] = {c[0].v, c[1].v, c[2].v};
    const int maxU = std::max({su[0], su[1], su[2]}), minU = std::min({su[0], su[1], su[2]});
    const int maxV = std::max({sv[0], sv[1], sv[2]}), minV = std::min({sv[0], sv[1], sv[2]});
    // A corner at the far side of a texture names the texel one past the end, so a range of 0 to 8
    // becomes 0 to 7. When all three corners agree on an axis, that axis has no extent and stays
    // as it is.
    for (int i = 0; i < 3; ++i) {
        if (maxU > minU && su[i] == maxU) --su[i];
        if (maxV > minV && sv[i] == maxV) --sv[i];
    }
    // The third weight is area - w0 - w1, so the interpolation reduces to differences from corner
    // 2. With u of 0, 7, 0 on the 4-pixel example, pixel (1,0) has w1 = 24 and gets 24 * 7 / 64 =
    // 2.
    const int64_t u20 = su[0] - su[2], u21 = su[1] - su[2], v20 = sv[0] - sv[2], v21 = sv[1] - sv[2];
    ForEachCoveredPixel(cx, cy, [&](int x, int y, int64_t w0, int64_t w1, int64_t area) {
        // `GetTriangles` caps the image size, so a larger shape can cover pixels beyond the
        // buffer.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        const int tu = std::clamp(static_cast<int>((w0 * u20 + w1 * u21 + su[2] * area) / area), 0, texW - 1);
        const int tv = std::clamp(static_cast<int>((w0 * v20 + w1 * v21 + sv[2] * area) / area), 0, texH - 1);
        const uint32_t texel =
            reinterpret_cast<const uint32_t*>(texels + static_cast<ptrdiff_t>(tv) * pitch)[tu];
        image.pixels[static_cast<size_t>(y) * image.width + x] = TriangleTexel(texel, tint);
    });
}

// Corners are truncated towards zero, as in `GetTriangles`. The clip is cut to the target once and
// then tested per covered pixel, so the raster itself still walks the triangle's whole bounding
// box.
void BlendTriangle(SDL_Surface* target, const Vec2 points[3], const uint8_t rgba[4], const BlitRegion& clip) {
    const int cx[3] = {static_cast<int>(points[0].x), static_cast<int>(points[1].x),
                       static_cast<int>(points[2].x)};
    const int cy[3] = {static_cast<int>(points[0].y), static_cast<int>(points[1].y),
                       static_cast<int>(points[2].y)};
    const int x0 = std::max(clip.x, 0), y0 = std::max(clip.y, 0);
    const int x1 = std::min(clip.x + clip.w, target->w), y1 = std::min(clip.y + clip.h, target->h);
    const uint32_t a = rgba[3], keep = 255 - a;
    // The source share is fixed for the whole triangle. Each channel is at most `a` and the kept
    // part at most 255 - a, so the sums below fit a byte: red 255 at alpha 128 over red 255 gives
    // 128 + 127 = 255.
    const uint32_t r = rgba[0] * a / 255, g = rgba[1] * a / 255, b = rgba[2] * a / 255;
    auto* base = static_cast<uint8_t*>(target->pixels);
    ForEachCoveredPixel(cx, cy, [&](int x, int y, int64_t, int64_t, int64_t) {
        if (x < x0 || y < y0 || x >= x1 || y >= y1) return;
        uint32_t& d = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target->pitch)[x];
        const uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
        d = 0xff000000u | ((r + keep * dr / 255) << 16) | ((g + keep * dg / 255) << 8) |
            (b + keep * db / 255);
    });
}

void BlendRect(SDL_Surface* target, const BlitRegion& rect, const uint8_t rgba[4], const BlitRegion& clip) {
    const int x0 = std::max({rect.x, clip.x, 0}), y0 = std::max({rect.y, clip.y, 0});
    const int x1 = std::min({rect.x + rect.w, clip.x + clip.w, target->w});
    const int y1 = std::min({rect.y + rect.h, clip.y + clip.h, target->h});
    // Also catches rectangles with zero or negative size and those wholly outside the clip or
    // target.
    if (x0 >= x1 || y0 >= y1) return;
    // dst = dst × (255 − a) / 255 + src × a / 255 per channel, truncated as SDL does; for v up to
    // 255², v / 255 is (v + 1 + (v >> 8)) >> 8, which 16-bit lanes hold.
    const uint32_t a = rgba[3], keep = 255 - a;
    const uint32_t r = rgba[0] * a / 255, g = rgba[1] * a / 255, b = rgba[2] * a / 255;
    auto* base = static_cast<uint8_t*>(target->pixels);
    auto blend = [&](uint32_t d) {
        const uint32_t dr = ((d >> 16) & 0xff) * keep, dg = ((d >> 8) & 0xff) * keep, db = (d & 0xff) * keep;
        return 0xff000000u | ((((dr + 1 + (dr >> 8)) >> 8) + r) << 16) |
               ((((dg + 1 + (dg >> 8)) >> 8) + g) << 8) | (((db + 1 + (db >> 8)) >> 8) + b);
    };
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * target->pitch);
        int x = x0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
        // Lanes from high to low are alpha, red, green and blue, for two pixels. The alpha lane
        // adds nothing because `opaque` overwrites that byte afterwards.
        const __m128i add =
            _mm_set_epi16(0, static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 0,
                          static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
        const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        // The largest product is 255 * 255 = 65025, and 65025 + 1 + 254 = 65280 still fits an
        // unsigned 16-bit lane. Shifted right by 8 it gives 255, the exact quotient.
        auto part = [&](__m128i d16) {
            const __m128i v = _mm_mullo_epi16(d16, keep16);
            return _mm_add_epi16(
                _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8), add);
        };
        // Four pixels per step, with unaligned loads because `x0` can be any column.
        for (; x + 4 <= x1; x += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i out =
                _mm_packus_epi16(part(_mm_unpacklo_epi8(d, zero)), part(_mm_unpackhi_epi8(d, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(out, opaque));
        }
#endif
        // Finishes the last pixels of the row, or the whole row without SSE2. `blend` uses the
        // same arithmetic as the vector code, so no seam shows between them.
        for (; x < x1; ++x) row[x] = blend(row[x]);
    }
}

// Everything that shapes the pixels is in the key; `frame` merely records the use. The source
// counts by its address, so different pixels behind the same pointer do not lead to a new bake.
// The returned reference survives later insertions, as unordered_map does not move its elements,
// but ends when `Trim` drops the entry.
const BakedImage& BakedImageCache::Get(SDL_Surface* source, const BlitRegion& region, int width, int height,
                                       const uint8_t tint[4], int64_t frame) {
    struct Key {
        const void* source;
        int region[4];
        int size[2];
        uint8_t tint[4];
    } key;
    std::memset(&key, 0, sizeof key);  // padding too: the key is compared as bytes
    key.source = source;
    key.region[0] = region.x;
    key.region[1] = region.y;
    key.region[2] = region.w;
    key.region[3] = region.h;
    key.size[0] = width;
    key.size[1] = height;
    std::memcpy(key.tint, tint, 4);
    m_key.assign(reinterpret_cast<const char*>(&key), sizeof key);
    auto it = m_images.find(m_key);
    if (it == m_images.end()) {
        BakedImage image;
        // A negative size becomes 0 and yields an empty image, which is cached like any other.
        image.width = std::max(0, width);
        image.height = std::max(0, height);
        image.pixels.resize(static_cast<size_t>(image.width) * image.height);
        // The pixel pointer is read after locking, because an RLE-encoded surface has usable
        // pixels only while locked.
        SDL_LockSurface(source);
        const auto* base = static_cast<const uint8_t*>(source->pixels);
        for (int y = 0; y < image.height; ++y) {
            // Adding half the region samples at the centre of the output pixel: 4 source rows
            // baked to 8 give (3 * 4 + 2) / 8 = 1 for row 3. The clamp repeats the border pixels
            // when the region reaches past the source.
            const int sy = std::clamp(region.y + (y * region.h + region.h / 2) / std::max(1, image.height), 0,
                                      source->h - 1);
            const auto* row =
                reinterpret_cast<const uint32_t*>(base + static_cast<ptrdiff_t>(sy) * source->pitch);
            for (int x = 0; x < image.width; ++x) {
                const int sx = std::clamp(region.x + (x * region.w + region.w / 2) / std::max(1, image.width),
                                          0, source->w - 1);
                image.pixels[static_cast<size_t>(y) * image.width + x] = Tinted(row[sx], tint);
            }
        }
        SDL_UnlockSurface(source);
        FindRowSpans(image);
        it = m_images.emplace(m_key, std::move(image)).first;
    }
    it->second.lastUsed = frame;
    return it->second;
}

const BakedImage& BakedImageCache::GetTriangles(SDL_Surface* source, const std::vector<Vec2>& points,
                                                const std::vector<Vec2>& uvs, const uint8_t tint[4],
                                                int64_t frame, int& x, int& y) {
    // Whole-pixel vertices and whole texels, as SDL queues them (truncated towards zero).
    const size_t count = std::min(points.size(), uvs.size()) / 3 * 3;
    // Points that do not complete a triangle are left out: 8 points with 8 uvs make 6 corners.
    // With no corners the base stays (0, 0) and the image is empty.
    m_corners.resize(count);
    int baseX = 0, baseY = 0;
    for (size_t i = 0; i < count; ++i) {
        Corner& c = m_corners[i];
        c.x = static_cast<int>(points[i].x);
        c.y = static_cast<int>(points[i].y);
        c.u = static_cast<int>(uvs[i].x * static_cast<float>(source->w));
        c.v = static_cast<int>(uvs[i].y * static_cast<float>(source->h));
        baseX = i == 0 ? c.x : std::min(baseX, c.x);
        baseY = i == 0 ? c.y : std::min(baseY, c.y);
    }
    x = baseX;
    y = baseY;
    // Subtracting the base after truncation makes the key independent of position: x values 10 and
    // 20 give the same corners as 50 and 60, namely 0 and 10.
    for (Corner& c : m_corners) {
        c.x -= baseX;
        c.y -= baseY;
    }
    // Key: source, tint, then the corners relative to the base.
    m_key.assign(reinterpret_cast<const char*>(&source), sizeof source);
    m_key.append(reinterpret_cast<const char*>(tint), 4);
    // A corner is four ints without padding, so its bytes compare reliably. Both kinds of key live
    // in one map but differ in length: with 8-byte pointers the key in `Get` takes 40 bytes, this
    // one 12 plus 48 per triangle.
    m_key.append(reinterpret_cast<const char*>(m_corners.data()), m_corners.size() * sizeof(Corner));
    auto it = m_images.find(m_key);
    if (it != m_images.end()) {
        it->second.lastUsed = frame;
        return it->second;
    }

    BakedImage image;
    // The smallest corner is at 0, so the largest one is the size itself; coverage stops before
    // that column and row.
    for (const Corner& c : m_corners) {
        image.width = std::max(image.width, c.x);
        image.height = std::max(image.height, c.y);
    }
    image.width = std::min(image.width, 16384);
    image.height = std::min(image.height, 16384);
    // Pixels start fully transparent, so whatever the triangles leave uncovered has no effect when
    // blended.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    SDL_LockSurface(source);
    const auto* texels = static_cast<const uint8_t*>(source->pixels);
    for (size_t t = 0; t + 2 < m_corners.size(); t += 3) {
        RasteriseTriangle(&m_corners[t], source->w, source->h, texels, source->pitch, tint, image);
    }
    SDL_UnlockSurface(source);
    FindRowSpans(image);
    it = m_images.emplace(m_key, std::move(image)).first;
    it->second.lastUsed = frame;
    return it->second;
}

// Does nothing up to `limit` entries, however old they are. Above it, age alone decides: at frame
// 500 with `maxAge` 120, an image last used in frame 379 goes and one from 380 stays. References
// to dropped images become invalid.
void BakedImageCache::Trim(int64_t frame, size_t limit, int64_t maxAge) {
    if (m_images.size() <= limit) return;
    std::erase_if(m_images, [&](const auto& entry) { return frame - entry.second.lastUsed > maxAge; });
}

void BlitBaked(SDL_Surface* target, const BakedImage& image, int x, int y, const BlitRegion& clip) {
    const int x0 = std::max({x, clip.x, 0}), y0 = std::max({y, clip.y, 0});
    const int x1 = std::min({x + image.width, clip.x + clip.w, target->w});
    const int y1 = std::min({y + image.height, clip.y + clip.h, target->h});
    if (x0 >= x1 || y0 >= y1) return;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int ty = y0; ty < y1; ++ty) {
        auto* out = reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(ty) * target->pitch);
        const int row = ty - y;
        // Shifted back by `x` so that source and target share the column index `tx`; column `x`
        // reads the first pixel of the image row.
        const uint32_t* in = image.pixels.data() + static_cast<size_t>(row) * image.width - x;
        const int begin = std::max(x0, x + image.rowBegin[row]), end = std::min(x1, x + image.rowEnd[row]);
        // dst = src + dst × (256 − a) / 256 per channel; premultiplied source, so a sum never
        // carries into the next channel.
        int tx = begin;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), k256 = _mm_set1_epi32(256);
        const __m128i colour = _mm_set1_epi32(0x00ffffff),
                      opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; tx + 4 <= end; tx += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + tx));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + tx));
            const __m128i k = _mm_sub_epi32(k256, _mm_srli_epi32(s, 24));  // 1..256 per pixel
            const __m128i k2 = _mm_or_si128(k, _mm_slli_epi32(k, 16));     // in both halves
            // Widens two target pixels to 16-bit channels and multiplies them by their own factor.
            // The largest product, 255 * 256 = 65280, fits a lane.
            const __m128i lo =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(k2, k2)), 8);
            const __m128i hi =
                _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(k2, k2)), 8);
            // Both alpha bytes are masked off before the 32-bit addition, and the target's alpha
            // is then set to 255.
            const __m128i kept = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
            const __m128i sum = _mm_add_epi32(_mm_and_si128(s, colour), kept);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + tx), _mm_or_si128(sum, opaque));
        }
#endif
        for (; tx < end; ++tx) {
            const uint32_t s = in[tx];
            const uint32_t d = out[tx];
            // Using 256 - a makes alpha 0 keep the target exactly (d * 256 >> 8) and alpha 255
            // clear it (d >> 8 is 0).
            const uint32_t k = 256 - (s >> 24);
            // Red and blue share one multiplication: blue's product is at most 0xff00 and cannot
            // reach red's bits from 16 up. Green is scaled separately because it lies between
            // them.
            const uint32_t rb = (((d & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
            const uint32_t g = (((d & 0x0000ff00u) * k) >> 8) & 0x0000ff00u;
            out[tx] = 0xff000000u | ((s & 0x00ffffffu) + rb + g);
        }
    }
}

}  // namespace engine
