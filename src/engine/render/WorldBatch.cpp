#include "engine/render/WorldBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kGuardBand = 256;  // pixels beyond the output that the rasteriser may see
constexpr float kAmbient = 0.52f;
constexpr float kDiffuse = 0.48f;

unsigned char ToByte(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Float depth as an unsigned key that sorts like the float.
uint32_t SortableBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

// One Sutherland–Hodgman step: keeps the part of the polygon where sign * (p[axis] - limit) <= 0.
int ClipAgainst(const Vec2* in, int count, Vec2* out, int axis, float limit, float sign) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % count];
        const float da = sign * ((axis == 0 ? a.x : a.y) - limit);
        const float db = sign * ((axis == 0 ? b.x : b.y) - limit);
        if (da <= 0) out[n++] = a;
        if ((da <= 0) != (db <= 0)) {
            const float t = da / (da - db);
            out[n++] = a + (b - a) * t;
        }
    }
    return n;
}

}  // namespace

Vec3 LightDirection() {
    return Vec3{0.35f, -0.85f, 0.4f}.Normalized();
}

WorldBatch::WorldBatch() = default;
WorldBatch::~WorldBatch() = default;

void WorldBatch::DrawScene(Renderer& renderer, Scene& scene, const WorldView& view) {
    Begin(view);
    m_drawables = scene.FindComponents<WorldDrawable>();
    for (WorldDrawable* drawable : m_drawables) {
        if (drawable->IsActiveAndEnabled()) drawable->DrawWorld(*this);
    }
    Flush(renderer);
}

void WorldBatch::Begin(const WorldView& view) {
    m_view = view;
    m_tris.clear();
    m_texts.clear();
}

void WorldBatch::AddMesh(const Mesh& mesh, const Affine& transform, Color color, int sortingOrder) {
    const Vec3 toLight = -LightDirection();
    const Vec3 forward = m_view.forward;
    const size_t count = mesh.vertices.size();
    for (size_t i = 0; i + 2 < count; i += 3) {
        const Vec3 a = transform.Apply(mesh.vertices[i]);
        const Vec3 b = transform.Apply(mesh.vertices[i + 1]);
        const Vec3 c = transform.Apply(mesh.vertices[i + 2]);
        Vec3 normal = Cross(b - a, c - a);
        if (Dot(normal, forward) >= 0) {
            if (!mesh.doubleSided) continue;
            normal = -normal;
        }
        const float light = kAmbient + kDiffuse * std::max(0.0f, Dot(normal.Normalized(), toLight));
        const Color shaded{color.r * light, color.g * light, color.b * light, 1};
        AddScreenTriangle(m_view.WorldToScreen(a), m_view.WorldToScreen(b), m_view.WorldToScreen(c), shaded,
                          sortingOrder);
    }
}

void WorldBatch::AddBillboard(Vec3 world, float size, Color color, int sortingOrder) {
    const Vec3 s = m_view.WorldToScreen(world);
    const float h = std::max(1.0f, size * m_view.pixelsPerUnit * 0.5f);
    const Vec3 a{s.x - h, s.y - h, s.z}, b{s.x + h, s.y - h, s.z}, c{s.x + h, s.y + h, s.z},
        d{s.x - h, s.y + h, s.z};
    AddScreenTriangle(a, b, c, color, sortingOrder);
    AddScreenTriangle(a, c, d, color, sortingOrder);
}

void WorldBatch::AddSegment(Vec3 from, Vec3 to, float width, Color color, int sortingOrder) {
    const Vec3 a = m_view.WorldToScreen(from), b = m_view.WorldToScreen(to);
    Vec2 dir{b.x - a.x, b.y - a.y};
    const float length = dir.Length();
    if (length < 1e-3f) return;
    const float half = std::max(1.0f, width * m_view.pixelsPerUnit * 0.5f);
    const Vec2 side{-dir.y / length * half, dir.x / length * half};
    const Vec3 a0{a.x + side.x, a.y + side.y, a.z}, a1{a.x - side.x, a.y - side.y, a.z};
    const Vec3 b0{b.x + side.x, b.y + side.y, b.z}, b1{b.x - side.x, b.y - side.y, b.z};
    AddScreenTriangle(a0, b0, b1, color, sortingOrder);
    AddScreenTriangle(a0, b1, a1, color, sortingOrder);
}

