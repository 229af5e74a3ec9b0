#pragma once
// The world pass. Drawables (components deriving from WorldDrawable) and the animation layer's
// effects (Particles, Trail, TextMesh) add flat-shaded triangles, screen-facing quads, bands,
// ribbons and texts to the batch; the batch projects them with the frame's WorldView, culls back
// faces and what lies off screen, clips what reaches past a guard band around the output (SDL's
// software rasteriser misdraws far off-screen vertices), sorts by sorting order and then back to
// front, and draws the triangles with one colour per face in as few calls as the order allows:
// opaque runs in one SDL_RenderGeometry call without blending (the software renderer's fast path),
// translucent effect triangles (billboards, bands and ribbons whose colour alpha is below 1)
// blended in their place in the order through Renderer::DrawTriangles. Meshes are opaque: their colour alpha
// is ignored. Texts are drawn after the geometry, farthest first.
//
// While DrawScene draws a drawable, GoldLook() gives the gold colour of the nearest enabled
// MaterialSwitch on the drawable's node or an ancestor, when that switch is gold.
//
// The world layer: most of a city stands still, so DrawScene keeps the meshes that have not changed
// for a while (kLayerStableFrames) transformed, lit and sorted, drawn once into a cached image of the
// world while the camera rests. Each frame then starts from that image and redraws, clipped to the
// tiles that the frame's moving geometry touches, everything there in the one painter's order (the
// layer's triangles and the frame's merged), so a frame shows exactly what drawing it all would. A
// moved camera, another output size or background, or a layer mesh that changed or went away drops
// the layer; it is made again on the first frame the camera rests, with the meshes stable by then.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/WorldView.h"
#include "engine/scene/Component.h"

struct SDL_Vertex;

namespace engine {

class Node;
class Renderer;
class Scene;
class WorldBatch;

// A component that draws itself in the world pass.
class WorldDrawable : public Component {
  public:
    virtual void DrawWorld(WorldBatch& batch) = 0;
    // A drawable that draws exactly one mesh, placed and coloured as `transform`, `color` and
    // `sortingOrder` say (given the gold look over it), returns that mesh; the world layer may then
    // keep its triangles while those stay the same. Null (the default): drawn every frame.
    virtual const Mesh* LayerMesh(std::optional<Color> gold, Affine& transform, Color& color,
                                  int& sortingOrder) const {
        (void)gold, (void)transform, (void)color, (void)sortingOrder;
        return nullptr;
    }

  private:
    friend class WorldBatch;
    // The world layer's record of this drawable: what it drew last frame and since when.
    struct LayerRecord {
        const WorldBatch* owner = nullptr;  // the batch that keeps this record
        const Mesh* mesh = nullptr;
        Affine transform;
        Color color;
        int sortingOrder = 0;
        int stableFrames = 0;
        uint32_t generation = 0;  // the layer that holds its triangles (0: none)
    };
    LayerRecord m_layer;
};

// Direction the light travels (down, to the right and away from the camera), normalised.
Vec3 LightDirection();

// `gold` shaded by the brightness of `original`, so that a gold figure keeps its light and dark parts.
Color GoldShade(Color gold, Color original);

class WorldBatch {
  public:
    // One point of a ribbon: a world position, the width there (world units) and the colour there.
    struct RibbonPoint {
        Vec3 world;
        float width = 0;
        Color color;
    };

    WorldBatch();
    ~WorldBatch();
    WorldBatch(const WorldBatch&) = delete;
    WorldBatch& operator=(const WorldBatch&) = delete;

    // Frames a mesh stays the same before the world layer takes it.
    static constexpr int kLayerStableFrames = 30;

    // Collects every active and enabled drawable and effect of the scene (tree order) and draws
    // the batch over `background` (what the frame was cleared to), through the world layer when
    // it is on.
    void DrawScene(Renderer& renderer, Scene& scene, const WorldView& view,
                   Color background = Color::Rgb(0, 0, 0));
    // The world layer on (the default) or off (every triangle drawn every frame).
    void SetLayerEnabled(bool enabled);
    bool LayerEnabled() const { return m_layerEnabled; }
    // Whether the last DrawScene started from the layer, and its number of triangles.
    bool LayerUsed() const { return m_layerUsed; }
    int LayerTriangleCount() const { return static_cast<int>(m_static.size()); }

