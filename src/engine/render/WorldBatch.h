#pragma once
// The world pass. Drawables (components deriving from WorldDrawable) add flat-shaded triangles,
// screen-facing quads, line segments and texts to the batch; the batch projects them on the CPU,
// culls back faces and what lies off screen, clips what reaches past a guard band around the
// output (SDL's software rasteriser misdraws far off-screen vertices), sorts by sorting order and
// then back to front, and draws every triangle in one opaque SDL_RenderGeometry call with one
// colour per face (the software renderer's fast path). Texts are drawn after the geometry.
// The world is opaque: colour alpha is ignored here.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/WorldView.h"
#include "engine/scene/Component.h"

struct SDL_Vertex;

namespace engine {

class Renderer;
class Scene;
class WorldBatch;

// A component that draws itself in the world pass.
class WorldDrawable : public Component {
  public:
    virtual void DrawWorld(WorldBatch& batch) = 0;
};

// Direction the light travels (down, to the right and away from the camera), normalised.
Vec3 LightDirection();

class WorldBatch {
  public:
    WorldBatch();
    ~WorldBatch();
    WorldBatch(const WorldBatch&) = delete;
    WorldBatch& operator=(const WorldBatch&) = delete;

    // Collects every active drawable of the scene (tree order) and draws the batch.
    void DrawScene(Renderer& renderer, Scene& scene, const WorldView& view);

    void Begin(const WorldView& view);
    const WorldView& View() const { return m_view; }
    // `mesh` placed by `transform` (mesh units to world).
    void AddMesh(const Mesh& mesh, const Affine& transform, Color color, int sortingOrder = 0);
    void AddShape(MeshShape shape, const Affine& transform, Color color, int sortingOrder = 0) {
        AddMesh(PrimitiveMesh(shape), transform, color, sortingOrder);
    }
    // A square facing the camera centred on a world point, `size` world units across (at least
    // two pixels), unshaded.
    void AddBillboard(Vec3 world, float size, Color color, int sortingOrder = 0);
    // A flat band between two world points, `width` world units wide (at least two pixels).
    void AddSegment(Vec3 a, Vec3 b, float width, Color color, int sortingOrder = 0);
    // Text centred on a world point; `size` is the letter height in world units.
    void AddText(Vec3 world, std::string text, float size, Color color, bool bold = false);
    // Sorts and draws everything added since Begin.
    void Flush(Renderer& renderer);

    int TriangleCount() const { return static_cast<int>(m_tris.size()); }

  private:
    struct Tri {
        Vec2 p[3];
        unsigned char rgb[3];
        float depth;
        int order;
    };
    struct WorldText {
        Vec3 screen;
        std::string text;
        float pixelSize;
        Color color;
        bool bold;
    };
    void AddScreenTriangle(const Vec3& a, const Vec3& b, const Vec3& c, Color color, int order);
    void EmitClipped(const Vec2* points, int count, const unsigned char* rgb, float depth, int order);

    WorldView m_view;
    std::vector<Tri> m_tris;
    std::vector<WorldText> m_texts;
    std::vector<std::pair<uint64_t, uint32_t>> m_order;  // scratch: sort key, triangle index
    std::vector<SDL_Vertex> m_vertices;                  // scratch: what SDL_RenderGeometry draws
    std::vector<WorldDrawable*> m_drawables;
};

}  // namespace engine