void WorldBatch::AddText(Vec3 world, std::string text, float size, Color color, bool bold) {
    if (text.empty()) return;
    m_texts.push_back(
        {m_view.WorldToScreen(world), std::move(text), size * m_view.pixelsPerUnit, color, bold});
}

void WorldBatch::AddScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Color color, int order) {
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    if (maxX < 0 || maxY < 0 || minX > w || minY > h) return;
    const unsigned char rgb[3] = {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
    const float depth = (a.z + b.z + c.z) / 3.0f;
    const Vec2 points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    if (minX >= -kGuardBand && minY >= -kGuardBand && maxX <= w + kGuardBand && maxY <= h + kGuardBand) {
        Tri& tri = m_tris.emplace_back();
        std::copy(points, points + 3, tri.p);
        std::copy(rgb, rgb + 3, tri.rgb);
        tri.depth = depth;
        tri.order = order;
        return;
    }
    EmitClipped(points, 3, rgb, depth, order);
}

void WorldBatch::EmitClipped(const Vec2* points, int count, const unsigned char* rgb, float depth,
                             int order) {
    // Triangle clipped to the guard band: at most 3 + 4 vertices.
    Vec2 a[8], b[8];
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    int n = ClipAgainst(points, count, a, 0, -kGuardBand, -1);
    n = ClipAgainst(a, n, b, 0, w + kGuardBand, 1);
    n = ClipAgainst(b, n, a, 1, -kGuardBand, -1);
    n = ClipAgainst(a, n, b, 1, h + kGuardBand, 1);
    for (int i = 1; i + 1 < n; ++i) {
        Tri& tri = m_tris.emplace_back();
        tri.p[0] = b[0];
        tri.p[1] = b[i];
        tri.p[2] = b[i + 1];
        std::copy(rgb, rgb + 3, tri.rgb);
        tri.depth = depth;
        tri.order = order;
    }
}

void WorldBatch::Flush(Renderer& renderer) {
    SDL_Renderer* sdl = renderer.Handle();
    if (!sdl) return;
    m_order.resize(m_tris.size());
    for (size_t i = 0; i < m_tris.size(); ++i) {
        const uint64_t order = static_cast<uint64_t>(static_cast<uint32_t>(m_tris[i].order + 0x80000000));
        const uint64_t farFirst = ~SortableBits(m_tris[i].depth) & 0xffffffffu;
        m_order[i] = {(order << 32) | farFirst, static_cast<uint32_t>(i)};
    }
    std::sort(m_order.begin(), m_order.end());
    m_vertices.resize(m_tris.size() * 3);
    SDL_Vertex* v = m_vertices.data();
    for (const auto& [key, index] : m_order) {
        const Tri& tri = m_tris[index];
        const SDL_Color color{tri.rgb[0], tri.rgb[1], tri.rgb[2], 255};
        for (int k = 0; k < 3; ++k) {
            v->position = {tri.p[k].x, tri.p[k].y};
            v->color = color;
            v->tex_coord = {0, 0};
            ++v;
        }
    }
    if (!m_vertices.empty()) {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(sdl, nullptr, m_vertices.data(), static_cast<int>(m_vertices.size()), nullptr, 0);
    }
    // Texts over the geometry, farthest first, with a soft shadow so they read on any ground.
    std::stable_sort(m_texts.begin(), m_texts.end(),
                     [](const WorldText& a, const WorldText& b) { return a.screen.z > b.screen.z; });
    for (const WorldText& text : m_texts) {
        TextStyle style;
        style.size = std::max(6, static_cast<int>(text.pixelSize + 0.5f));
        style.bold = text.bold;
        style.align = TextAlign::MiddleCenter;
        const float boxW = 2000, boxH = static_cast<float>(style.size) * 3;
        const RectF box{text.screen.x - boxW / 2, text.screen.y - boxH / 2, boxW, boxH};
        const float shadow = std::max(1.0f, style.size / 14.0f);
        style.color = {0, 0, 0, 0.55f * text.color.a};
        renderer.DrawText(text.text, {box.x + shadow, box.y + shadow, box.w, box.h}, style);
        style.color = text.color;
        renderer.DrawText(text.text, box, style);
    }
}

}  // namespace engine
