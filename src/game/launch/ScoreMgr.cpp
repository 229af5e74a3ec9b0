/*
 * Holds the round's score and the saved best, and announces changes over the bus.
 */
#include "game/launch/ScoreMgr.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"
#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/data/RefTask.h"

void ScoreMgr::Init() {
    m_score = 0;
    m_bestScore = std::max(0, LocalSave::GetInt(TaskType::BestScore, 0));
    engine::log::Info("ScoreMgr best score " + std::to_string(m_bestScore));
}

void ScoreMgr::SetScore(int score) {
    score = std::max(0, score);
    const int change = score - m_score;
    m_score = score;
    // Sent even when the change is 0. Going from 30 to 50 sends [20, 50].
    Send::SendMsg(SendType::ScoreChange, Payload{change, m_score});
    if (m_score <= m_bestScore) return;
    m_bestScore = m_score;
    // Saved before the message, so listeners read the new best.
    LocalSave::SetInt(TaskType::BestScore, m_bestScore);
    Send::SendMsg(SendType::TaskValueChange, Payload{TaskType::BestScore});
}
