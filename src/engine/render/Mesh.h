#pragma once
// Primitive meshes of the world pass and the affine transforms that place them. Every primitive is a
// unit shape centred on the origin (box and sphere 1 across, cylinder 1 across and 1 high along y,
// plane 1×1 in x–z facing +y, quad 1×1 in x–y facing −z, prism a box whose top ridge runs along x).
// Triangles wind so that cross(b − a, c − a) points out of the shape.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Node;

// p -> x·p.x + y·p.y + z·p.z + t (columns of a 3×4 matrix).
struct Affine {
    Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{};

    Vec3 Apply(Vec3 p) const { return x * p.x + y * p.y + z * p.z + t; }
    Vec3 ApplyDirection(Vec3 d) const { return x * d.x + y * d.y + z * d.z; }
    // This after `o`: (A * B).Apply(p) == A.Apply(B.Apply(p)).
    Affine operator*(const Affine& o) const {
        return {ApplyDirection(o.x), ApplyDirection(o.y), ApplyDirection(o.z), Apply(o.t)};
    }
    static Affine TRS(Vec3 translation, Quat rotation, Vec3 scale);
};

// Node's local-to-world transform, composed exactly through its parents.
Affine WorldTransform(const Node& node);

enum class MeshShape { Box, Cylinder, Sphere, Plane, Quad, Prism };

struct Mesh {
    std::vector<Vec3> vertices;  // three per triangle
    bool doubleSided = false;    // both faces drawn (plane, quad)
};

const Mesh& PrimitiveMesh(MeshShape shape);
// "box", "cylinder", "sphere", "plane", "quad", "prism" (any case); nothing when unknown.
std::optional<MeshShape> ParseMeshShape(std::string_view name);

}  // namespace engine
