/*
 * Keeps a ring of timed positions: Update moves the trail's own clock, drops expired points, then
 * may add one at the node.
 */
#include "engine/anim/Trail.h"

#include "engine/scene/Node.h"
#include "engine/time/Clock.h"

namespace engine {

void Trail::Update() {
    const Clock& clock = GameClock();
    m_now += static_cast<float>(m_unscaledTime ? clock.UnscaledDeltaTime() : clock.DeltaTime());
    // Points are in order of birth, so the loop can stop at the first one still young enough. It
    // runs before the emitting check, so a trail that stopped emitting still fades out.
    while (m_count > 0 && PointAge(0) > m_time) {
        m_first = (m_first + 1) % kMaxPoints;
        --m_count;
    }
    if (!m_emitting) return;
    const Vec3 here = GetNode().Position();
    if (m_count > 0 && Distance(Point(m_count - 1), here) < m_minVertexDistance) return;
    // When full, the oldest point gives up its slot: m_first 60 becomes 61, and the new point
    // lands in (61 + 63) % 64 = 60.
    if (m_count == kMaxPoints) {
        m_first = (m_first + 1) % kMaxPoints;
        --m_count;
    }
    m_points[Slot(m_count)] = {here, m_now};
    ++m_count;
}

void Trail::Load(Trail& trail, const Fields& fields) {
    fields.Read("emitting", trail.m_emitting);
    float time = trail.m_time;
    fields.Read("time", time);
    trail.SetTime(time);
    fields.Read("color", trail.m_color);
    fields.Read("width", trail.m_width);
    fields.Read("minVertexDistance", trail.m_minVertexDistance);
    fields.Read("unscaledTime", trail.m_unscaledTime);
}

}  // namespace engine
