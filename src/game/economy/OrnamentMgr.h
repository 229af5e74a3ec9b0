#pragma once
// The four upgrade items of every city and the scene nodes that show them: for each item type,
// one node per prison layout (1 to 3) under the city's map node. Item states are refreshed at
// load, on every grade change and on every city change. A first purchase (UnlockNewOrnament)
// shows the item's nodes in the city's three prisons with their particle flourish and one
// vibration. A node the scene lacks is logged once at load and skipped.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/economy/OrnamentItems.h"

namespace engine {
class Node;
}

// A city's items; null pointers for an id that is not a city.
struct OrnamentDatas {
    PoliceStationData* policeStationData = nullptr;
    LightData* lightData = nullptr;
    PoliceData* policeData = nullptr;
    PoliceCarData* policCarData = nullptr;
};

class OrnamentMgr : public Singleton<OrnamentMgr> {
  public:
    static constexpr int DATA_COUNT = 4;

    // Builds the items from the store, binds the scene nodes, subscribes. Calling it again
    // rebuilds everything (a restart in tests).
    void Init();
    void InitDataInfoList();
    void InitOrnamentList();
    void InitMsg();
    void Clear();

    void OnMapChange(const Payload& objs);
    void OnGradeChange(const Payload& objs);
    void RefreshList();
    // [int city id, OrnamentType]: vibrate, show the nodes, start their particles.
    void OnUnlockNewOrnament(const Payload& objs);

    OrnamentDatas GetDatasFromScene(int sceneID) const;
    OrnamentDatas GetCurrentDatas() const;
    // Any item of the current city can be bought now (light, station, police, car).
    bool IsCanUpGradeOnCurrentScene() const;

    // The city's map node, "Scene/Map" + id (the node the scene manager shows per city); null,
    // logged, when the scene lacks it.
    static engine::Node* GetMapObj(int mapId);
    // The nodes of one item type in one city, in prison order; entries the scene lacks are null.
    const std::vector<engine::Node*>& GetNodes(int mapId, OrnamentType type) const;
    // The particle child paths of an item type's node, in play order.
    static const std::vector<std::string_view>& ParticlePaths(OrnamentType type);

  private:
    friend class Singleton<OrnamentMgr>;
    OrnamentMgr() = default;

    struct Owned {
        std::unique_ptr<PoliceStationData> policeStation;
        std::unique_ptr<LightData> light;
        std::unique_ptr<PoliceData> police;
        std::unique_ptr<PoliceCarData> policeCar;
    };
    std::vector<Owned> m_items;
    std::vector<OrnamentDatas> datasList;
    // Per city, the nodes of the three prisons.
    std::vector<std::vector<engine::Node*>> policeStationList;
    std::vector<std::vector<engine::Node*>> lightList;
    std::vector<std::vector<engine::Node*>> policeList;
    std::vector<std::vector<engine::Node*>> policeCarList;
};
