/*
 * Ties each component's template name to its type and Load function in the shared registry, so
 * templates can create it by name.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Figure.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents() {
    Components().Register<MeshRenderer>("MeshRenderer", &MeshRenderer::Load);
    Components().Register<Figure>("Figure", &Figure::Load);
    Components().Register<LineRenderer>("LineRenderer", &LineRenderer::Load);
}

}  // namespace engine
