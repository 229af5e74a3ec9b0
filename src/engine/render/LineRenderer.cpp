/*
 * Turns the stored points into world space, one transform for the whole polyline, and hands each
 * consecutive pair to the batch as a segment; Load fills the same fields from a template.
 */
#include "engine/render/LineRenderer.h"

#include "engine/scene/Node.h"

namespace engine {

void LineRenderer::DrawWorld(WorldBatch& batch) {
    if (m_points.size() < 2) return;
    // Points already in world space get the identity Affine, so one loop serves both modes.
    const Affine toWorld = m_useWorldSpace ? Affine{} : WorldTransform(GetNode());
    Vec3 previous = toWorld.Apply(m_points[0]);
    for (size_t i = 1; i < m_points.size(); ++i) {
        const Vec3 next = toWorld.Apply(m_points[i]);
        batch.AddSegment(previous, next, m_width, m_color, m_sortingOrder);
        previous = next;
    }
}

void LineRenderer::Load(LineRenderer& line, const Fields& fields) {
    fields.Read("points", line.m_points);
    fields.Read("useWorldSpace", line.m_useWorldSpace);
    fields.Read("width", line.m_width);
    fields.Read("color", line.m_color);
    fields.Read("sortingOrder", line.m_sortingOrder);
}

}  // namespace engine
