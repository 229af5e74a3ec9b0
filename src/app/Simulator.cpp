/*
 * Plays the game through a policy and keeps books on it. A stage at the end of each frame waits
 * for the main window, then Begin records opening balances and hooks into money changes and two
 * game messages. From then on each frame writes CSV rows when due, lets the policy act and notes
 * milestones. The money observer feeds one ledger per city, and IdentityHolds and the summary
 * compare that ledger with the balance the game itself holds. Finish writes the last rows, prints
 * the summary and closes the CSV.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/App.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/core/BroadcastCallBack.h"
#include "game/core/Payload.h"
#include "game/core/Send.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/Currency.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/DataMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/MapMgr.h"
#include "game/economy/OrnamentMgr.h"
#include "game/window/WindowMgr.h"

namespace app {

namespace {

// OnMoney is installed as a plain function without an object, so it finds the running simulator
// here. The last one to begin holds the place.
Simulator* s_active = nullptr;

// Each unit is a factor of 1000: number 2.5 with units 2 is 2,500,000. Long double keeps more
// digits while a ledger adds up many amounts.
long double Plain(const BigNumber& n) {
    return static_cast<long double>(n.Number()) * std::pow(1000.0L, n.Units());
}

std::string Format(long double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10Lg", v);
    return buffer;
}

// "mm:ss" up to an hour, else "h:mm:ss"; "-" for a milestone not reached.
std::string Clock(const std::optional<double>& seconds) {
    if (!seconds) return "-";
    // Rounded before the form is chosen, so 3599.6 s becomes 3600 and prints "1:00:00", not
    // "60:00".
    const long s = std::lround(*seconds);
    char buffer[32];
    if (s < 3600) {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
    } else {
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    }
    return buffer;
}

// Whether a ledger's expected balance and the city's money are one amount by the game's own equality
// of money (balanced form, same exponent, mantissas equal at 4 decimals). Bit equality is out of
// reach: comparisons move the money between its two forms, and each move may change the last bit.
bool SameMoney(long double expected, const BigNumber& money) {
    // Both sides are copies, so balancing them here leaves the game's own money in the form it
    // had.
    const BigNumber x(static_cast<double>(expected)), y(money);
    x.BalanceUnits();
    y.BalanceUnits();
    return x.ExactEquals(y);
}

}  // namespace

// The policy is built from the member, as the parameter has been moved from by then; m_settings
// must therefore be declared before m_policy.
Simulator::Simulator(SimulatorSettings settings)
    : m_settings(std::move(settings)), m_policy(m_settings.policy) {}

Simulator::~Simulator() {
    // Only the simulator in charge removes the observer, so destroying an older one doesn't cut
    // off its successor.
    if (s_active == this) {
        Currency::SetObserver(nullptr);
        s_active = nullptr;
    }
    if (m_begun) {
        Send::UnregisterMsg(SendType::PrisonerIncrease,
                            BroadcastCallBack::Of<&Simulator::OnPrisonerIncrease>(this));
        Send::UnregisterMsg(SendType::ChangeQueueToLeave,
                            BroadcastCallBack::Of<&Simulator::OnWorkDone>(this));
    }
    // Still open only when Finish was not called.
    if (m_csv != nullptr) std::fclose(m_csv);
}

void Simulator::Install(engine::App& app) {
    // The stage keeps this object's address, so the simulator must live as long as the stage can
    // run.
    app.AddStage(engine::FrameStage::EndOfFrame, [this] { Frame(); });
}

void Simulator::OnMoney(int mapId, const BigNumber& amount, bool spent) {
    // The city indexes the ledgers, so a change outside their range is dropped.
    if (s_active == nullptr || mapId < 0 || mapId >= CITIES) return;
    Ledger& ledger = s_active->m_ledgers[mapId];
    if (spent) {
        ledger.spent += Plain(amount);
    } else {
        ledger.earned += Plain(amount);
    }
}

void Simulator::OnPrisonerIncrease(const Payload& objs) {
    // The first payload item is the city; a message without an int there is not counted.
    if (!objs.Is<int>(0)) return;
    const int city = objs.Get<int>(0);
    if (city >= 0 && city < CITIES) ++m_handIns[city];
}

void Simulator::OnWorkDone(const Payload& objs) {
    if (!objs.Is<int>(0)) return;
    const int city = objs.Get<int>(0);
    if (city >= 0 && city < CITIES) ++m_works[city];
}

// The game is up once the main window is open: the managers hold the save's state from then on.
void Simulator::Begin() {
    m_begun = true;
    for (int city = 0; city < CITIES; ++city) {
        Ledger& ledger = m_ledgers[city];
        // Opening balances are read before the observer goes in, so each later change is counted
        // on top of them. Money changed earlier belongs to the start amount.
        ledger.start = Plain(CurrencyMgr::Instance().GetGold(city));
    }
    s_active = this;
    Currency::SetObserver(&Simulator::OnMoney);
    Send::RegisterMsg(SendType::PrisonerIncrease,
                      BroadcastCallBack::Of<&Simulator::OnPrisonerIncrease>(this));
    Send::RegisterMsg(SendType::ChangeQueueToLeave, BroadcastCallBack::Of<&Simulator::OnWorkDone>(this));
    if (!m_settings.csvPath.empty()) {
        m_csv = std::fopen(m_settings.csvPath.c_str(), "w");
        if (m_csv == nullptr) {
            // The run goes on without a CSV; the flag makes Finish return false at the end.
            m_csvFailed = true;
            engine::log::Error("simulate", "cannot write " + m_settings.csvPath);
        } else {
            std::fputs(
                "time,policy,city,money,income_per_s,grade,exp,arrest,income,prison,station,light,police,"
                "car,hand_ins,works,spent,boosts\n",
                m_csv);
        }
    }
    engine::log::Info("simulate", "policy " + std::string(PolicyName(m_settings.policy)) + " begins");
}

void Simulator::Frame() {
    if (!m_begun) {
        if (!WindowMgr::Instance().IsOpen("MainWindow")) return;
        Begin();
    }
    const double time = engine::GameClock().UnscaledTime();
    m_lastTime = time;
    // The row shows the frame as the game left it, before the policy acts on it.
    if (time >= m_nextRow) {
        WriteRows(time);
        // Finish compares this with the last frame's time to avoid writing the same moment twice.
        m_lastRow = time;
        while (m_nextRow <= time) m_nextRow += m_settings.interval;
    }
    // Acts before the milestones are checked, so a level the policy buys now is dated to this
    // frame.
    m_policy.Act(time);
    UpdateMilestones(time);
}

void Simulator::WriteRows(double time) {
    if (m_csv == nullptr) return;
    MapMgr& maps = MapMgr::Instance();
    BonusMgr& bonus = BonusMgr::Instance();
    std::string boosts;
    // Joins the names of running boosts with a plus, such as "gold+speed", which keeps them in one
    // CSV column.
    const auto add = [&boosts](bool on, const char* name) {
        if (!on) return;
        if (!boosts.empty()) boosts += '+';
        boosts += name;
    };
    add(bonus.ADGoldUpState(), "gold");
    add(bonus.ADSpeedUpState(), "speed");
    add(bonus.ADExpUpState(), "exp");
    add(bonus.GoldUpState(), "double");
    if (boosts.empty()) boosts = "none";
    for (int city = 0; city < CITIES; ++city) {
        if (!maps.IsMapUnLocked(city)) continue;
        const Datas records = DataMgr::Instance().GetDatasFromScene(city);
        const OrnamentDatas items = OrnamentMgr::Instance().GetDatasFromScene(city);
        const Grade* grade = GradeMgr::Instance().GetGradeDataById(city);
        if (records.arrestData == nullptr || items.policeData == nullptr || grade == nullptr) continue;
        // The 18 values must stay in the order of the header line written by Begin. The effectData
        // level fills the "income" column and the workData level fills "prison".
        std::fprintf(m_csv, "%.4f,%s,%d,%s,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%ld,%ld,%s,%s\n", time,
                     std::string(PolicyName(m_settings.policy)).c_str(), city,
                     Format(Plain(CurrencyMgr::Instance().GetGold(city))).c_str(),
                     Format(Plain(maps.GetIncomeBySeconds(city))).c_str(), grade->CurGrade(), grade->CurExp(),
                     records.arrestData->Level(), records.effectData->Level(), records.workData->Level(),
                     items.policeStationData->Level(), items.lightData->Level(), items.policeData->Level(),
                     items.policCarData->Level(), m_handIns[city], m_works[city],
                     Format(m_ledgers[city].spent).c_str(), boosts.c_str());
    }
}

void Simulator::UpdateMilestones(double time) {
    MapMgr& maps = MapMgr::Instance();
    for (int city = 0; city < CITIES; ++city) {
        Milestones& m = m_milestones[city];
        if (!maps.IsMapUnLocked(city)) continue;
        // A milestone is set once and never moved. City 0 counts as open from time 0, while
        // another city gets the time it was first seen unlocked, so one already open in the save
        // is dated to the first simulated frame.
        if (!m.unlock) m.unlock = city == 0 ? 0.0 : time;
        const int grade = GradeMgr::Instance().GetGradeById(city);
        // One jump can pass several steps, and each of them then gets the same time.
        for (size_t i = 0; i < GRADE_MILESTONES.size(); ++i)
            if (!m.grade[i] && grade >= GRADE_MILESTONES[i]) m.grade[i] = time;
        const Datas records = DataMgr::Instance().GetDatasFromScene(city);
        // This order decides the summary's last three columns: arrest, income, prison.
        const std::array<const BaseData*, 3> list = {records.arrestData, records.effectData,
                                                     records.workData};
        for (size_t i = 0; i < list.size(); ++i)
            if (!m.recordTop[i] && list[i] != nullptr && list[i]->IsMax()) m.recordTop[i] = time;
    }
}

bool Simulator::IdentityHolds() const {
    // Before Begin there are no opening balances to compare, so nothing can be off.
    if (!m_begun) return true;
    for (int city = 0; city < CITIES; ++city)
        if (!SameMoney(m_ledgers[city].Expected(), CurrencyMgr::Instance().GetGold(city))) return false;
    return true;
}

bool Simulator::Finish(std::FILE* out) {
    if (m_begun) {
        // Adds the closing state when frames have passed since the last row. These rows come after
        // the policy's last action, unlike the regular ones.
        if (m_lastTime > m_lastRow) WriteRows(m_lastTime);
        PrintSummary(out);
    } else {
        std::fprintf(out, "the game did not come up; nothing was simulated\n");
    }
    bool written = !m_csvFailed;
    if (m_csv != nullptr) {
        // Buffered rows may reach the disk only now, so a failed close means an incomplete CSV.
        // The call stands first in the condition so that it runs whatever the flag says.
        written = std::fclose(m_csv) == 0 && written;
        m_csv = nullptr;
    }
    return written;
}

void Simulator::PrintSummary(std::FILE* out) const {
    const std::string policy(PolicyName(m_settings.policy));
    std::fprintf(out, "policy %s, %.0f s played\n", policy.c_str(), m_lastTime);
    // The headings are fixed text and must be kept in step with GRADE_MILESTONES and the record
    // order in UpdateMilestones.
    std::fprintf(out, "%-8s %9s %9s %9s %9s %9s %9s %9s\n", "city", "unlock", "grade 5", "grade 10",
                 "grade 20", "arrest 64", "income 64", "prison 64");
    for (int city = 0; city < CITIES; ++city) {
        const Milestones& m = m_milestones[city];
        std::fprintf(out, "%-8s %9s %9s %9s %9s %9s %9s %9s\n", MapMgr::Instance().GetMapName(city).c_str(),
                     Clock(m.unlock).c_str(), Clock(m.grade[0]).c_str(), Clock(m.grade[1]).c_str(),
                     Clock(m.grade[2]).c_str(), Clock(m.recordTop[0]).c_str(), Clock(m.recordTop[1]).c_str(),
                     Clock(m.recordTop[2]).c_str());
    }
    for (int city = 0; city < CITIES; ++city) {
        const Ledger& ledger = m_ledgers[city];
        const BigNumber& money = CurrencyMgr::Instance().GetGold(city);
        const long double now = Plain(money);
        const long double expected = ledger.Expected();
        const bool holds = SameMoney(expected, money);
        // At least 1, so a city without money doesn't cause a division by zero: expected 0.5
        // against 0 shows 0.5. The difference is only printed; the verdict comes from SameMoney.
        const long double scale = std::max(std::fabs(now), 1.0L);
        std::fprintf(
            out,
            "identity city %d: start %s + earned %s - spent %s = %s, money %s (relative difference %.2Lg): "
            "%s\n",
            city, Format(ledger.start).c_str(), Format(ledger.earned).c_str(), Format(ledger.spent).c_str(),
            Format(expected).c_str(), Format(now).c_str(), std::fabs(expected - now) / scale,
            holds ? "holds" : "BROKEN");
        // Logged as well as printed, so a mismatch also shows where only the log is read.
        if (!holds)
            engine::log::Error("simulate", "money identity broken in city " + std::to_string(city) +
                                               ": expected " + Format(expected) + ", money " + Format(now));
    }
}

}  // namespace app