    void Begin(const WorldView& view);
    const WorldView& View() const { return m_view; }
    // The gold look over the drawable being drawn by DrawScene; none outside it or when normal.
    std::optional<Color> GoldLook() const { return m_gold; }
    // `mesh` placed by `transform` (mesh units to world).
    void AddMesh(const Mesh& mesh, const Affine& transform, Color color, int sortingOrder = 0);
    void AddShape(MeshShape shape, const Affine& transform, Color color, int sortingOrder = 0) {
        AddMesh(PrimitiveMesh(shape), transform, color, sortingOrder);
    }
    // A square facing the camera centred on a world point, `size` world units across (at least
    // two pixels), unshaded; translucent when color.a < 1.
    void AddBillboard(Vec3 world, float size, Color color, int sortingOrder = 0);
    // A flat band between two world points, `width` world units wide (at least two pixels);
    // translucent when color.a < 1.
    void AddSegment(Vec3 a, Vec3 b, float width, Color color, int sortingOrder = 0);
    // A strip facing the camera through `count` points, its width and colour following the points
    // (a width may fall to 0); each piece takes the mean colour of its two ends.
    void AddRibbon(const RibbonPoint* points, int count, int sortingOrder = 0);
    // Text centred on a world point; `size` is the letter height in world units.
    void AddText(Vec3 world, std::string text, float size, Color color, bool bold = false);
    // Text whose block (lines aligned by the anchor's column) is placed so that `anchor` — (0, 0)
    // its lower left ... (1, 1) its upper right — lies on the projected world point. `size` is the
    // line height in world units. rasterPixels > 0: glyphs are rasterised at that pixel size and
    // scaled to the projected size (0: rasterised at the projected size).
    void AddAnchoredText(Vec3 world, std::string_view text, float size, Color color, Vec2 anchor,
                         int rasterPixels = 0, bool bold = false);
    // Sorts and draws everything added since Begin.
    void Flush(Renderer& renderer);

    int TriangleCount() const { return static_cast<int>(m_tris.size()); }
    int TextCount() const { return static_cast<int>(m_texts.size()); }

  private:
    struct Tri {
        Vec2 p[3];
        unsigned char rgba[4];
        float depth;
        int order;
        uint64_t seq;  // insertion order: drawable index, then triangle within it
        uint64_t Key() const;
    };
    struct Span {
        int x0, y0, x1, y1;  // tiles, inclusive
    };
    class LayerImage;
    struct WorldText {
        Vec3 screen;
        std::string text;
        float pixelSize;  // line height on screen
        Color color;
        bool bold;
        Vec2 anchor;  // (0, 0) lower left .. (1, 1) upper right of the block at `screen`
        int rasterPixels;
    };
    struct Entry {
        Component* component;
        int kind;  // 0 drawable, 1 particles, 2 trail, 3 text mesh
        std::optional<Color> gold;
        // A drawable's one mesh and its placement this frame (LayerMesh), and whether the layer
        // holds its triangles.
        const Mesh* mesh = nullptr;
        Affine transform;
        Color color;
        int sortingOrder = 0;
        bool layered = false;
    };
    void Collect(const Node& node, std::optional<Color> gold);
    void DrawEntry(const Entry& entry);
    void AddMeshTo(std::vector<Tri>& out, const Mesh& mesh, const Affine& transform, Color color,
                   int sortingOrder);
    void AddScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Color color, int order);
    void EmitClipped(const Vec2* points, int count, const unsigned char* rgba, float depth, int order);
    // Sorts the frame's triangles into m_sorted.
    void SortFrame();
    // Draws triangles in the order given: opaque runs in one call each, translucent ones blended.
    void DrawSequence(Renderer& renderer, const std::vector<const Tri*>& tris);
    // The frame over the layer: the layer image (restore), then the tiles the frame's triangles
    // touch, redrawn in order; full: every triangle of the layer and the frame, unclipped.
    void DrawOverLayer(Renderer& renderer, bool restore, bool full);
    void BuildLayer(Renderer& renderer);
    void DrawTexts(Renderer& renderer);

    WorldView m_view;
    std::optional<Color> m_gold;
    std::vector<Tri> m_tris;
    std::vector<WorldText> m_texts;
    std::vector<std::pair<uint64_t, uint32_t>> m_order;  // scratch: sort key, triangle index
    std::vector<SDL_Vertex> m_vertices;                  // scratch: what SDL_RenderGeometry draws
    std::vector<Vec2> m_points;                          // scratch: one run of translucent triangles
    std::vector<Entry> m_entries;                        // scratch: what DrawScene draws
    std::vector<Tri>* m_out = &m_tris;                   // where added triangles go
    uint64_t m_seq = 0;                                  // next triangle's insertion order
    std::vector<const Tri*> m_sorted;                    // scratch: the frame's triangles in order
    std::vector<const Tri*> m_sequence;                  // scratch: one clipped redraw

    // The world layer.
    bool m_layerEnabled = true;
    bool m_layerUsed = false;
    bool m_layerValid = false;
    uint32_t m_generation = 0;
    int m_layerMembers = 0;
    WorldView m_layerView;
    WorldView m_previousView;
    bool m_havePrevious = false;
    Color m_layerBackground;
    std::vector<Tri> m_static;                 // the layer's triangles, in drawing order
    std::vector<int> m_tileStart, m_tileTris;  // per tile of the output: the layer triangles there
    std::vector<uint32_t> m_stamp;             // scratch: layer triangles already gathered
    uint32_t m_stampValue = 0;
    std::vector<unsigned char> m_dirty;   // scratch: tiles the frame's triangles touch
    std::vector<Span> m_spans;            // scratch
    std::vector<Span> m_tileBoxes;        // scratch: tiles of each of the frame's triangles
    std::vector<int> m_open, m_nextOpen;  // scratch: spans the next row may extend
    std::vector<int> m_gathered;          // scratch
    int m_tilesX = 0, m_tilesY = 0;
    std::unique_ptr<LayerImage> m_image;
};

}  // namespace engine
