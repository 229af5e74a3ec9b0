#pragma once
// The balance simulator (`cellblock --simulate HOURS --policy NAME --csv FILE`): the real game runs
// headless while a policy plays it through the calls a player's taps make. A ledger audits every
// change of every city's money, a CSV row per city records the economy at a fixed interval of
// played time, and a summary on stdout tells when the milestones were reached and whether the
// money identity (start + earned - spent = now) held.

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "app/BalancePolicy.h"

namespace engine {
class App;
}
class BigNumber;
class Payload;

namespace app {

struct SimulatorSettings {
    PolicyKind policy = PolicyKind::Greedy;
    std::string csvPath;   // empty: no CSV
    double interval = 60;  // played seconds between CSV rows
};

class Simulator {
  public:
    static constexpr int CITIES = 4;
    static constexpr double FRAME_TIME = 0.05;  // seconds per frame unless --frame-time says
    static constexpr std::array<int, 3> GRADE_MILESTONES = {5, 10, 20};

    explicit Simulator(SimulatorSettings settings);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Adds the per-frame step to the app's end of frame (after the game's own update).
    void Install(engine::App& app);
    // The last rows and the summary on `out`; false when the CSV could not be written.
    bool Finish(std::FILE* out);
    // Whether every city's ledger agrees with its money (true before the game is up).
    bool IdentityHolds() const;

  private:
    // Plain amounts summed in extended precision, in the order the game applied them.
    struct Ledger {
        long double start = 0;
        long double earned = 0;
        long double spent = 0;
        long double Expected() const { return start + earned - spent; }
    };
    struct Milestones {
        std::array<std::optional<double>, GRADE_MILESTONES.size()> grade;
        std::optional<double> unlock;
        std::array<std::optional<double>, 3> recordTop;  // arrest, income, prison at 64
    };

    static void OnMoney(int mapId, const BigNumber& amount, bool spent);
    void Frame();
    void Begin();
    void WriteRows(double time);
    void UpdateMilestones(double time);
    void OnPrisonerIncrease(const Payload& objs);
    void OnWorkDone(const Payload& objs);
    void PrintSummary(std::FILE* out) const;

    SimulatorSettings m_settings;
    BalancePolicy m_policy;
    bool m_begun = false;
    double m_nextRow = 0;
    double m_lastTime = 0;
    double m_lastRow = -1;
    std::FILE* m_csv = nullptr;
    bool m_csvFailed = false;
    std::array<Ledger, CITIES> m_ledgers;
    std::array<Milestones, CITIES> m_milestones;
    std::array<long, CITIES> m_handIns{};
    std::array<long, CITIES> m_works{};
};

}  // namespace app
