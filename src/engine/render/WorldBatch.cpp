/*
 * Draws a scene's world geometry without a depth buffer: shapes become flat-coloured screen
 * triangles that are sorted by sorting order and depth and painted back to front, with texts on
 * top. DrawScene walks the node tree into entries, and the Add methods turn each entry into
 * triangles in whichever list m_out points to. Meshes that stay unchanged for several frames move
 * into a kept layer image, so later frames repaint only the tiles that other triangles touch. That
 * works only while layer and frame triangles share one ordering, made of Key and then seq, since
 * both lists are merged by it.
 */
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
constexpr int kTile = 32;          // pixels per side of the layer's redraw tiles
constexpr float kAmbient = 0.52f;
constexpr float kDiffuse = 0.48f;

enum EntryKind { kDrawable, kParticles, kTrail, kTextMesh };

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 + 0.5 = 128, and values above 1
// stay at 255 instead of wrapping.
unsigned char ToByte(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Float depth as an unsigned key that sorts like the float.
uint32_t SortableBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Negative floats grow in magnitude as their bits grow, so all their bits are flipped; the
    // others only get the top bit set, which puts them above. For example -1 (0xbf800000) gives
    // 0x407fffff and 1 (0x3f800000) gives 0xbf800000.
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
        // The edge crosses the limit, so one distance is positive and the other is not, and da -
        // db cannot be zero. With limit 10 and sign 1, an edge from x = 6 to x = 14 has da = -4
        // and db = 4, so t = 0.5 and the new vertex lies at x = 10.
        if ((da <= 0) != (db <= 0)) {
            const float t = da / (da - db);
            out[n++] = a + (b - a) * t;
        }
    }
    return n;
}

// Compares exactly, without tolerance: the layer is a finished picture, so even a tiny camera
// movement makes it wrong for the new view.
bool SameView(const WorldView& a, const WorldView& b) {
    return a.width == b.width && a.height == b.height && a.position == b.position &&
           a.screenOrigin == b.screenOrigin && a.screenAxisX == b.screenAxisX &&
           a.screenAxisY == b.screenAxisY && a.screenAxisZ == b.screenAxisZ && a.forward == b.forward &&
           a.pixelsPerUnit == b.pixelsPerUnit;
}

bool SameAffine(const Affine& a, const Affine& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.t == b.t;
}

Color Mix(Color a, Color b) {
    return {(a.r + b.r) * 0.5f, (a.g + b.g) * 0.5f, (a.b + b.b) * 0.5f, (a.a + b.a) * 0.5f};
}

}  // namespace

Vec3 LightDirection() {
    return Vec3{0.35f, -0.85f, 0.4f}.Normalized();
}

// Tints by the original's brightness so light and dark parts stay distinguishable in gold. For
// colours within 0 to 1 the factor runs from 0.62 for black to 1.10 for white, which is why each
// channel is capped at 1. The alpha stays the original's.
Color GoldShade(Color gold, Color original) {
    const float brightness = 0.299f * original.r + 0.587f * original.g + 0.114f * original.b;
    const float k = 0.62f + 0.48f * brightness;
    return {std::min(1.0f, gold.r * k), std::min(1.0f, gold.g * k), std::min(1.0f, gold.b * k), original.a};
}

