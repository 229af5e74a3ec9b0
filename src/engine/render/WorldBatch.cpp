#include "engine/render/WorldBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim/MaterialSwitch.h"
#include "engine/anim/Particles.h"
#include "engine/anim/TextMesh.h"
#include "engine/anim/Trail.h"
#include "engine/render/EffectDrawing.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kGuardBand = 256;  // pixels beyond the output that the rasteriser may see
constexpr float kAmbient = 0.52f;
constexpr float kDiffuse = 0.48f;

enum EntryKind { kDrawable, kParticles, kTrail, kTextMesh };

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

Color Mix(Color a, Color b) {
    return {(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
}

}  // namespace

Vec3 LightDirection() {
    return Vec3{0.35f, -0.85f, 0.4f}.Normalized();
}

Color GoldShade(Color gold, Color original) {
    const float brightness = 0.299f * original.r + 0.587f * original.g + 0.114f * original.b;
    const float k = 0.62f + 0.48f * brightness;
    return {std::min(1.0f, gold.r * k), std::min(1.0f, gold.g * k), std::min(1.0f, gold.b * k), original.a};
}

WorldBatch::WorldBatch() = default;
WorldBatch::~WorldBatch() = default;

void WorldBatch::Collect(const Node& node, std::optional<Color> gold) {
    if (!node.ActiveInHierarchy()) return;
    const int count = node.ComponentCount();
    for (int i = 0; i < count; ++i) {
        const auto* material = dynamic_cast<const MaterialSwitch*>(node.ComponentAt(i));
        if (material && material->Enabled() && !material->IsDestroyed()) {
            gold = material->IsGold() ? std::optional<Color>(material->GoldColor()) : std::nullopt;
        }
    }
    for (int i = 0; i < count; ++i) {
        Component* component = node.ComponentAt(i);
        if (!component->Enabled() || component->IsDestroyed()) continue;
        int kind = -1;
        if (dynamic_cast<WorldDrawable*>(component)) {
            kind = kDrawable;
        } else if (dynamic_cast<Particles*>(component)) {
            kind = kParticles;
        } else if (dynamic_cast<Trail*>(component)) {
            kind = kTrail;
        } else if (dynamic_cast<TextMesh*>(component)) {
            kind = kTextMesh;
        }
        if (kind >= 0) m_entries.push_back({component, kind, gold});
    }
    for (int i = 0; i < node.ChildCount(); ++i) Collect(*node.Child(i), gold);
}

void WorldBatch::DrawScene(Renderer& renderer, Scene& scene, const WorldView& view) {
    Begin(view);
    m_entries.clear();
    for (int i = 0; i < scene.RootCount(); ++i) Collect(*scene.Root(i), std::nullopt);
    for (const Entry& entry : m_entries) {
        m_gold = entry.gold;
        switch (entry.kind) {
            case kDrawable:
                static_cast<WorldDrawable*>(entry.component)->DrawWorld(*this);
                break;
            case kParticles:
                DrawParticles(*this, *static_cast<const Particles*>(entry.component));
                break;
            case kTrail:
                DrawTrail(*this, *static_cast<const Trail*>(entry.component));
                break;
            case kTextMesh:
                DrawTextMesh(*this, *static_cast<const TextMesh*>(entry.component));
                break;
            default:
                break;
        }
    }
    m_gold.reset();
    Flush(renderer);
}

void WorldBatch::Begin(const WorldView& view) {
    m_view = view;
    m_gold.reset();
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

void WorldBatch::AddRibbon(const RibbonPoint* points, int count, int sortingOrder) {
    if (count < 2) return;
    // Each point is widened across the strip's direction there (the mean of its two pieces).
    Vec3 previous = m_view.WorldToScreen(points[0].world);
    Vec3 current = previous;
    Vec3 leftPrev{}, rightPrev{};
    for (int i = 0; i < count; ++i) {
        const Vec3 next = i + 1 < count ? m_view.WorldToScreen(points[i + 1].world) : current;
        Vec2 dir{next.x - previous.x, next.y - previous.y};
        const float length = dir.Length();
        const Vec2 unit = length > 1e-4f ? Vec2{dir.x / length, dir.y / length} : Vec2{1, 0};
        const float half = std::max(0.0f, points[i].width) * m_view.pixelsPerUnit * 0.5f;
        const Vec3 left{current.x - unit.y * half, current.y + unit.x * half, current.z};
        const Vec3 right{current.x + unit.y * half, current.y - unit.x * half, current.z};
        if (i > 0) {
            const Color color = Mix(points[i - 1].color, points[i].color);
            AddScreenTriangle(leftPrev, left, right, color, sortingOrder);
            AddScreenTriangle(leftPrev, right, rightPrev, color, sortingOrder);
        }
        leftPrev = left;
        rightPrev = right;
        previous = current;
        current = next;
    }
}

void WorldBatch::AddText(Vec3 world, std::string text, float size, Color color, bool bold) {
    if (text.empty()) return;
    m_texts.push_back({m_view.WorldToScreen(world),
                       std::move(text),
                       size * m_view.pixelsPerUnit,
                       color,
                       bold,
                       {0.5f, 0.5f},
                       0});
}

void WorldBatch::AddAnchoredText(Vec3 world, std::string_view text, float size, Color color, Vec2 anchor,
                                 int rasterPixels, bool bold) {
    if (text.empty() || color.a <= 0 || size <= 0) return;
    m_texts.push_back({m_view.WorldToScreen(world), std::string(text), size * m_view.pixelsPerUnit, color,
                       bold, anchor, std::max(0, rasterPixels)});
}

void WorldBatch::AddScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Color color, int order) {
    if (color.a <= 0) return;
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    if (maxX < 0 || maxY < 0 || minX > w || minY > h) return;
    const unsigned char rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    const float depth = (a.z + b.z + c.z) / 3.0f;
    const Vec2 points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    if (minX >= -kGuardBand && minY >= -kGuardBand && maxX <= w + kGuardBand && maxY <= h + kGuardBand) {
        Tri& tri = m_tris.emplace_back();
        std::copy(points, points + 3, tri.p);
        std::copy(rgba, rgba + 4, tri.rgba);
        tri.depth = depth;
        tri.order = order;
        return;
    }
    EmitClipped(points, 3, rgba, depth, order);
}

void WorldBatch::EmitClipped(const Vec2* points, int count, const unsigned char* rgba, float depth,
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
        std::copy(rgba, rgba + 4, tri.rgba);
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
        const SDL_Color color{tri.rgba[0], tri.rgba[1], tri.rgba[2], tri.rgba[3]};
        for (int k = 0; k < 3; ++k) {
            v->position = {tri.p[k].x, tri.p[k].y};
            v->color = color;
            v->tex_coord = {0, 0};
            ++v;
        }
    }
    // Opaque runs in one call each, in sorted order; translucent triangles between them go through
    // the renderer's blended triangles, one call per run of one colour.
    const int total = static_cast<int>(m_vertices.size());
    for (int begin = 0; begin < total;) {
        const SDL_Color first = m_vertices[begin].color;
        const bool blended = first.a < 255;
        int end = begin + 3;
        if (blended) {
            while (end < total && std::memcmp(&m_vertices[end].color, &first, sizeof first) == 0) end += 3;
            m_points.clear();
            for (int i = begin; i < end; ++i)
                m_points.push_back({m_vertices[i].position.x, m_vertices[i].position.y});
            renderer.DrawTriangles(m_points, Color::Rgb(first.r, first.g, first.b, first.a));
        } else {
            while (end < total && m_vertices[end].color.a == 255) end += 3;
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(sdl, nullptr, m_vertices.data() + begin, end - begin, nullptr, 0);
        }
        begin = end;
    }
    DrawTexts(renderer);
}

