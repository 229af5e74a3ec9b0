#pragma once
// A line in the log for every unlocked city every ten minutes of play: its money, the thieves
// handed in and the works finished since start-up. Long runs and players' bug reports read the
// game's pace from it: "progress city 0: 600 s, money 2000, hand-ins 28, works 12". Counts come
// from the bus (PrisonerIncrease for a hand-in, ChangeQueueToLeave for a work), so the simulation needs no
// hook. Lives on the launch node for the whole run.

#include <array>

#include "engine/scene/Component.h"

class Payload;

class ProgressLog : public engine::Component {
  public:
    static constexpr double INTERVAL = 600.0;  // seconds of real frame time between lines
    static constexpr int CITIES = 4;

    long HandIns(int city) const { return Valid(city) ? m_handIns[city] : 0; }
    long Works(int city) const { return Valid(city) ? m_works[city] : 0; }

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static bool Valid(int city) { return city >= 0 && city < CITIES; }
    void OnPrisonerIncrease(const Payload& objs);
    void OnWorkDone(const Payload& objs);
    void Write() const;

    double m_seconds = 0;  // real frame time since start-up
    double m_nextLine = INTERVAL;
    std::array<long, CITIES> m_handIns{};
    std::array<long, CITIES> m_works{};
};
