/*
 * Builds the unit primitives of the world pass and composes the transforms that place them. The
 * Make functions send their faces through AddTriangle, which fixes the winding, so a shape's
 * corners may be listed in either direction. PrimitiveMesh builds the six meshes once and hands
 * out references; ParseMeshShape turns template names into the enum that indexes them.
 * WorldTransform is computed afresh on each call by walking up the parents.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

Affine Affine::TRS(Vec3 translation, Quat rotation, Vec3 scale) {
    // The columns are the scaled axes after rotation, so a point is scaled first, then rotated,
    // then moved.
    return {rotation.Rotate({scale.x, 0, 0}), rotation.Rotate({0, scale.y, 0}),
            rotation.Rotate({0, 0, scale.z}), translation};
}

Affine WorldTransform(const Node& node) {
    Affine world = Affine::TRS(node.LocalPosition(), node.LocalRotation(), node.LocalScale());
    for (const Node* parent = node.Parent(); parent; parent = parent->Parent()) {
        // Each parent multiplies from the left because it acts after what is below it. A child at
        // x = 1 under a parent at x = 5 with scale 2 ends at 5 + 2·1 = 7.
        world = Affine::TRS(parent->LocalPosition(), parent->LocalRotation(), parent->LocalScale()) * world;
    }
    return world;
}

namespace {

// Adds a triangle wound outward from the shape's interior point `inside`.
void AddTriangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 inside = {}) {
    const Vec3 n = Cross(b - a, c - a);
    // A normal pointing towards `inside` means the triangle is wound the wrong way; swapping two
    // corners reverses it.
    if (Dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
    mesh.vertices.insert(mesh.vertices.end(), {a, b, c});
}

void AddQuadFace(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside = {}) {
    // The corners must run around the outline, because the quad is cut along the diagonal from a
    // to c.
    AddTriangle(mesh, a, b, c, inside);
    AddTriangle(mesh, a, c, d, inside);
}

Mesh MakeBox() {
    Mesh mesh;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 corners[4];
            for (int i = 0; i < 4; ++i) {
                const float u = (i == 1 || i == 2) ? h : -h;
                const float v = (i >= 2) ? h : -h;
                float p[3];
                // The face's own axis is fixed at ±0.5 and the other two follow cyclically: axis 1
                // puts u on z and v on x.
                p[axis] = sign * h;
                p[(axis + 1) % 3] = u;
                p[(axis + 2) % 3] = v;
                corners[i] = {p[0], p[1], p[2]};
            }
            AddQuadFace(mesh, corners[0], corners[1], corners[2], corners[3]);
        }
    }
    return mesh;
}

Mesh MakeCylinder(int segments) {
    Mesh mesh;
    const float r = 0.5f, h = 0.5f;
    std::vector<Vec3> ring;
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        ring.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        // The modulo joins the last side back to the first ring point.
        const Vec3 a = ring[i], b = ring[(i + 1) % segments];
        AddQuadFace(mesh, a + Vec3{0, -h, 0}, b + Vec3{0, -h, 0}, b + Vec3{0, h, 0}, a + Vec3{0, h, 0});
    }
    // Each cap is a fan from ring[0], which takes segments − 2 triangles: 8 for the 10 segments
    // used here.
    for (int i = 1; i + 1 < segments; ++i) {
        AddTriangle(mesh, ring[0] + Vec3{0, h, 0}, ring[i] + Vec3{0, h, 0}, ring[i + 1] + Vec3{0, h, 0});
        AddTriangle(mesh, ring[0] + Vec3{0, -h, 0}, ring[i] + Vec3{0, -h, 0}, ring[i + 1] + Vec3{0, -h, 0});
    }
    return mesh;
}

Mesh MakeSphere(int segments, int rings) {
    Mesh mesh;
    auto point = [&](int ring, int segment) {
        // Latitude runs from −90° at ring 0 to +90° at ring == rings, so the end rings collapse to
        // the poles.
        const float lat = 3.14159265f * (static_cast<float>(ring) / static_cast<float>(rings) - 0.5f);
        const float lon = 2.0f * 3.14159265f * static_cast<float>(segment) / static_cast<float>(segments);
        return Vec3{0.5f * std::cos(lat) * std::cos(lon), 0.5f * std::sin(lat),
                    0.5f * std::cos(lat) * std::sin(lon)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(ring, s), b = point(ring, s + 1), c = point(ring + 1, s + 1),
                       d = point(ring + 1, s);
            // At the lower pole a and b coincide, and at the upper one c and d do, so the triangle
            // that would have no area is left out.
            if (ring > 0) AddTriangle(mesh, a, b, c);
            if (ring + 1 < rings) AddTriangle(mesh, a, c, d);
        }
    }
    return mesh;
}

Mesh MakePlane() {
    Mesh mesh;
    mesh.doubleSided = true;
    // A flat face has no interior, so a point below it stands in and turns the normal to +y.
    AddQuadFace(mesh, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, -1, 0});
    return mesh;
}

Mesh MakeQuad() {
    Mesh mesh;
    mesh.doubleSided = true;
    AddQuadFace(mesh, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1});
    return mesh;
}

Mesh MakePrism() {
    Mesh mesh;
    const Vec3 inside{0, -0.2f, 0};
    const Vec3 fl{-0.5f, -0.5f, -0.5f}, fr{0.5f, -0.5f, -0.5f}, bl{-0.5f, -0.5f, 0.5f}, br{0.5f, -0.5f, 0.5f};
    const Vec3 tl{-0.5f, 0.5f, 0}, tr{0.5f, 0.5f, 0};
    AddQuadFace(mesh, fl, fr, tr, tl, inside);  // front slope
    AddQuadFace(mesh, bl, br, tr, tl, inside);  // back slope
    AddQuadFace(mesh, fl, fr, br, bl, inside);  // floor
    AddTriangle(mesh, fl, bl, tl, inside);      // gable ends
    AddTriangle(mesh, fr, br, tr, inside);
    return mesh;
}

}  // namespace

const Mesh& PrimitiveMesh(MeshShape shape) {
    // The order must match the MeshShape enumerators, since the enum value is the index.
    static const std::array<Mesh, 6> meshes{MakeBox(),   MakeCylinder(10), MakeSphere(10, 6),
                                            MakePlane(), MakeQuad(),       MakePrism()};
    return meshes[static_cast<int>(shape)];
}

std::optional<MeshShape> ParseMeshShape(std::string_view name) {
    std::string lower;
    // The cast matters because std::tolower is undefined for negative char values, which UTF-8
    // bytes can be.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "box" || lower == "cube") return MeshShape::Box;
    if (lower == "cylinder") return MeshShape::Cylinder;
    if (lower == "sphere") return MeshShape::Sphere;
    if (lower == "plane") return MeshShape::Plane;
    if (lower == "quad") return MeshShape::Quad;
    if (lower == "prism" || lower == "roof") return MeshShape::Prism;
    return std::nullopt;
}

}  // namespace engine
