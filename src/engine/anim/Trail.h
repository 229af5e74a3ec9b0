#pragma once
// Trail effect stand-in: while emitting, remembers the node's world positions of the last `time`
// seconds (at most kMaxPoints, a new point when the node has moved `minVertexDistance`), which the
// renderer draws as a fading ribbon of `width` and `color`. The points live in a fixed ring, so a
// moving trail allocates nothing. Points are cleared when the trail becomes active again, so a
// figure that reappears elsewhere draws no streak from its old place.

#include <array>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Trail : public Component {
  public:
    static constexpr int kMaxPoints = 64;

    bool Emitting() const { return m_emitting; }
    void SetEmitting(bool emitting) { m_emitting = emitting; }
    float Time() const { return m_time; }  // seconds a point lives
    void SetTime(float seconds) { m_time = seconds > 0 ? seconds : 0; }
    Color TrailColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float Width() const { return m_width; }
    float MinVertexDistance() const { return m_minVertexDistance; }
    bool UnscaledTime() const { return m_unscaledTime; }

    void Clear() { m_count = 0; }
    // Points from the oldest (index 0) to the newest.
    int PointCount() const { return m_count; }
    Vec3 Point(int index) const { return m_points[Slot(index)].position; }
    // Seconds since the point was laid.
    float PointAge(int index) const { return m_now - m_points[Slot(index)].born; }

    static void Load(Trail& trail, const Fields& fields);

  protected:
    void OnEnable() override { Clear(); }
    void Update() override;

  private:
    struct Sample {
        Vec3 position;
        float born = 0;
    };
    int Slot(int index) const { return (m_first + index) % kMaxPoints; }

    bool m_emitting = true;
    float m_time = 0.5f;
    Color m_color = Color::White();
    float m_width = 0.3f;
    float m_minVertexDistance = 0.1f;
    bool m_unscaledTime = false;

    std::array<Sample, kMaxPoints> m_points{};
    int m_first = 0;
    int m_count = 0;
    float m_now = 0;
};

}  // namespace engine
