/*
 * Opens and closes the prison gates of each city by firing animator triggers when messages arrive.
 * InitGate has to collect the wings from the scene's map objects first; while the lists are empty,
 * ValidCity turns every message away. One mark per city for the entrance and one for the exit keep
 * a repeated open message from firing its trigger again, whereas a close message fires each time.
 */
#include "game/sim/GateMgr.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "game/core/Send.h"
#include "game/economy/MapMgr.h"
#include "game/sim/SceneMgr.h"

namespace {

// A wing that is not found is logged and returned as null, not left out, so that the lists stay
// indexed by city id.
engine::Animator* Wing(engine::Node* map, const std::string& path) {
    engine::Node* node = map ? map->Find(path) : nullptr;
    engine::Animator* animator = node ? node->GetComponent<engine::Animator>() : nullptr;
    if (!animator) engine::log::Error("sim", "GateMgr: no gate animator at " + path);
    return animator;
}

}  // namespace

void GateMgr::InitGate() {
    leftEnterList.clear();
    rightEnterList.clear();
    leftExportList.clear();
    rightExportList.clear();
    // The wings of a new scene stand closed; open marks left from an earlier one would keep them
    // from ever opening.
    isEnterOpen = {};
    isExportOpen = {};
    const int count = MapMgr::Instance().GetMapCount();
    for (int id = 0; id < count; ++id) {
        engine::Node* map = SceneMgr::Instance().GetMapObj(id);
        leftEnterList.push_back(Wing(map, "Prison/Gate/left"));
        rightEnterList.push_back(Wing(map, "Prison/Gate/right"));
        // The exit gate is part of the prison layout, so the wings of all layouts are gathered.
        // Opening or closing the exit later triggers every one of them, without asking which
        // layout is in use.
        std::vector<engine::Animator*> left, right;
        for (int n = 1; n <= PRISON_NUM; ++n) {
            const std::string layout = "Prison/Prison_" + std::to_string(n) + "/Gate/";
            left.push_back(Wing(map, layout + "left"));
            right.push_back(Wing(map, layout + "right"));
        }
        leftExportList.push_back(std::move(left));
        rightExportList.push_back(std::move(right));
    }
}

void GateMgr::InitMsg() {
    if (m_subscribed) return;
    m_subscribed = true;
    Send::RegisterMsg(SendType::AddPrisoner, BroadcastCallBack::Of<&GateMgr::OnAddPrisoner>(this));
    Send::RegisterMsg(SendType::OpenExportGate, BroadcastCallBack::Of<&GateMgr::OnOpenExportGate>(this));
    Send::RegisterMsg(SendType::CloseEnterGate, BroadcastCallBack::Of<&GateMgr::OnCloseEnterGate>(this));
    Send::RegisterMsg(SendType::CloseExportGate, BroadcastCallBack::Of<&GateMgr::OnCloseExportGate>(this));
}

void GateMgr::ClearMsg() {
    if (!m_subscribed) return;
    m_subscribed = false;
    // These calls must mirror InitMsg: a message added there but not here would stay registered
    // after ClearMsg.
    Send::UnregisterMsg(SendType::AddPrisoner, BroadcastCallBack::Of<&GateMgr::OnAddPrisoner>(this));
    Send::UnregisterMsg(SendType::OpenExportGate, BroadcastCallBack::Of<&GateMgr::OnOpenExportGate>(this));
    Send::UnregisterMsg(SendType::CloseEnterGate, BroadcastCallBack::Of<&GateMgr::OnCloseEnterGate>(this));
    Send::UnregisterMsg(SendType::CloseExportGate, BroadcastCallBack::Of<&GateMgr::OnCloseExportGate>(this));
}

bool GateMgr::ValidCity(int mapId) const {
    // The lists are as long as the map count and the marks have a size of their own, so an id must
    // fit both.
    return mapId >= 0 && mapId < static_cast<int>(leftEnterList.size()) &&
           mapId < static_cast<int>(isEnterOpen.size());
}

void GateMgr::OnAddPrisoner(const Payload& objs) {
    const int mapId = objs.Get<int>(0);
    if (!ValidCity(mapId) || isEnterOpen[mapId]) return;
    engine::Animator* const wings[] = {leftEnterList[mapId], rightEnterList[mapId]};
    SetTriggerByList(wings, "Open");
    // Stays set until CloseEnterGate or InitGate clears it, so prisoners who arrive in between
    // find the gate already open.
    isEnterOpen[mapId] = true;
}

void GateMgr::OnOpenExportGate(const Payload& objs) {
    const int mapId = objs.Get<int>(0);
    if (!ValidCity(mapId) || isExportOpen[mapId]) return;
    SetTriggerByList(leftExportList[mapId], "Open");
    SetTriggerByList(rightExportList[mapId], "Open");
    isExportOpen[mapId] = true;
}

void GateMgr::OnCloseEnterGate(const Payload& objs) {
    // The handler only unpacks the city id; the work sits in a method that takes the plain id.
    CloseEnterGate(objs.Get<int>(0));
}

void GateMgr::OnCloseExportGate(const Payload& objs) {
    CloseExportGate(objs.Get<int>(0));
}

void GateMgr::CloseEnterGate(int mapId) {
    if (!ValidCity(mapId)) return;
    engine::Animator* const wings[] = {leftEnterList[mapId], rightEnterList[mapId]};
    SetTriggerByList(wings, "Close");
    isEnterOpen[mapId] = false;
}

void GateMgr::CloseExportGate(int mapId) {
    if (!ValidCity(mapId)) return;
    SetTriggerByList(leftExportList[mapId], "Close");
    SetTriggerByList(rightExportList[mapId], "Close");
    isExportOpen[mapId] = false;
}

void GateMgr::SetTriggerByList(std::span<engine::Animator* const> list, std::string_view triggerName) {
    for (engine::Animator* animator : list) {
        // Null stands for a wing that InitGate could not find; the remaining wings still move.
        if (animator) animator->SetTrigger(triggerName);
    }
}
