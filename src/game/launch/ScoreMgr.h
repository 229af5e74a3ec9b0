#pragma once
// The score of the template game round and the best score ever reached (saved as "BestScore").
// The running game has no round that scores; start-up reads the best score so that the task
// feature can count it.

#include "game/core/Singleton.h"

class ScoreMgr : public Singleton<ScoreMgr> {
  public:
    // Reads the best score; the round's score starts at 0.
    void Init();
    void Clear() {}

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    // Sets the round's score and sends ScoreChange [change, new score]. A score above the best one
    // becomes the best, is saved and sends TaskValueChange [TaskType::BestScore]. Negative scores
    // are taken as 0.
    void SetScore(int score);
    void AddScore(int change) { SetScore(m_score + change); }
    // A new round starts at 0 (the best score stays).
    void ResetScore() { SetScore(0); }

  private:
    friend class Singleton<ScoreMgr>;
    ScoreMgr() = default;

    int m_score = 0;
    int m_bestScore = 0;
};