void WorldBatch::DrawTexts(Renderer& renderer) {
    // Over the geometry, farthest first, with a soft shadow so they read on any ground.
    std::stable_sort(m_texts.begin(), m_texts.end(),
                     [](const WorldText& a, const WorldText& b) { return a.screen.z > b.screen.z; });
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    for (const WorldText& text : m_texts) {
        TextStyle style;
        const int projected = std::max(6, static_cast<int>(text.pixelSize + 0.5f));
        style.size = text.rasterPixels > 0 ? text.rasterPixels : projected;
        const float scale = static_cast<float>(projected) / static_cast<float>(style.size);
        style.bold = text.bold;
        const Vec2 anchor{std::clamp(text.anchor.x, 0.0f, 1.0f), std::clamp(text.anchor.y, 0.0f, 1.0f)};
        const int column = anchor.x < 0.25f ? 0 : anchor.x < 0.75f ? 1 : 2;
        style.align = static_cast<TextAlign>(3 + column);  // the box is the block's own size
        const TextLayout& layout = renderer.Layout(text.text, style, 0);
        const float boxW = layout.width * scale, boxH = layout.height * scale;
        const RectF box{text.screen.x - anchor.x * boxW, text.screen.y - (1 - anchor.y) * boxH, boxW, boxH};
        if (box.x > w || box.y > h || box.x + box.w < 0 || box.y + box.h < 0) continue;
        const float shadow = std::max(1.0f, static_cast<float>(projected) / 14.0f);
        style.color = {0, 0, 0, 0.55f * text.color.a};
        renderer.DrawText(text.text, {box.x + shadow, box.y + shadow, box.w, box.h}, style, scale);
        style.color = text.color;
        renderer.DrawText(text.text, box, style, scale);
    }
}

}  // namespace engine