// The layer's picture: headless a copy of the output's pixels, in a window a texture it is drawn
// into. The world pass is the first thing drawn in a frame, so putting the layer back replaces the
// whole output.
class WorldBatch::LayerImage {
  public:
    ~LayerImage() {
        if (m_texture) SDL_DestroyTexture(m_texture);
    }
    // Starts drawing the layer over `background`; false when this output cannot keep one.
    bool Begin(Renderer& renderer, Color background, int width, int height) {
        SDL_Renderer* sdl = renderer.Handle();
        m_width = width;
        m_height = height;
        m_surface = renderer.Surface();
        if (m_surface) {
            // Rows are copied as 32-bit pixels at the layer's own width, so the surface must have
            // four bytes per pixel and exactly the view's size. On a refusal nothing has been
            // painted yet.
            if (m_surface->format->BytesPerPixel != 4 || m_surface->w != width || m_surface->h != height)
                return false;
            renderer.FillRect({0, 0, static_cast<float>(width), static_cast<float>(height)},
                              {background.r, background.g, background.b, 1});
            return true;
        }
        if (!SDL_RenderTargetSupported(sdl)) return false;
        if (m_texture && (m_textureW != width || m_textureH != height)) {
            SDL_DestroyTexture(m_texture);
            m_texture = nullptr;
        }
        if (!m_texture) {
            m_texture =
                SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
            if (!m_texture) return false;
            SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
            m_textureW = width;
            m_textureH = height;
        }
        if (SDL_SetRenderTarget(sdl, m_texture) != 0) return false;
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
        SDL_RenderClear(sdl);
        return true;
    }
    // Keeps what was drawn since Begin; the output then shows it.
    void End(Renderer& renderer) {
        SDL_Renderer* sdl = renderer.Handle();
        if (m_surface) {
            // SDL queues drawing commands, so they must be carried out before the pixels are read;
            // otherwise the copy would miss the triangles just submitted.
            SDL_RenderFlush(sdl);
            // The copy is packed without padding while the surface's rows are pitch bytes apart,
            // so the rows have to be copied one at a time.
            m_pixels.resize(static_cast<size_t>(m_width) * m_height);
            for (int y = 0; y < m_height; ++y)
                std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_width, Row(y), m_width * 4u);
            return;
        }
        SDL_SetRenderTarget(sdl, nullptr);
        Restore(renderer);
    }
    // Puts the kept layer on the output.
    void Restore(Renderer& renderer) {
        SDL_Renderer* sdl = renderer.Handle();
        if (m_surface) {
            SDL_RenderFlush(sdl);  // the frame's clear must not land on top
            for (int y = 0; y < m_height; ++y)
                std::memcpy(Row(y), m_pixels.data() + static_cast<size_t>(y) * m_width, m_width * 4u);
            return;
        }
        SDL_RenderCopy(sdl, m_texture, nullptr, nullptr);
    }

  private:
    uint32_t* Row(int y) const {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // pixels.
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_surface->pixels) +
                                           static_cast<ptrdiff_t>(y) * m_surface->pitch);
    }
    SDL_Surface* m_surface = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureW = 0, m_textureH = 0;
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;
};

WorldBatch::WorldBatch() = default;
// Defined here, where LayerImage is a complete type, because destroying m_image has to run its
// destructor.
WorldBatch::~WorldBatch() = default;

