/*
 * Builds the upgrade items of every city, ties them to their scene nodes and reacts to the message
 * bus. Items must exist before nodes are bound, because the binding takes its list sizes, node
 * names and visibility from them. From then on, city and grade changes only refresh item states,
 * while a first purchase is what makes nodes appear. Lookups by city id index the same lists, so
 * ids run from 0 to the number of maps minus one.
 */
#include "game/economy/OrnamentMgr.h"

#include <string>

#include "engine/anim/Particles.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/Send.h"
#include "game/core/VibrateMgr.h"
#include "game/economy/MapMgr.h"

namespace {

// GetNodes returns a reference, so its empty answer has to outlive the call.
const std::vector<engine::Node*> kNoNodes;

}  // namespace

void OrnamentMgr::Init() {
    InitDataInfoList();
    InitOrnamentList();
    InitMsg();
}

void OrnamentMgr::InitDataInfoList() {
    // The plain pointers go before the items they point to, so datasList never refers to destroyed
    // items.
    datasList.clear();
    m_items.clear();
    const int count = static_cast<int>(MapMgr::maps.size());
    for (int id = 0; id < count; ++id) {
        // Each constructor reads the saved level and state for this city id, so the items are
        // ready to query as soon as they are built.
        Owned owned{std::make_unique<PoliceStationData>(id), std::make_unique<LightData>(id),
                    std::make_unique<PoliceData>(id), std::make_unique<PoliceCarData>(id)};
        // Taken before the move below. Moving a unique_ptr leaves its object where it is, so these
        // pointers stay valid inside m_items, even when that vector grows.
        datasList.push_back(OrnamentDatas{owned.policeStation.get(), owned.light.get(), owned.police.get(),
                                          owned.policeCar.get()});
        m_items.push_back(std::move(owned));
    }
}

engine::Node* OrnamentMgr::GetMapObj(int mapId) {
    const std::string path = "Scene/Map" + std::to_string(mapId);
    engine::Node* node = engine::CurrentScene().Find(path);
    if (node == nullptr)
        engine::log::Error("scene", "OrnamentMgr: the scene has no city node \"" + path + "\"");
    return node;
}

void OrnamentMgr::InitOrnamentList() {
    // Fresh empty lists, one per city, so a repeated Init does not append to the nodes of the run
    // before.
    policeStationList.assign(datasList.size(), {});
    lightList.assign(datasList.size(), {});
    policeList.assign(datasList.size(), {});
    policeCarList.assign(datasList.size(), {});
    for (int mapId = 0; mapId < static_cast<int>(datasList.size()); ++mapId) {
        engine::Node* map = GetMapObj(mapId);
        const OrnamentDatas& datas = datasList[mapId];
        // Pairs each item with the list its nodes go into. The outer vectors already have their
        // final size, so the references hold while the inner lists grow.
        const struct {
            std::vector<engine::Node*>& list;
            const OrnamentData* item;
        } slots[] = {{policeStationList[mapId], datas.policeStationData},
                     {lightList[mapId], datas.lightData},
                     {policeList[mapId], datas.policeData},
                     {policeCarList[mapId], datas.policCarData}};
        for (int n = 1; n <= 3; ++n) {
            for (const auto& slot : slots) {
                const std::string path =
                    "Prison/Prison_" + std::to_string(n) + "/UPGRADE/" + slot.item->name();
                // Without a city node the children are not searched and not logged one by one;
                // GetMapObj has already reported the city.
                engine::Node* node = map != nullptr ? map->Find(path) : nullptr;
                if (node != nullptr) {
                    // Only a bought item is visible. One that is merely CanUnlock stays hidden
                    // like a locked one.
                    node->SetActive(slot.item->State() == OrnamentState::Unlock);
                } else if (map != nullptr) {
                    engine::log::Error("scene", "OrnamentMgr: city " + std::to_string(mapId) +
                                                    " has no node \"" + path + "\"");
                }
                // Null is pushed too, which keeps index n - 1 equal to prison n. Whoever walks the
                // lists has to check for it.
                slot.list.push_back(node);
            }
        }
    }
}

void OrnamentMgr::InitMsg() {
    Send::RegisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OrnamentMgr::OnMapChange>(this));
    Send::RegisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&OrnamentMgr::OnGradeChange>(this));
    Send::RegisterMsg(SendType::UnlockNewOrnament,
                      BroadcastCallBack::Of<&OrnamentMgr::OnUnlockNewOrnament>(this));
}

