#pragma once
// Small authored layouts for the navigation tests, in metres on the ground plane (y = 0):
// an L-shaped street (a leg along x and a leg along z), a room north of the first leg reached through
// a door 4 m wide, and a platform far west that nothing connects to.

#include <vector>

#include "engine/math/Vec.h"
#include "engine/nav/NavMesh.h"

namespace nav_test {

struct Rect {
    float x0, z0, x1, z1;
    bool Contains(engine::Vec3 p, float margin = 0.0f) const {
        return p.x >= x0 - margin && p.x <= x1 + margin && p.z >= z0 - margin && p.z <= z1 + margin;
    }
};

inline const Rect kStreetA{0, 0, 40, 6};    // the leg along x
inline const Rect kStreetB{34, 0, 40, 40};  // the leg along z
inline const Rect kDoor{16, 6, 20, 14};     // layout 1's door from street A into the room
inline const Rect kRoom{10, 14, 26, 30};
inline const Rect kIsland{-30, 20, -20, 30};
// Layout 2 moves the door east; the old door is wall.
inline const Rect kDoor2{22, 6, 26, 14};

inline void AddQuad(engine::NavGeometry& g, const Rect& r, float y = 0.0f, bool reversed = false) {
    const int base = static_cast<int>(g.vertices.size());
    g.vertices.push_back({r.x0, y, r.z0});
    g.vertices.push_back({r.x1, y, r.z0});
    g.vertices.push_back({r.x1, y, r.z1});
    g.vertices.push_back({r.x0, y, r.z1});
    // Faces up: (v1 - v0) x (v2 - v0) has a positive y for this order.
    const int up[6] = {0, 2, 1, 0, 3, 2};
    const int down[6] = {0, 1, 2, 0, 2, 3};
    for (int i : reversed ? down : up) g.walkable.push_back(base + i);
}

inline engine::NavGeometry Layout(const Rect& door, bool reversed = false) {
    engine::NavGeometry g;
    for (const Rect* r : {&kStreetA, &kStreetB, &door, &kRoom, &kIsland}) AddQuad(g, *r, 0.0f, reversed);
    return g;
}

inline bool OnLayout(engine::Vec3 p, const Rect& door, float margin = 0.05f) {
    for (const Rect* r : {&kStreetA, &kStreetB, &door, &kRoom, &kIsland}) {
        if (r->Contains(p, margin)) return true;
    }
    return false;
}

}  // namespace nav_test
