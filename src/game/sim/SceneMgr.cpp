/*
 * Connects the scene's city nodes, the pointer and the frame tick to the message bus. Init looks
 * up the nodes, subscribes and builds mapList; after that, MapChange messages switch the visible
 * city and PointerDown messages become speed-up messages by way of a ray cast. Start-up and city
 * changes share ShowCurrentMap, so both leave the scene in the same state.
 */
#include "game/sim/SceneMgr.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/MapMgr.h"
#include "game/sim/CityNav.h"
#include "game/sim/TutorialType.h"

void SceneMgr::Init() {
    sceneMgr = engine::CurrentScene().Find("Scene");
    if (!sceneMgr) engine::log::Error("sim", "SceneMgr: no scene node \"Scene\"");
    camera = nullptr;
    if (engine::Node* cameraNode = engine::CurrentScene().Find("Main Camera"))
        camera = cameraNode->GetComponent<engine::Camera>();
    if (!camera) engine::log::Error("sim", "SceneMgr: no camera on \"Main Camera\"");
    InitMsg();
    InitMap();
}

void SceneMgr::InitMsg() {
    // The flag keeps a repeated Init from registering the handlers a second time.
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::PointerDown, BroadcastCallBack::Of<&SceneMgr::OnPointerDown>(this));
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&SceneMgr::OnMapChange>(this));
}

void SceneMgr::ClearMsg() {
    if (!m_subscribed) return;
    m_subscribed = false;
    Send::UnregisterMsg(SendType::PointerDown, BroadcastCallBack::Of<&SceneMgr::OnPointerDown>(this));
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&SceneMgr::OnMapChange>(this));
}

// A missing city still gets a null entry, so that the index in mapList stays equal to the city id:
// without Map1, Map2 is still mapList[2].
void SceneMgr::InitMap() {
    mapList.clear();
    const int count = MapMgr::Instance().GetMapCount();
    for (int id = 0; id < count; ++id) {
        engine::Node* map = sceneMgr ? sceneMgr->FindChild("Map" + std::to_string(id)) : nullptr;
        if (!map) engine::log::Error("sim", "SceneMgr: no city node Scene/Map" + std::to_string(id));
        if (map) map->SetActive(false);
        mapList.push_back(map);
    }
    ShowCurrentMap();
}

engine::Node* SceneMgr::GetMapObj(int mapId) const {
    if (mapId < 0 || mapId >= static_cast<int>(mapList.size())) return nullptr;
    return mapList[mapId];
}

// Hiding all cities first means the previous one need not be remembered. The navigation focus
// moves even when the current city has no node.
void SceneMgr::ShowCurrentMap() {
    for (engine::Node* map : mapList) {
        if (map) map->SetActive(false);
    }
    const int current = MapMgr::Instance().CurrentMapId();
    if (engine::Node* map = GetMapObj(current)) map->SetActive(true);
    CityNav::Instance().SetFocusCity(current);
}

void SceneMgr::OnMapChange(const Payload&) {
    ShowCurrentMap();
}

void SceneMgr::OnPointerDown(const Payload& objs) {
    if (!camera) return;
    const engine::Vec2 screen = objs.Get<engine::Vec2>(0);
    ray = camera->ScreenToRay(screen);
    hit = engine::Raycast(*camera, screen);
    // After a miss hit is empty, but obj still holds the node of an earlier tap, so test hit
    // first.
    if (!hit) return;
    obj = hit->node;
    if (obj->CompareTag("PoliceSpeedUp")) {
        Send::SendMsg(SendType::PoliceSpeedUp);
        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::Touch});
    } else if (obj->CompareTag("WorkSpeedUp")) {
        Send::SendMsg(SendType::WorkSpeedUp);
        Send::SendMsg(SendType::TutorialEnd, Payload{TutorialType::TouchPrison});
    }
}

void SceneMgr::Update() {
    // Repeated on each frame because ThiefMgr::OnSpeedUp merely refills a countdown, which these
    // messages keep from running out.
    if (BonusMgr::Instance().ADSpeedUpState()) {
        Send::SendMsg(SendType::PoliceSpeedUp);
        Send::SendMsg(SendType::WorkSpeedUp);
    }
    CityNav::Instance().Step(static_cast<float>(engine::GameClock().DeltaTime()));
}

void SceneMgr::OnDestroyed() {
    ClearMsg();
}
