#pragma once
// The automatic players of the balance simulator. Each acts once per frame by pressing the buttons a
// player would tap (their click handlers run as a tap runs them): the main window's, its bottom
// panel's record rows, the rows of the upgrade-item, city and skin windows (opened by their main
// window buttons and closed again by their close buttons), the bonus windows'; a speed-up tap sends
// what a tap on the scene sends. So a purchase makes the sound, tutorial and reward-service calls
// the panels make, and a row the panel does not show cannot be bought. While the wait overlay is up
// (an advertisement playing) or the skin box animation covers the screen, the player waits.
//
//   idle        buys nothing and confirms nothing;
//   greedy      unlocks the next city as soon as it can and moves there, then buys the cheapest
//               affordable record or item of the city on screen, again and again while one is
//               affordable; takes every level-up (and the plain bonus: no advertisement);
//   greedy-ads  greedy, and watches every advertisement the player can: boosts, bonus offers, the
//               tripled level-up and offline bonus, reward offers, and the skin box's hour off its
//               wait whenever the box is waiting; opens the box when it is ready and levels up every
//               skin that has the copies;
//   tapper      greedy, and a speed-up tap every played second on the city's busiest part: the
//               prison while no work station is free, else the officers.

#include <optional>
#include <string_view>

namespace engine {
class Node;
}
class BaseData;

namespace app {

enum class PolicyKind { Idle, Greedy, GreedyAds, Tapper };

std::optional<PolicyKind> ParsePolicy(std::string_view name);
std::string_view PolicyName(PolicyKind kind);

class BalancePolicy {
  public:
    static constexpr double TAP_INTERVAL = 1.0;  // played seconds between the tapper's taps
    static constexpr int MAX_PURCHASES_PER_FRAME = 256;

    explicit BalancePolicy(PolicyKind kind) : m_kind(kind) {}
    PolicyKind Kind() const { return m_kind; }

    // One frame of play at `time` played seconds.
    void Act(double time);

  private:
    bool Greedy() const { return m_kind != PolicyKind::Idle; }
    bool WatchesAds() const { return m_kind == PolicyKind::GreedyAds; }
    // Answers an open bonus or reward window; true when one was open.
    bool AnswerWindows();
    // True while something covers the screen that the player has to wait out.
    bool MustWait() const;
    void LevelUp();
    void MoveToNextCity();
    void BuyCheapest();
    // Buys one record through its bottom-panel row, or one item through the upgrade-item window.
    bool BuyRecord(const BaseData& record);
    // The bottom panel's shown row of `record`; null when the panel does not show it.
    static engine::Node* RecordRow(const BaseData& record);
    bool BuyItem(int index);
    void WatchOffers();
    void WorkSkinBox();
    void Tap(double time);

    PolicyKind m_kind;
    double m_nextTap = 0;
};

// Presses a button as a tap does when it is shown and interactable; false otherwise.
bool PressButton(engine::Node* node);

}  // namespace app