// Appends the node's drawable components and then those of its children, so m_entries is in
// hierarchy order, parents first. The gold is passed by value: a change made on this node reaches
// its descendants but not its siblings.
void WorldBatch::Collect(const Node& node, std::optional<Color> gold) {
    if (!node.ActiveInHierarchy()) return;
    const int count = node.ComponentCount();
    for (int i = 0; i < count; ++i) {
        // Materials are resolved in a pass of their own, so a switch also affects drawables listed
        // before it on the same node. The last enabled switch wins, and one that is not gold
        // clears the gold inherited from the parent.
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

void WorldBatch::DrawEntry(const Entry& entry) {
    m_gold = entry.gold;
    // A mesh reported by LayerMesh is drawn from the values stored in the entry, the same ones
    // compared with the record, so it looks alike inside and outside the layer. Entries without
    // one go through the drawing code of their kind.
    if (entry.mesh) {
        AddMesh(*entry.mesh, entry.transform, entry.color, entry.sortingOrder);
        return;
    }
    // The static casts rely on Collect having set kind from a successful dynamic_cast of the same
    // component; a new kind needs a branch in both places.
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

void WorldBatch::SetLayerEnabled(bool enabled) {
    m_layerEnabled = enabled;
    if (!enabled) {
        // Clearing the flag is what forces a rebuild after the layer is enabled again, since the
        // records kept in the drawables are not reset here.
        m_layerValid = false;
        m_static.clear();
    }
}

// Collects the entries, decides from each mesh's record whether the kept layer still holds or must
// be rebuilt, and then draws the rest over it. When no layer can be used, every entry goes through
// the plain path in Flush.
void WorldBatch::DrawScene(Renderer& renderer, Scene& scene, const WorldView& view, Color background) {
    Begin(view);
    m_entries.clear();
    for (int i = 0; i < scene.RootCount(); ++i) Collect(*scene.Root(i), std::nullopt);

    // Which meshes are as they were, and whether the layer still shows the world as it is.
    const bool resting = m_havePrevious && SameView(view, m_previousView);
    m_previousView = view;
    m_havePrevious = true;
    const bool layerCurrent = m_layerValid && SameView(view, m_layerView) && background == m_layerBackground;
    int members = 0, stableOutside = 0, candidates = 0;
    bool broken = false;
    for (Entry& entry : m_entries) {
        // With the layer disabled no entry gets a mesh, so DrawEntry sends all drawables through
        // DrawWorld.
        if (!m_layerEnabled) break;
        if (entry.kind != kDrawable) continue;
        auto* drawable = static_cast<WorldDrawable*>(entry.component);
        entry.mesh = drawable->LayerMesh(entry.gold, entry.transform, entry.color, entry.sortingOrder);
        if (!entry.mesh) continue;
        WorldDrawable::LayerRecord& record = drawable->m_layer;
        // A drawable drawn by another batch too is compared against what that one saw: never same.
        const bool same = record.owner == this && record.mesh == entry.mesh &&
                          SameAffine(record.transform, entry.transform) && record.color == entry.color &&
                          record.sortingOrder == entry.sortingOrder;
        // Membership is a matching generation number, so raising m_generation dismisses all former
        // members at once without visiting them. Zero means no layer: a reset record carries it,
        // and the counter skips it when it wraps.
        const bool held = record.owner == this && m_generation != 0 && record.generation == m_generation;
        if (same) {
            // The count stops at the threshold, so it cannot overflow however long a mesh rests.
            record.stableFrames = std::min(record.stableFrames + 1, kLayerStableFrames);
        } else {
            record = {this, entry.mesh, entry.transform, entry.color, entry.sortingOrder, 0, 0};
            // A member that changed is still painted in the layer in its old state, so the whole
            // layer has to be given up.
            broken = broken || held;
        }
        if (record.stableFrames >= kLayerStableFrames) ++candidates;
        if (held && same) {
            ++members;
            entry.layered = true;
        } else if (record.stableFrames >= kLayerStableFrames) {
            ++stableOutside;
        }
    }
    // The member count catches what the loop cannot see: a hidden or removed mesh has no entry at
    // all. If the layer was built from 40 meshes and one is deactivated, only 39 are counted and
    // the layer is dropped.
    const bool layerHolds = m_layerEnabled && layerCurrent && !broken && members == m_layerMembers &&
                            renderer.Surface() != nullptr;
    if (!layerHolds) m_layerValid = false;
    const RectF clip = renderer.CurrentClip();
    const bool wholeOutput = clip.x <= 0 && clip.y <= 0 &&
                             clip.x + clip.w >= static_cast<float>(view.width) &&
                             clip.y + clip.h >= static_cast<float>(view.height);
    // Only where the processor draws the output: there every pixel of the layer is what drawing
    // it directly gives (an OpenGL target texture fills pixels on an edge by another rule).
    const bool rebuild = m_layerEnabled && resting && wholeOutput && candidates > 0 &&
                         (!layerHolds || stableOutside > 0) && renderer.Surface() != nullptr;

    // A rebuild happens when there is no valid layer or when further meshes have become stable
    // outside it. It needs a clip covering the whole output, since the picture kept afterwards
    // must be complete.
    if (rebuild) {
        // The stable meshes go into the layer, transformed, lit and sorted once.
        if (++m_generation == 0) m_generation = 1;
        m_static.clear();
        // Sends AddMesh's triangles into the layer's list. It must be pointed back at m_tris
        // before the remaining entries are drawn, or moving things would end up in the layer.
        m_out = &m_static;
        m_layerMembers = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            Entry& entry = m_entries[i];
            if (!entry.mesh) continue;
            WorldDrawable::LayerRecord& record = static_cast<WorldDrawable*>(entry.component)->m_layer;
            entry.layered = record.stableFrames >= kLayerStableFrames;
            if (!entry.layered) continue;
            record.generation = m_generation;
            ++m_layerMembers;
            // Gives each entry its own range of 16,777,216 sequence numbers by its position in the
            // hierarchy; entry 3 starts at 50,331,648. Layer triangles and frame triangles can so
            // be compared by seq although they are added at different times.
            m_seq = static_cast<uint64_t>(i) << 24;
            AddMesh(*entry.mesh, entry.transform, entry.color, entry.sortingOrder);
        }
        m_out = &m_tris;
        // After this the index in m_static is also the drawing order, which the tile lists and the
        // merging in DrawOverLayer depend on.
        std::stable_sort(m_static.begin(), m_static.end(), [](const Tri& a, const Tri& b) {
            const uint64_t ka = a.Key(), kb = b.Key();
            return ka != kb ? ka < kb : a.seq < b.seq;
        });
        m_layerView = view;
        m_layerBackground = background;
    }
    const bool overLayer = rebuild || layerHolds;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        // Layered entries are skipped only while a layer is in use. Otherwise they are drawn here
        // like the others, even if their flag is set.
        if (overLayer && entry.layered) continue;
        m_seq = static_cast<uint64_t>(i) << 24;
        DrawEntry(entry);
    }
    m_gold.reset();
    m_layerUsed = overLayer;
    if (!overLayer) {
        Flush(renderer);
        return;
    }
    bool restore = true, full = false;
    if (rebuild) {
        // Building paints the layer on the output itself, so there is nothing to put back in this
        // frame.
        restore = false;
        if (!renderer.Handle()) return;
        // The image object is created at the first rebuild. If Begin refuses, full makes
        // DrawOverLayer paint the layer's triangles merged with the frame's, so the frame is
        // complete without a kept picture.
        full = !(m_image ? m_image.get() : (m_image = std::make_unique<LayerImage>()).get())
                    ->Begin(renderer, background, view.width, view.height);
        if (!full) BuildLayer(renderer);
    }
    DrawOverLayer(renderer, restore, full);
    DrawTexts(renderer);
}

// Empties the per-frame lists but leaves m_static and the tile lists alone, because the layer has
// to outlive the frame.
void WorldBatch::Begin(const WorldView& view) {
    m_view = view;
    m_gold.reset();
    m_tris.clear();
    m_texts.clear();
    m_out = &m_tris;
    m_seq = 0;
    m_layerUsed = false;
}

void WorldBatch::AddMesh(const Mesh& mesh, const Affine& transform, Color color, int sortingOrder) {
    const Vec3 toLight = -LightDirection();
    const Vec3 forward = m_view.forward;
    const size_t count = mesh.vertices.size();
    // Every three vertices form one triangle; one or two left over at the end are ignored.
    for (size_t i = 0; i + 2 < count; i += 3) {
        const Vec3 a = transform.Apply(mesh.vertices[i]);
        const Vec3 b = transform.Apply(mesh.vertices[i + 1]);
        const Vec3 c = transform.Apply(mesh.vertices[i + 2]);
        Vec3 normal = Cross(b - a, c - a);
        // A normal along the viewing direction belongs to a face turned away. It is dropped, or
        // for a double-sided mesh its normal is flipped so that the visible side gets the light. A
        // triangle without area has a zero normal and counts as turned away too.
        if (Dot(normal, forward) >= 0) {
            if (!mesh.doubleSided) continue;
            normal = -normal;
        }
        // One brightness per face, from 0.52 when turned from the light to 1.0 when facing it; at
        // 60 degrees the dot product is 0.5 and the result 0.76.
        const float light = kAmbient + kDiffuse * std::max(0.0f, Dot(normal.Normalized(), toLight));
        // Meshes always come out opaque, whatever alpha the colour has, so painting layer
        // triangles again over themselves changes nothing.
        const Color shaded{color.r * light, color.g * light, color.b * light, 1};
        AddScreenTriangle(m_view.WorldToScreen(a), m_view.WorldToScreen(b), m_view.WorldToScreen(c), shaded,
                          sortingOrder);
    }
}

void WorldBatch::AddBillboard(Vec3 world, float size, Color color, int sortingOrder) {
    const Vec3 s = m_view.WorldToScreen(world);
    // Half the side, never below one pixel, so a distant billboard stays visible: size 0.05 at 20
    // pixels per unit would give 0.5 and is raised to 1.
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
    // A segment seen end on has no direction on the screen, and dividing by its length below would
    // fail, so it draws nothing.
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
        // At the last point next equals current, and at the first point previous does, so the ends
        // take the direction of their single piece.
        const Vec3 next = i + 1 < count ? m_view.WorldToScreen(points[i + 1].world) : current;
        Vec2 dir{next.x - previous.x, next.y - previous.y};
        const float length = dir.Length();
        const Vec2 unit = length > 1e-4f ? Vec2{dir.x / length, dir.y / length} : Vec2{1, 0};
        // Unlike segments, a ribbon has no minimum width, so it can taper to nothing.
        const float half = std::max(0.0f, points[i].width) * m_view.pixelsPerUnit * 0.5f;
        const Vec3 left{current.x - unit.y * half, current.y + unit.x * half, current.z};
        const Vec3 right{current.x + unit.y * half, current.y - unit.x * half, current.z};
        if (i > 0) {
            // A triangle carries a single colour, so each piece takes the mean of its two ends and
            // a gradient shows in steps, one per piece.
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

// Centres the text on the point; the final 0 makes DrawTexts rasterise it at its projected size.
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
    // A negative rasterPixels becomes 0, which DrawTexts reads as a request for the projected
    // size.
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
    // The triangle is sorted as a whole by the mean depth of its corners. Triangles that cross
    // each other are not split, so one covers the other entirely.
    const float depth = (a.z + b.z + c.z) / 3.0f;
    const Vec2 points[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    // Triangles reaching only slightly past the output are kept whole, as clipping costs time and
    // adds triangles. On an output 1280 wide, x may run from -256 to 1536.
    if (minX >= -kGuardBand && minY >= -kGuardBand && maxX <= w + kGuardBand && maxY <= h + kGuardBand) {
        Tri& tri = m_out->emplace_back();
        std::copy(points, points + 3, tri.p);
        std::copy(rgba, rgba + 4, tri.rgba);
        tri.depth = depth;
        tri.order = order;
        tri.seq = m_seq++;
        return;
    }
    EmitClipped(points, 3, rgba, depth, order);
}

void WorldBatch::EmitClipped(const Vec2* points, int count, const unsigned char* rgba, float depth,
                             int order) {
    // Triangle clipped to the guard band: at most 3 + 4 vertices.
    Vec2 a[8], b[8];
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    // The passes cut left, right, top and bottom, alternating between the two buffers, so the
    // result ends in b. A sign of -1 keeps coordinates at or above the limit, and 1 keeps those at
    // or below it.
    int n = ClipAgainst(points, count, a, 0, -kGuardBand, -1);
    n = ClipAgainst(a, n, b, 0, w + kGuardBand, 1);
    n = ClipAgainst(b, n, a, 1, -kGuardBand, -1);
    n = ClipAgainst(a, n, b, 1, h + kGuardBand, 1);
    // Splits the convex remainder into a fan around its first vertex: five vertices give three
    // triangles, fewer than three give none. The pieces keep the depth of the uncut triangle, so
    // clipping does not change where it sorts.
    for (int i = 1; i + 1 < n; ++i) {
        Tri& tri = m_out->emplace_back();
        tri.p[0] = b[0];
        tri.p[1] = b[i];
        tri.p[2] = b[i + 1];
        std::copy(rgba, rgba + 4, tri.rgba);
        tri.depth = depth;
        tri.order = order;
        tri.seq = m_seq++;
    }
}

uint64_t WorldBatch::Tri::Key() const {
    // The offset moves signed orders into unsigned range with their ranking intact: -1 becomes
    // 0x7fffffff and 0 becomes 0x80000000. It fills the upper half of the key, so depth only
    // decides between equal orders.
    const uint64_t sortOrder = static_cast<uint64_t>(static_cast<uint32_t>(order + 0x80000000));
    const uint64_t farFirst = ~SortableBits(depth) & 0xffffffffu;
    return (sortOrder << 32) | farFirst;
}

void WorldBatch::SortFrame() {
    // By sorting order, then back to front, then as added.
    m_order.resize(m_tris.size());
    // The index breaks ties between equal keys, so the plain sort still yields the order of
    // adding. m_sorted points into m_tris, so no triangle may be added once this has run.
    for (size_t i = 0; i < m_tris.size(); ++i) m_order[i] = {m_tris[i].Key(), static_cast<uint32_t>(i)};
    std::sort(m_order.begin(), m_order.end());
    m_sorted.resize(m_tris.size());
    for (size_t i = 0; i < m_order.size(); ++i) m_sorted[i] = &m_tris[m_order[i].second];
}

void WorldBatch::Flush(Renderer& renderer) {
    if (!renderer.Handle()) return;
    SortFrame();
    DrawSequence(renderer, m_sorted);
    DrawTexts(renderer);
}

void WorldBatch::DrawSequence(Renderer& renderer, const std::vector<const Tri*>& tris) {
    SDL_Renderer* sdl = renderer.Handle();
    if (!sdl) return;
    // SDL's software renderer fills two neighbouring triangles of one colour that make an upright
    // rectangle as a rectangle, which covers the edge pixels otherwise; which triangles neighbour
    // each other depends on everything else drawn, and a clipped redraw draws less. So the alpha of
    // opaque triangles (unused without blending) alternates, and no two neighbours match.
    const bool software = renderer.Surface() != nullptr;
    m_vertices.resize(tris.size() * 3);
    SDL_Vertex* v = m_vertices.data();
    for (size_t i = 0; i < tris.size(); ++i) {
        const Tri* tri = tris[i];
        const Uint8 alpha = tri->rgba[3] == 255 && software && (i & 1) ? 254 : tri->rgba[3];
        const SDL_Color color{tri->rgba[0], tri->rgba[1], tri->rgba[2], alpha};
        for (int k = 0; k < 3; ++k) {
            v->position = {tri->p[k].x, tri->p[k].y};
            v->color = color;
            v->tex_coord = {0, 0};
            ++v;
        }
    }
    // Opaque runs in one call each, in sorted order; translucent triangles between them go through
    // the renderer's blended triangles, one call per run of one colour.
    const int total = static_cast<int>(m_vertices.size());
    // Looks at the triangle's own alpha, not the vertex's, because an opaque triangle may carry
    // 254 there and would otherwise be taken for a translucent one.
    auto opaque = [&](int vertex) { return tris[vertex / 3]->rgba[3] == 255; };
    for (int begin = 0; begin < total;) {
        const SDL_Color first = m_vertices[begin].color;
        const bool blended = !opaque(begin);
        int end = begin + 3;
        if (blended) {
            // Only neighbours in sorted order are joined. Collecting equal colours from further on
            // would paint them before things that belong behind them.
            while (end < total && !opaque(end) &&
                   std::memcmp(&m_vertices[end].color, &first, sizeof first) == 0)
                end += 3;
            m_points.clear();
            for (int i = begin; i < end; ++i)
                m_points.push_back({m_vertices[i].position.x, m_vertices[i].position.y});
            renderer.DrawTriangles(m_points, Color::Rgb(first.r, first.g, first.b, first.a));
        } else {
            while (end < total && opaque(end)) end += 3;
            // Set for each opaque run, since translucent triangles may have been drawn before it.
            // Without blending the alpha of 254 leaves the colour untouched.
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_RenderGeometry(sdl, nullptr, m_vertices.data() + begin, end - begin, nullptr, 0);
        }
        begin = end;
    }
}

namespace {

// Tiles a triangle may colour (its bounds widened by a pixel for the rasteriser's rounding).
bool TileRange(const Vec2* p, int tilesX, int tilesY, int& x0, int& y0, int& x1, int& y1) {
    const float minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    // Widening matters at tile borders: minX = 64.3 gives 64 - 1 = 63 and so tile 1, although the
    // triangle itself starts in tile 2.
    x0 = std::max(0, static_cast<int>(std::floor(minX)) - 1) / kTile;
    y0 = std::max(0, static_cast<int>(std::floor(minY)) - 1) / kTile;
    x1 = std::min(tilesX * kTile - 1, static_cast<int>(std::floor(maxX)) + 1) / kTile;
    y1 = std::min(tilesY * kTile - 1, static_cast<int>(std::floor(maxY)) + 1) / kTile;
    // Integer division rounds towards zero, so a triangle ending at x = -20 gets x1 = -19 / 32 = 0
    // and would seem to touch tile 0. The tests on maxX and maxY turn such triangles away.
    return x0 <= x1 && y0 <= y1 && maxX >= -1 && maxY >= -1;
}

}  // namespace

// Paints the sorted static triangles and keeps the picture before anything of the current frame is
// drawn over it. Then it lists the triangles per tile, and only at the end marks the layer valid.
void WorldBatch::BuildLayer(Renderer& renderer) {
    m_sequence.resize(m_static.size());
    for (size_t i = 0; i < m_static.size(); ++i) m_sequence[i] = &m_static[i];
    DrawSequence(renderer, m_sequence);
    m_image->End(renderer);
    // Which layer triangles lie on each tile, for the clipped redraws.
    m_tilesX = (m_layerView.width + kTile - 1) / kTile;
    // Rounded up so a partial tile at the edge counts: a height of 720 gives 23 rows, the last one
    // only 16 pixels high.
    m_tilesY = (m_layerView.height + kTile - 1) / kTile;
    const int tiles = m_tilesX * m_tilesY;
    m_tileStart.assign(tiles + 1, 0);
    int x0, y0, x1, y1;
    for (const Tri& tri : m_static) {
        if (!TileRange(tri.p, m_tilesX, m_tilesY, x0, y0, x1, y1)) continue;
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx) ++m_tileStart[ty * m_tilesX + tx + 1];
    }
    // Turns counts into start offsets. Counts of 2, 0 and 3 are stored one place further on and
    // become 0, 2, 2, 5, so tile t owns the entries from m_tileStart[t] up to, but not including,
    // m_tileStart[t + 1].
    for (int t = 0; t < tiles; ++t) m_tileStart[t + 1] += m_tileStart[t];
    m_tileTris.resize(m_tileStart[tiles]);
    m_gathered.assign(m_tileStart.begin(), m_tileStart.end() - 1);  // fill cursors
    for (size_t i = 0; i < m_static.size(); ++i) {
        if (!TileRange(m_static[i].p, m_tilesX, m_tilesY, x0, y0, x1, y1)) continue;
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx)
                m_tileTris[m_gathered[ty * m_tilesX + tx]++] = static_cast<int>(i);
    }
    m_stamp.assign(m_static.size(), 0);
    m_stampValue = 0;
    m_layerValid = true;
}

// Marks the tiles the frame's triangles touch, then repaints just those with layer and frame
// triangles merged. Repainting is needed because a moving triangle can lie behind a layer
// triangle, so it cannot simply go on top of the picture.
void WorldBatch::DrawOverLayer(Renderer& renderer, bool restore, bool full) {
    SortFrame();
    auto before = [](const Tri* a, const Tri* b) {
        const uint64_t ka = a->Key(), kb = b->Key();
        return ka != kb ? ka < kb : a->seq < b->seq;
    };
    const int tiles = m_tilesX * m_tilesY;
    int dirtyCount = 0;
    if (!full) {
        m_dirty.assign(tiles, 0);
        m_tileBoxes.resize(m_sorted.size());
        for (size_t i = 0; i < m_sorted.size(); ++i) {
            Span& box = m_tileBoxes[i];
            if (!TileRange(m_sorted[i]->p, m_tilesX, m_tilesY, box.x0, box.y0, box.x1, box.y1)) {
                // An empty box: x1 = -1 is left of every span, so the overlap test below skips
                // this triangle.
                box = {0, 0, -1, -1};
                continue;
            }
            for (int ty = box.y0; ty <= box.y1; ++ty) {
                for (int tx = box.x0; tx <= box.x1; ++tx) {
                    unsigned char& d = m_dirty[ty * m_tilesX + tx];
                    dirtyCount += d == 0;
                    d = 1;
                }
            }
        }
        // Past half the output a whole redraw is as cheap and needs no gathering.
        full = dirtyCount * 2 > tiles;
    }
    // Merges the two sorted lists into one drawing order. No background is filled on this path, so
    // the output must already hold it.
    if (full) {
        m_sequence.clear();
        m_sequence.reserve(m_static.size() + m_sorted.size());
        size_t d = 0;
        for (const Tri& tri : m_static) {
            while (d < m_sorted.size() && before(m_sorted[d], &tri)) m_sequence.push_back(m_sorted[d++]);
            m_sequence.push_back(&tri);
        }
        while (d < m_sorted.size()) m_sequence.push_back(m_sorted[d++]);
        DrawSequence(renderer, m_sequence);
        return;
    }
    // Comes before the early return, so a frame in which nothing moves still shows the layer.
    if (restore) m_image->Restore(renderer);
    if (dirtyCount == 0) return;
    // Rows of dirty tiles as spans, joined downwards while they keep their columns.
    m_spans.clear();
    m_open.clear();
    for (int ty = 0; ty < m_tilesY; ++ty) {
        m_nextOpen.clear();
        for (int tx = 0; tx < m_tilesX;) {
            if (!m_dirty[ty * m_tilesX + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end + 1 < m_tilesX && m_dirty[ty * m_tilesX + end + 1]) ++end;
            int joined = -1;
            // Only spans that reached the previous row can grow, and only with identical columns.
            // Columns 3 to 5 dirty in rows 2 and 3 make one span; columns 3 to 6 in row 4 start
            // another. Spans never overlap, so translucent triangles are not blended twice.
            for (int k : m_open) {
                if (m_spans[k].x0 == tx && m_spans[k].x1 == end) joined = k;
            }
            if (joined >= 0) {
                m_spans[joined].y1 = ty;
            } else {
                joined = static_cast<int>(m_spans.size());
                m_spans.push_back({tx, ty, end, ty});
            }
            m_nextOpen.push_back(joined);
            tx = end + 1;
        }
        std::swap(m_open, m_nextOpen);
    }
    const float w = static_cast<float>(m_view.width), h = static_cast<float>(m_view.height);
    const Color background{m_layerBackground.r, m_layerBackground.g, m_layerBackground.b, 1};
    for (const Span& span : m_spans) {
        // The layer's triangles on the span's tiles, once each, in the layer's order.
        if (++m_stampValue == 0) {
            // After the counter wraps, old stamps could equal new values and hide triangles, so
            // all are cleared and counting restarts at 1.
            std::fill(m_stamp.begin(), m_stamp.end(), 0);
            m_stampValue = 1;
        }
        m_gathered.clear();
        for (int ty = span.y0; ty <= span.y1; ++ty) {
            for (int tx = span.x0; tx <= span.x1; ++tx) {
                const int t = ty * m_tilesX + tx;
                for (int k = m_tileStart[t]; k < m_tileStart[t + 1]; ++k) {
                    const int index = m_tileTris[k];
                    // A triangle is listed on every tile it touches; the stamp lets it through
                    // once per span.
                    if (m_stamp[index] == m_stampValue) continue;
                    m_stamp[index] = m_stampValue;
                    m_gathered.push_back(index);
                }
            }
        }
        // Indices arrive tile by tile. Sorting them restores the layer's drawing order, because
        // m_static itself is sorted.
        std::sort(m_gathered.begin(), m_gathered.end());
        const RectF rect{static_cast<float>(span.x0 * kTile), static_cast<float>(span.y0 * kTile),
                         std::min(w, static_cast<float>((span.x1 + 1) * kTile)) - span.x0 * kTile,
                         std::min(h, static_cast<float>((span.y1 + 1) * kTile)) - span.y0 * kTile};
        // Merged with the frame's triangles that reach the span.
        m_sequence.clear();
        size_t g = 0;
        for (size_t i = 0; i < m_sorted.size(); ++i) {
            const Span& box = m_tileBoxes[i];
            // Compares whole tiles, so a triangle may pass without touching the span's pixels; the
            // clip takes care of the rest.
            if (box.x1 < span.x0 || box.x0 > span.x1 || box.y1 < span.y0 || box.y0 > span.y1) continue;
            const Tri* tri = m_sorted[i];
            while (g < m_gathered.size() && before(&m_static[m_gathered[g]], tri))
                m_sequence.push_back(&m_static[m_gathered[g++]]);
            m_sequence.push_back(tri);
        }
        while (g < m_gathered.size()) m_sequence.push_back(&m_static[m_gathered[g++]]);
        // Triangles usually reach beyond the span, and the clip keeps them from painting over
        // neighbouring tiles that are already right.
        renderer.PushClip(rect);
        renderer.FillRect(rect, background);
        DrawSequence(renderer, m_sequence);
        renderer.PopClip();
    }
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
        // With a fixed raster size the glyphs are scaled to the projected size: 48 raster pixels
        // shown at 24 give 0.5. The text can then change size on screen while its style, and with
        // it the cached layout, stays the same.
        const float scale = static_cast<float>(projected) / static_cast<float>(style.size);
        style.bold = text.bold;
        const Vec2 anchor{std::clamp(text.anchor.x, 0.0f, 1.0f), std::clamp(text.anchor.y, 0.0f, 1.0f)};
        const int column = anchor.x < 0.25f ? 0 : anchor.x < 0.75f ? 1 : 2;
        // Relies on the order of TextAlign, where MiddleLeft, MiddleCenter and MiddleRight are 3,
        // 4 and 5; an anchor x of 0.5 gives column 1 and so MiddleCenter.
        style.align = static_cast<TextAlign>(3 + column);  // the box is the block's own size
        const TextLayout& layout = renderer.Layout(text.text, style, 0);
        const float boxW = layout.width * scale, boxH = layout.height * scale;
        // The anchor's y counts upwards from the block's bottom while screen y grows downwards. An
        // anchor y of 0 with a box 40 high puts the top 40 pixels above the point, so the text
        // stands on it.
        const RectF box{text.screen.x - anchor.x * boxW, text.screen.y - (1 - anchor.y) * boxH, boxW, boxH};
        if (box.x > w || box.y > h || box.x + box.w < 0 || box.y + box.h < 0) continue;
        // The shadow's offset grows with the text, 2 pixels at size 28, but never falls below one
        // pixel.
        const float shadow = std::max(1.0f, static_cast<float>(projected) / 14.0f);
        // The shadow takes its alpha from the text's, so both fade out together.
        style.color = {0, 0, 0, 0.55f * text.color.a};
        renderer.DrawText(text.text, {box.x + shadow, box.y + shadow, box.w, box.h}, style, scale);
        style.color = text.color;
        renderer.DrawText(text.text, box, style, scale);
    }
}

}  // namespace engine
