/*
 * Places a primitive by its own size, rotation and offset inside its node's transform, picks the
 * plain or gold colour and adds the result to the batch; DrawWorld gets all of this from
 * LayerMesh.
 */
#include "engine/render/MeshRenderer.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void MeshRenderer::DrawWorld(WorldBatch& batch) {
    Affine transform;
    Color color;
    int order = 0;
    const Mesh* mesh = LayerMesh(batch.GoldLook(), transform, color, order);
    batch.AddMesh(*mesh, transform, color, order);
}

const Mesh* MeshRenderer::LayerMesh(std::optional<Color> gold, Affine& transform, Color& color,
                                    int& sortingOrder) const {
    const Affine local = Affine::TRS(m_offset, Quat::Euler(m_rotation), m_size);
    // The local placement applies first, so the node's scale also stretches the offset and size.
    transform = WorldTransform(GetNode()) * local;
    color = gold ? GoldShade(*gold, m_color) : m_color;
    sortingOrder = m_sortingOrder;
    return &PrimitiveMesh(m_shape);
}

void MeshRenderer::Load(MeshRenderer& mesh, const Fields& fields) {
    std::string shape;
    fields.Read("shape", shape);
    // A missing or unknown shape leaves m_shape as it was, so the template still loads.
    if (!shape.empty()) {
        if (auto parsed = ParseMeshShape(shape)) {
            mesh.m_shape = *parsed;
        } else {
            log::Warning("render", "unknown mesh shape \"" + shape + "\", using box");
        }
    }
    fields.Read("size", mesh.m_size);
    fields.Read("offset", mesh.m_offset);
    fields.Read("rotation", mesh.m_rotation);
    fields.Read("color", mesh.m_color);
    fields.Read("sortingOrder", mesh.m_sortingOrder);
}

}  // namespace engine
