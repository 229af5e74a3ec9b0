/*
 * Turns anchors, pivot and size delta into a size and a local position for the node, and folds
 * moves made directly on the node back into the anchored position. The link between the two is
 * m_written, the x and y last exchanged with the node: a difference found later counts as an
 * outside move. Layout derives the reference point and size from the parent's rectangle, while
 * ScreenBounds depends on the mapping set separately through SetScreenMapping.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

struct AnchorPreset {
    const char* name;
    Vec2 min, max, pivot;
};

// Each point preset puts the pivot on the anchor itself, so an anchored position of zero sits
// flush: "topLeft" has both at (0, 1), the top-left corner with y up.
constexpr AnchorPreset kPresets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"topStretch", {0, 1}, {1, 1}, {0.5f, 1}},
    {"bottomStretch", {0, 0}, {1, 0}, {0.5f, 0}},
    {"topLeft", {0, 1}, {0, 1}, {0, 1}},
    {"topRight", {1, 1}, {1, 1}, {1, 1}},
    {"bottomLeft", {0, 0}, {0, 0}, {0, 0}},
    {"bottomRight", {1, 0}, {1, 0}, {1, 0}},
};

Vec2 NodeLocal(const Node& node) {
    const Vec3 p = node.LocalPosition();
    return {p.x, p.y};
}

}  // namespace

// If m_written is (10, 0) and a tween has moved the node to (15, 0), the anchored position gains 5
// in x. A second call then finds no difference and adds nothing.
void RectTransform::SyncFromNode() const {
    if (!NodePtr()) return;
    const Vec2 local = NodeLocal(GetNode());
    if (local == m_written) return;
    m_anchoredPosition = m_anchoredPosition + (local - m_written);
    m_written = local;
}

Vec2 RectTransform::AnchoredPosition() const {
    SyncFromNode();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    SyncFromNode();
    m_anchoredPosition = p;
    if (!NodePtr()) return;
    // Uses the reference point of the last layout, so the node moves at once instead of waiting
    // for the next pass.
    const Vec2 local = m_anchorRef + p;
    const Vec3 old = GetNode().LocalPosition();
    GetNode().SetLocalPosition({local.x, local.y, old.z});
    // Without this the next SyncFromNode would take the move for an outside one and add it again.
    m_written = local;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // The anchored part is what the last layout gave beyond the size delta.
    if (axis == 0) {
        // With a size of 300 and a delta of 100 the anchors supply 200, so asking for 250 leaves a
        // delta of 50.
        m_sizeDelta.x = size - (m_size.x - m_sizeDelta.x);
        m_size.x = size;
    } else {
        m_sizeDelta.y = size - (m_size.y - m_sizeDelta.y);
        m_size.y = size;
    }
}

Vec2 RectTransform::Scale() const {
    if (!NodePtr()) return {1, 1};
    const Vec3 s = GetNode().LocalScale();
    return {s.x, s.y};
}

void RectTransform::SetScale(Vec2 s) {
    if (!NodePtr()) return;
    const Vec3 old = GetNode().LocalScale();
    GetNode().SetLocalScale({s.x, s.y, old.z});
}

float RectTransform::Rotation() const {
    if (!NodePtr()) return 0;
    const Quat q = GetNode().LocalRotation();
    if (q.x == 0 && q.y == 0 && q.z == 0) return 0;
    float degrees = GetNode().LocalEulerAngles().z;
    // Gives a signed angle: 270 becomes -90.
    if (degrees > 180) degrees -= 360;
    return degrees;
}

void RectTransform::SetRotation(float degrees) {
    if (NodePtr()) GetNode().SetLocalEulerAngles({0, 0, degrees});
}

// All four corners are mapped because under rotation any of them can be the extreme one.
RectF RectTransform::ScreenBounds() const {
    const LocalRect r = Rect();
    const Vec2 corners[4] = {m_world.Apply(r.Min()), m_world.Apply({r.x + r.width, r.y}),
                             m_world.Apply(r.Max()), m_world.Apply({r.x, r.y + r.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::Layout(Vec2 parentMin, Vec2 parentSize) {
    // Must come first: an outside move is measured against the old position, and would be
    // overwritten below if not absorbed here.
    SyncFromNode();
    // The pivot picks the point between the anchors: anchors 0 to 1, pivot 0.5 and a parent from
    // -200 with width 400 give -200 + 0.5 * 400 = 0.
    m_anchorRef = {parentMin.x + Lerp(m_anchorMin.x, m_anchorMax.x, m_pivot.x) * parentSize.x,
                   parentMin.y + Lerp(m_anchorMin.y, m_anchorMax.y, m_pivot.y) * parentSize.y};
    m_size = {(m_anchorMax.x - m_anchorMin.x) * parentSize.x + m_sizeDelta.x,
              (m_anchorMax.y - m_anchorMin.y) * parentSize.y + m_sizeDelta.y};
    const Vec2 local = m_anchorRef + m_anchoredPosition;
    if (local != m_written && NodePtr()) {
        const Vec3 old = GetNode().LocalPosition();
        GetNode().SetLocalPosition({local.x, local.y, old.z});
        m_written = local;
    }
}

// The preset is applied before the explicit anchor and pivot fields, so those can override parts
// of it.
void RectTransform::Load(RectTransform& rect, const Fields& fields) {
    std::string preset;
    fields.Read("anchors", preset);
    if (!preset.empty()) {
        const auto* found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                         [&](const AnchorPreset& p) { return preset == p.name; });
        if (found != std::end(kPresets)) {
            rect.m_anchorMin = found->min;
            rect.m_anchorMax = found->max;
            rect.m_pivot = found->pivot;
            // A zero delta makes the rectangle match the parent exactly.
            if (preset == "stretch") rect.m_sizeDelta = {0, 0};
        } else {
            log::Warning("ui", "unknown anchor preset \"" + preset + "\"");
        }
    }
    fields.Read("anchorMin", rect.m_anchorMin);
    fields.Read("anchorMax", rect.m_anchorMax);
    fields.Read("pivot", rect.m_pivot);
    fields.Read("sizeDelta", rect.m_sizeDelta);
    // Serves as the size until a layout adds the anchored part.
    rect.m_size = rect.m_sizeDelta;
    // Setting the position writes to the node, so without the field the node keeps its own local
    // position, which the next sync takes into the anchored position.
    if (fields.Has("anchoredPosition")) {
        Vec2 p;
        fields.Read("anchoredPosition", p);
        rect.SetAnchoredPosition(p);
    }
    if (fields.Has("scale")) {
        Vec2 s{1, 1};
        fields.Read("scale", s);
        rect.SetScale(s);
    }
    if (fields.Has("rotation")) {
        float degrees = 0;
        fields.Read("rotation", degrees);
        rect.SetRotation(degrees);
    }
}

}  // namespace engine
