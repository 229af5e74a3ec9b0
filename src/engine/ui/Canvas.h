#pragma once
// The root of a UI tree. Canvases are drawn over the world in layer order (normal, modal, tips,
// system), then by sorting order, then in the order they were created; hit-testing walks the same
// order backwards, so the top canvas is asked first. The canvas's rectangle is the whole output in
// reference units (see UISystem), whatever the node's own transform says.

#include "engine/scene/Fields.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

enum class CanvasLayer { Normal = 0, Modal = 1, Tips = 2, System = 3 };

class Canvas : public UIBehaviour {
  public:
    UIRole Role() const override { return UIRole::Canvas; }

    CanvasLayer Layer() const { return m_layer; }
    void SetLayer(CanvasLayer layer) { m_layer = layer; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Creation order among canvases (ties of layer and sorting order).
    long Sequence() const { return m_sequence; }

    // Fields: layer ("Normal", "Modal", "Tips", "System"), sortingOrder.
    static void Load(Canvas& canvas, const Fields& fields);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    CanvasLayer m_layer = CanvasLayer::Normal;
    int m_sortingOrder = 0;
    long m_sequence = 0;
};

// A canvas node under `parent` (a root node when null) with a RectTransform, named `name`.
class Node;
class Scene;
Canvas* CreateCanvas(Scene& scene, CanvasLayer layer, const char* name, Node* parent = nullptr);

}  // namespace engine
