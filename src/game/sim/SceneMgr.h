#pragma once
// The four city scene nodes and taps on the scene. "Scene" holds one child "Map{0}" per city; only
// the city on screen is shown. A tap (PointerDown, sent by the main window) casts a ray from the
// main camera against the box colliders: a hit on a node tagged "PoliceSpeedUp" sends
// PoliceSpeedUp and TutorialEnd [Touch], one tagged "WorkSpeedUp" sends WorkSpeedUp and
// TutorialEnd [TouchPrison]. While the advertisement speed boost runs, both speed-up events go out
// on every frame. The manager also steps the cities' navigation crowds once per frame.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/pick/Raycast.h"
#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"

namespace engine {
class Node;
}

class SceneMgr : public SingletonMonoBehavior<SceneMgr> {
  public:
    static constexpr std::string_view kTypeName = "SceneMgr";

    engine::Node* sceneMgr = nullptr;       // the node "Scene"
    std::vector<engine::Node*> mapList;     // "Scene/Map{id}" per city id, in id order (null if absent)
    engine::Camera* camera = nullptr;       // on "Main Camera"
    engine::Ray ray;                        // the last tap's ray
    std::optional<engine::RaycastHit> hit;  // and what it hit
    engine::Node* obj = nullptr;            // the node hit by the last tap

    // Finds "Scene" and "Main Camera", subscribes, then InitMap. Runs after MapMgr.Init.
    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    // Hides every city node and shows the current city's.
    void InitMap();
    // The city's scene node, or null for an unknown id.
    engine::Node* GetMapObj(int mapId) const;

    void OnMapChange(const Payload& objs);
    void OnPointerDown(const Payload& objs);

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    void ShowCurrentMap();
    bool m_subscribed = false;
};
