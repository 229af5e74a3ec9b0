#pragma once
// A polyline drawn in the world pass as flat bands between consecutive points (ropes, chains).
// Points are in the node's local space unless useWorldSpace; width is in world units and never
// thinner than two pixels on screen.

#include <vector>

#include "engine/render/WorldBatch.h"
#include "engine/scene/Fields.h"

namespace engine {

class LineRenderer : public WorldDrawable {
  public:
    const std::vector<Vec3>& Points() const { return m_points; }
    void SetPoints(std::vector<Vec3> points) { m_points = std::move(points); }
    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

    void DrawWorld(WorldBatch& batch) override;

    // Fields: points [[x,y,z], ...], useWorldSpace, width, color, sortingOrder.
    static void Load(LineRenderer& line, const Fields& fields);

  private:
    std::vector<Vec3> m_points;
    bool m_useWorldSpace = false;
    float m_width = 0.3f;
    Color m_color = Color::Rgb(150, 110, 60);
    int m_sortingOrder = 0;
};

}  // namespace engine
