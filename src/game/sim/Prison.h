#pragma once
// The prison data of one city: the count of waiting prisoners (saved under "Prisoner_Num" + city
// id, written on every change), the city's work level and the layout it gives: levels 1 .. 6 the
// 6-station layout 1, 7 .. 16 the 16-station layout 2, 17 .. 64 the 32-station layout 3.
// Subscribes to DataChange when built, before PrisonMgr does, so that the layout is recomputed
// before PrisonMgr rebuilds the stations for the same event.

#include <string>
#include <string_view>

#include "game/core/Payload.h"

class Prison {
  public:
    static constexpr std::string_view PRISONER_NUM = "Prisoner_Num";
    static constexpr int WORKNUM_MAX = 64;
    static constexpr int WORKNUM_P1 = 6;
    static constexpr int WORKNUM_P2 = 16;
    static constexpr int WORKNUM_P3 = 32;

    int mapId = 0;
    int workLevel = 1;
    int prisonLevel = 1;

    explicit Prison(int mapId);
    ~Prison();
    Prison(const Prison&) = delete;
    Prison& operator=(const Prison&) = delete;

    int PrisonerNum() const { return m_prisonerNum; }
    // Stores, sends PrisonerChange, saves.
    void SetPrisonerNum(int value);
    void InitPrisonLevel();
    void OnDataChange(const Payload& objs);
    // The layout of a work level, or `current` for a level outside 1 .. 64.
    static int LayoutOf(int workLevel, int current);

  private:
    void ReadWorkLevel();

    int m_prisonerNum = 0;
    std::string m_key;  // "Prisoner_Num" + city id
};
