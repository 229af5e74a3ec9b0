#pragma once
// The automatic players of the balance simulator. Each acts once per frame through the calls a
// player's taps make: the buttons of the main window and its bonus windows are pressed (their click
// handlers run as a tap would run them), purchases and city switches call what the panels' buttons
// call, and a speed-up tap sends what a tap on the scene sends.
//
//   idle        buys nothing and confirms nothing;
//   greedy      unlocks the next city as soon as it can and moves there, then buys the cheapest
//               affordable record or item of the city on screen, again and again while one is
//               affordable; takes every level-up (and the plain bonus: no advertisement);
//   greedy-ads  greedy, and watches every advertisement offered: boosts, bonus offers, the tripled
//               level-up and offline bonus, reward offers;
//   tapper      greedy, and a speed-up tap every played second on the city's busiest part: the
//               prison while no work station is free, else the officers.

#include <optional>
#include <string_view>

namespace engine {
class Node;
}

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
    void LevelUp();
    void MoveToNextCity();
    void BuyCheapest();
    void WatchOffers();
    void Tap(double time);

    PolicyKind m_kind;
    double m_nextTap = 0;
};

// Presses a button as a tap does when it is shown and interactable; false otherwise.
bool PressButton(engine::Node* node);
// The first node named `name` at or below `root`, depth first; null when there is none.
engine::Node* FindByName(engine::Node* root, std::string_view name);

}  // namespace app
