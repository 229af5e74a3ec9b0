#pragma once
// The prisons of the four cities: the waiting count per city (each delivered thief adds one), the
// admission of one waiting prisoner per second into a random free station, the queues a prisoner
// passes through (start -> work -> leave -> recycle, each announced for the gates), the stations of
// the three layouts and the switch between layouts as the work level rises, and the per-frame tick
// of every prisoner. Figures (PrisonerView) exist only for the city on screen.
//
// Admitted prisoners are not saved: after a restart only the waiting count comes back, and the
// layout and stations are rebuilt from the work level.
//
// Stall watchdog: every prisoner is watched against the longest legitimate stay of its state
// (StallLimit: a walk between two points of the prison, measured at Init, or a work at level 1)
// and moved on when it stays longer (Prisoner::Unstick). Each city also keeps two invariants: its
// free stations and the stations of admitted prisoners add up to the stations given out (else the
// free list is rebuilt), and a gate does not stay open with nobody left to pass it.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/sim/PrisonerState.h"
#include "game/sim/StallWatch.h"

namespace engine {
class Node;
class TextMesh;
}  // namespace engine

class Prison;
class Prisoner;
class PrisonerView;
class WorkUpdateProxy;

class PrisonMgr : public SingletonMonoBehavior<PrisonMgr> {
  public:
    static constexpr std::string_view kTypeName = "PrisonMgr";
    PrisonMgr();
    ~PrisonMgr() override;
    static constexpr std::string_view PRISONER_NUM = "Prisoner_Num";
    static constexpr int WORKNUM_MAX = 64;
    static constexpr int WORKNUM_P1 = 6;
    static constexpr int WORKNUM_P2 = 16;
    static constexpr int WORKNUM_P3 = 32;
    static constexpr int LAYOUTS = 3;
    static constexpr float SPEEDUP_TIME = 1.7f;

    using Queue = std::vector<Prisoner*>;

    std::vector<std::unique_ptr<Prison>> prisonDataList;
    std::vector<std::vector<int>> workTagList;  // free station numbers per city
    std::vector<Queue> allQueue;
    std::vector<Queue> startQueue;
    std::vector<Queue> workQueue;
    std::vector<Queue> leaveQueue;
    std::vector<Queue> recycleQueue;
    std::vector<std::array<std::vector<WorkUpdateProxy*>, LAYOUTS>> prisonWorkList;
    std::vector<std::array<engine::Node*, LAYOUTS>> prisonList;
    std::vector<engine::TextMesh*> txtPrisonerNum;
    std::vector<engine::TextMesh*> txtThiefNum;
    std::vector<PrisonerView*> prisonerViewList;
    std::vector<Prisoner*> prisonerPool;
    std::array<float, 4> timer{1, 1, 1, 1};
    float speedUpTimer = 0;
    bool isSpeedUp = false;
    int mapId = 0;

    void Init();
    void InitCtrl();
    void InitMap();
    void InitPrisonWork();
    void InitList();
    void InitTagList();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }

    void InitPrison(int mapId);
    void ResetPrison(int mapId);
    void AddPrisonerOneByOne(int mapId);
    void ReducePrisoner(int number, int mapId);
    Prisoner* GetPrisoner(int id, int mapId, int prisonLevel);
    PrisonerView* GetPrisonerView();
    void RecyclePrisonerView(PrisonerView* view);
    void RefreshView(int mapId);
    Prison* GetPrisonDataById(int mapId);
    // Sends PrisonSpeedUp [city on screen, on]; the [false] goes to the city that had [true].
    void SetPrisonerSpeed(bool on);

    void OnPrisonerIncrease(const Payload& objs);
    void OnPrisonerChange(const Payload& objs);
    void OnChangeQueueToWork(const Payload& objs);
    void OnChangeQueueToLeave(const Payload& objs);
    void OnChangeQueueToRecycle(const Payload& objs);
    void OnRecyclePrisoner(const Payload& objs);
    void OnWorkSpeedUp(const Payload& objs);
    void OnDataChange(const Payload& objs);
    void OnMapChange(const Payload& objs);
    void OnPreMapChange(const Payload&) {}

    // Longest legitimate stay (game seconds) of a prisoner in `state`, margin included.
    float StallLimit(PrisonerState state) const;

    int PrisonerObjectCount() const { return static_cast<int>(m_owned.size()); }
    // The station of a city, layout 1 .. 3 and number 1 .. 32; null when absent.
    WorkUpdateProxy* Station(int city, int layout, int number) const;

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    void ShowSigns();
    // Frees the stations a work level brings that the city has not had yet.
    void AddStations(int city, int workLevel);
    // Measures the walks between the points of every prison: m_legSeconds.
    void MeasurePrisons();
    // The stall watchdog of one city's prisoners, stations and gates.
    void WatchStalls(int city, float dt);
    void CheckStations(int city);
    void CheckGates(int city, float dt);
    bool ValidCity(int city) const { return city >= 0 && city < static_cast<int>(prisonDataList.size()); }

    std::vector<std::unique_ptr<Prisoner>> m_owned;
    std::vector<int> m_stations;  // per city, stations 1 .. n have been given out
    // Seconds to walk the longest leg of a prisoner's round at walking speed; measured at Init.
    float m_legSeconds = 20;
    // Per city: the entrance and the exit open with nobody left to pass.
    std::array<StallWatch, 4> m_enterGateWatch;
    std::array<StallWatch, 4> m_exitGateWatch;
    int m_speedCity = -1;  // the city told [true] last, until told [false]
    bool m_subscribed = false;
};