// Mirrors InitMsg: a subscription added there needs its counterpart here. Items and node lists are
// kept.
void OrnamentMgr::Clear() {
    Send::UnregisterMsg(SendType::MapChange, BroadcastCallBack::Of<&OrnamentMgr::OnMapChange>(this));
    Send::UnregisterMsg(SendType::GradeChange, BroadcastCallBack::Of<&OrnamentMgr::OnGradeChange>(this));
    Send::UnregisterMsg(SendType::UnlockNewOrnament,
                        BroadcastCallBack::Of<&OrnamentMgr::OnUnlockNewOrnament>(this));
}

void OrnamentMgr::OnMapChange(const Payload&) {
    RefreshList();
}

void OrnamentMgr::OnGradeChange(const Payload&) {
    RefreshList();
}

// Covers every city, not just the one on screen, and leaves the scene nodes as they are.
void OrnamentMgr::RefreshList() {
    for (const OrnamentDatas& datas : datasList) {
        datas.policeStationData->RefreshState();
        datas.lightData->RefreshState();
        datas.policeData->RefreshState();
        datas.policCarData->RefreshState();
    }
}

// Paths are relative to the item's own node. The vectors are static because callers get a
// reference.
const std::vector<std::string_view>& OrnamentMgr::ParticlePaths(OrnamentType type) {
    static const std::vector<std::string_view> station = {"RegenerateRed"};
    static const std::vector<std::string_view> light = {
        "UpgradeLight/RegenerateRed", "UpgradeLight (1)/RegenerateRed", "UpgradeLight/GlowZoneRed",
        "UpgradeLight (1)/GlowZoneRed"};
    static const std::vector<std::string_view> police = {
        "UpgradePolice/RegenerateRed", "UpgradePolice (1)/RegenerateRed", "UpgradePolice/GlowZoneRed",
        "UpgradePolice (1)/GlowZoneRed"};
    static const std::vector<std::string_view> car = {"UpgradeCop/RegenerateRed", "UpgradeCop/GlowZoneRed"};
    static const std::vector<std::string_view> none;
    switch (type) {
        case OrnamentType::PoliceStation:
            return station;
        case OrnamentType::Light:
            return light;
        case OrnamentType::Police:
            return police;
        case OrnamentType::PoliceCar:
            return car;
    }
    return none;
}

const std::vector<engine::Node*>& OrnamentMgr::GetNodes(int mapId, OrnamentType type) const {
    // One check serves all four lists, since InitOrnamentList gives them the same size. Before
    // Init they are empty, so each id gets the empty list.
    if (mapId < 0 || mapId >= static_cast<int>(policeStationList.size())) return kNoNodes;
    switch (type) {
        case OrnamentType::PoliceStation:
            return policeStationList[mapId];
        case OrnamentType::Light:
            return lightList[mapId];
        case OrnamentType::Police:
            return policeList[mapId];
        case OrnamentType::PoliceCar:
            return policeCarList[mapId];
    }
    return kNoNodes;
}

void OrnamentMgr::OnUnlockNewOrnament(const Payload& objs) {
    const int mapId = objs.Get<int>(0);
    const OrnamentType type = objs.Get<OrnamentType>(1);
    // Comes before the node lookup, so the purchase is felt even if the scene has none of the
    // nodes.
    VibrateMgr::Instance().PlayVibrate(engine::HapticPattern::Success);
    for (engine::Node* node : GetNodes(mapId, type)) {
        if (node == nullptr) continue;
        node->SetActive(true);
        for (std::string_view path : ParticlePaths(type)) {
            engine::Node* child = node->Find(path);
            engine::Particles* particles =
                child != nullptr ? child->GetComponent<engine::Particles>() : nullptr;
            if (particles == nullptr) {
                engine::log::Warning("scene", "OrnamentMgr: no particle effect at \"" + node->Name() + "/" +
                                                  std::string(path) + "\"");
                // A missing effect skips only itself; the node stays visible and its other effects
                // still play.
                continue;
            }
            particles->Play();
        }
    }
}

// The struct is a copy, but the items belong to this manager: its pointers go stale when
// InitDataInfoList runs again.
OrnamentDatas OrnamentMgr::GetDatasFromScene(int sceneID) const {
    if (sceneID < 0 || sceneID >= static_cast<int>(datasList.size())) return {};
    return datasList[sceneID];
}

OrnamentDatas OrnamentMgr::GetCurrentDatas() const {
    return GetDatasFromScene(MapMgr::Instance().CurrentMapId());
}

bool OrnamentMgr::IsCanUpGradeOnCurrentScene() const {
    const OrnamentDatas datas = GetCurrentDatas();
    // The four pointers are set together or not at all, so testing one is enough.
    if (datas.lightData == nullptr) return false;
    return datas.lightData->CanUpgrade() || datas.policeStationData->CanUpgrade() ||
           datas.policeData->CanUpgrade() || datas.policCarData->CanUpgrade();
}
