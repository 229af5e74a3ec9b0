#pragma once
// Sends out the officers of every unlocked city in waves and steps them once per frame. A wave of a
// city with arrest level L has ceil(L / 5) officers leaving the station 2 s apart, officer n allowed
// min(5, L − 5n) thieves, so the wave arrests L thieves; officers from the fifth on go off the map
// instead of patrolling. When the last officer of a wave is handed in, the next wave starts in the
// same tick. Figures (PoliceView, one kind per skin id) exist only for the city on screen.
//
// Officer ids are unique within a wave: they count the officers sent since the wave began, also
// when an arrest upgrade adds officers to a wave that is out (the id is also the officer's thief
// list, and the number of thieves it may ask for follows from it).
//
// Sending out (AddPolice) is a per-city schedule advanced in the per-frame tick, so a wave starts
// without allocating.
//
// Stall watchdog: every officer out is watched against the longest legitimate stay of its state
// (StallLimit, from the longest route of the cities measured at Init); one that stays longer is
// reported and moved on (Police::Unstick), so every wave ends.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "game/core/Payload.h"
#include "game/core/SingletonMonoBehavior.h"
#include "game/sim/PoliceState.h"

class Police;
class PoliceView;

class PoliceMgr : public SingletonMonoBehavior<PoliceMgr> {
  public:
    static constexpr std::string_view kTypeName = "PoliceMgr";
    PoliceMgr();
    ~PoliceMgr() override;
    static constexpr int SKIN_KINDS = 9;
    static constexpr float SEND_INTERVAL = 2.0f;  // seconds between officers of a wave
    static constexpr float SPEEDUP_TIME = 1.7f;

    std::vector<std::vector<Police*>> policeList;
    std::vector<bool> isPatrolList;
    std::array<bool, 4> isCreating{};
    std::array<std::vector<PoliceView*>, SKIN_KINDS> policeViewList;
    std::vector<Police*> policePool;
    float speedUpTimer = 0;
    bool isSpeedUp = false;
    int mapId = 0;

    void Init();
    void InitList();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    int GetPoliceNumber(int mapId) const;

    // Starts sending out officers of the city until the wave has GetPoliceNumber of them: the first
    // at once, then one every 2 s. Nothing when a send-out of that city is already running.
    void AddPolice(int mapId);
    Police* GetPolice(int index, int mapId);
    PoliceView* GetPoliceView(int skinId);
    void RecyclePoliceView(PoliceView* view, int skinId);
    void RefreshView(int mapId);
    void SetPoliceSpeed(bool on);

    void OnThiefAppear(const Payload& objs);
    void OnRecyclePolice(const Payload& objs);
    void OnDataChange(const Payload& objs);
    void OnPreMapChange(const Payload&) {}
    void OnMapChange(const Payload& objs);
    void OnSpeedUp(const Payload& objs);

    // Longest legitimate stay (game seconds) of an officer in `state`, margin included.
    float StallLimit(PoliceState state) const;
    // Longest legitimate time from an officer's first ask for a thief to its hand-in (game seconds),
    // without margin: the bound of a thief's time in its officer's chain.
    float TripSeconds() const;
    // Whether an officer with this id of the city is out (not yet handed in).
    bool IsOfficerOut(int city, int officerId) const;

    int PoliceObjectCount() const { return static_cast<int>(m_owned.size()); }
    // Officers sent out since the city's current wave began.
    int WaveSent(int city) const { return city >= 0 && city < 4 ? m_waveSent[city] : 0; }

  protected:
    void Update() override;
    void OnDestroyed() override;

  private:
    // Sends the next officer of the city's running send-out, if it is due.
    void StepCreating(int city, float dt);
    void SendOne(int city);
    // The city's arrest level, at least 1.
    int ArrestLevel(int city) const;
    // Measures the routes of every city: m_routeSeconds.
    void MeasureRoutes();
    // The stall watchdog of one city's officers.
    void WatchStalls(int city, float dt);

    std::vector<std::unique_ptr<Police>> m_owned;
    std::array<double, 4> m_nextSendAt{};  // game time of the next officer of a running send-out
    std::array<int, 4> m_waveSent{};
    bool m_subscribed = false;
    // Seconds to walk the longest route (start point, points 1 .. 6, back) at walking speed;
    // measured from the scene at Init.
    float m_routeSeconds = 60;
};
