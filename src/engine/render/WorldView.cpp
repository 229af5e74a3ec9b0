#include "engine/render/WorldView.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {

WorldView WorldView::Make(Vec3 position, Quat rotation, float orthographicSize, int width, int height) {
    WorldView view;
    view.position = position;
    view.rotation = rotation;
    view.orthographicSize = orthographicSize > 0.01f ? orthographicSize : 0.01f;
    view.width = width;
    view.height = height;
    view.right = rotation.Rotate({1, 0, 0});
    view.up = rotation.Rotate({0, 1, 0});
    view.forward = rotation.Rotate({0, 0, 1});
    view.pixelsPerUnit = static_cast<float>(height) * 0.5f / view.orthographicSize;
    return view;
}

WorldView ViewForScene(const Scene& scene, int width, int height, float orthographicSize) {
    if (const Camera* camera = Camera::Main(scene)) {
        const Node& node = camera->GetNode();
        return WorldView::Make(node.Position(), node.Rotation(), camera->OrthographicSize(), width, height);
    }
    if (const Node* camera = scene.Find("Main Camera")) {
        return WorldView::Make(camera->Position(), camera->Rotation(), orthographicSize, width, height);
    }
    const WorldView defaults;
    return WorldView::Make(defaults.position, defaults.rotation, orthographicSize, width, height);
}

}  // namespace engine
