#pragma once
// Owns every thief of the four cities: spawns them when an officer asks (CreateThief), turns them
// into chains on ArrestThief, sends them to the station point on ThiefReturn, and steps them once
// per frame; delivered thieves pay their city and go back to the pool. Figures (ThiefView) exist
// only for the city on screen and move to the new city's thieves on MapChange.
//
// Lists are indexed by city id, then (thieflist, thiefLeaveList) by officer id. There is a thief
// list for every officer id a city can send out: the lists grow with the arrest level and never
// shrink, and an arrest naming a thief the list does not hold is ignored.
//
// A thief is tied to the one ahead (or to its officer) until that one is handed over: a delivered
// thief unties the one behind it, and the officer's hand-in unties the first of its chain, so no
// rope follows a node that is reused elsewhere. Stall watchdog: a thief that stays in one state
// longer than its officer's longest trip (or a return walk) is reported; one in Return is delivered
// where it stands, one whose officer is gone is sent to the station.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/sim/ThiefState.h"

namespace engine {
class Node;
}

class Thief;
class ThiefView;

class ThiefMgr : public SingletonMonoBehavior<ThiefMgr> {
  public:
    static constexpr std::string_view kTypeName = "ThiefMgr";
    ThiefMgr();
    ~ThiefMgr() override;
    static constexpr float SPEEDUP_TIME = 1.7f;  // seconds; the last second is the wind-down

    std::vector<std::vector<Thief*>> allThieflist;
    std::vector<std::vector<std::vector<Thief*>>> thieflist;
    std::vector<std::vector<std::vector<Thief*>>> thiefLeaveList;
    std::vector<ThiefView*> thiefViewList;
    std::vector<Thief*> thiefPool;
    float speedUpTimer = 0;
    bool isSpeedUp = false;
    int mapId = 0;

    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void InitData();
    int GetListNumber(int mapId) const;

    Thief* GetThief(engine::Vec3 pos, engine::Node* target, int random, int index, std::string_view name,
                    int mapId, float effect);
    ThiefView* GetThiefView();
    void RecycleThiefView(ThiefView* view);
    void RefreshView(int mapId);
    // Sends ThiefSpeedUp [city on screen, isSpeedUp]; the [false] goes to the city that had [true].
    void SetThiefSpeed(bool on);

    void CreateThief(const Payload& objs);
    void OnThiefArrest(const Payload& objs);
    void OnThiefReturn(const Payload& objs);
    void RecycleThief(const Payload& objs);
    void OnMapChange(const Payload& objs);
    void OnSpeedUp(const Payload& objs);
    void OnDataChange(const Payload& objs);
    void OnCreateThiefOutside(const Payload& objs);

    // Every thief object made so far (live or pooled); for tests and counters.
    int ThiefObjectCount() const { return static_cast<int>(m_owned.size()); }

    // Longest legitimate stay (game seconds) of a thief in `state`, margin included.
    float StallLimit(ThiefState state) const;

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    // The stall watchdog of one city's thieves.
    void WatchStalls(int city, float dt);
    // Sends one thief whose officer is gone to the station point, as its officer's return would.
    void SendToStation(Thief* thief);
    // Grows a city's officer lists to cover `count` officer ids.
    void EnsureLists(int city, int count);
    // The officer's thief list, or null for a city or officer id out of range.
    std::vector<Thief*>* ListOf(int city, int officerId);

    std::vector<std::unique_ptr<Thief>> m_owned;  // every Thief ever made; never shrinks
    int m_speedCity = -1;                         // the city told [true] last, until told [false]
    bool m_subscribed = false;
};
