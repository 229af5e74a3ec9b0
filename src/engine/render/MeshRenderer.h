#pragma once
// A primitive mesh drawn in the world pass: shape, size, an offset and rotation from its node, and
// a colour, flat-shaded by the fixed light. The sorting order puts whole layers before others
// (ground planes use a lower order than what stands on them); within an order triangles are drawn
// back to front. Under a gold MaterialSwitch (on the node or an ancestor) the colour becomes the
// gold colour shaded by the mesh colour's brightness.

#include "engine/render/Mesh.h"
#include "engine/render/WorldBatch.h"
#include "engine/scene/Fields.h"

namespace engine {

class MeshRenderer : public WorldDrawable {
  public:
    MeshShape Shape() const { return m_shape; }
    void SetShape(MeshShape shape) { m_shape = shape; }
    Vec3 Size() const { return m_size; }
    void SetSize(Vec3 size) { m_size = size; }
    Vec3 Offset() const { return m_offset; }
    void SetOffset(Vec3 offset) { m_offset = offset; }
    Vec3 Rotation() const { return m_rotation; }
    void SetRotation(Vec3 eulerDegrees) { m_rotation = eulerDegrees; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    void DrawWorld(WorldBatch& batch) override;
    const Mesh* LayerMesh(std::optional<Color> gold, Affine& transform, Color& color,
                          int& sortingOrder) const override;

    // Fields: shape ("box", "cylinder", "sphere", "plane", "quad", "prism"), size [x,y,z],
    // offset [x,y,z], rotation [ex,ey,ez] degrees, color, sortingOrder.
    static void Load(MeshRenderer& mesh, const Fields& fields);

  private:
    MeshShape m_shape = MeshShape::Box;
    Vec3 m_size = Vec3::One();  // in the node's local units
    Vec3 m_offset;              // centre of the shape in the node's local space
    Vec3 m_rotation;            // shape rotation in the node's local space, degrees
    Color m_color = Color::Rgb(200, 200, 200);
    int m_sortingOrder = 0;
};

}  // namespace engine
