/*
 * Tracks one city's grade and experience and saves both as they change. SetCurExp compares new
 * experience with the threshold and either offers a level-up or raises the grade itself; LevelUp
 * completes an offer and opens the bonus window. The threshold depends on the grade, so
 * SetCurGrade refreshes it before telling anyone.
 */
#include "game/economy/Grade.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "game/core/LocalSave.h"
#include "game/core/Send.h"
#include "game/core/SoundMgr.h"
#include "game/economy/BonusMgr.h"
#include "game/economy/BonusType.h"
#include "game/economy/BonusWindowData.h"
#include "game/economy/MapMgr.h"

namespace {

std::string KeyOf(std::string_view prefix, int mapId) {
    return std::string(prefix) + std::to_string(mapId);
}

// Callers compute in 64 bits and narrow here, so a sum or difference at the edge of int is clamped
// instead of overflowing.
int Saturate(std::int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

Grade::Grade(int mapId)
    : m_mapId(mapId),
      m_curGrade(LocalSave::GetInt(KeyOf(GRADE, mapId), 1)),
      m_curExp(LocalSave::GetInt(KeyOf(EXP, mapId), 0)) {
    MaxExpCalculation();
}

int Grade::MaxExpOf(int grade) {
    // Grade 4 gives 4 × 100 × 1.5 = 600, and 700 with the base added.
    const float scaled = std::trunc(static_cast<float>(grade) * static_cast<float>(GradeMaxExp) * 1.5f);
    // Grades from a damaged save can take the product past the int range.
    if (scaled >= 2147483520.0f) return INT_MAX;
    if (scaled <= -2147483520.0f) return INT_MIN + DefaultMaxExp;
    return Saturate(static_cast<std::int64_t>(scaled) + DefaultMaxExp);
}

void Grade::MaxExpCalculation() {
    m_maxExp = MaxExpOf(m_curGrade);
}

void Grade::SetCurGrade(int value) {
    const int old = m_curGrade;
    m_curGrade = value;
    LocalSave::SetInt(KeyOf(GRADE, m_mapId), value);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, Payload{Saturate(static_cast<std::int64_t>(value) - old), value});
}

void Grade::SetCurExp(int value) {
    const int previous = m_curExp;
    m_curExp = value;
    bool levelledUp = false;
    if (value >= m_maxExp) {
        // Has to precede SetCurGrade, which raises m_maxExp. At grade 1 the threshold is 250, so a
        // value of 270 leaves 20; off screen, ExpChange then reports 20 against the grade 2
        // threshold of 400.
        m_curExp = Saturate(static_cast<std::int64_t>(value) - m_maxExp);
        if (m_mapId == MapMgr::Instance().CurrentMapId()) {
            isCanUpgrade = true;
            Send::SendMsg(SendType::CanLevelUp, Payload{m_mapId});
        } else {
            SetCurGrade(Saturate(static_cast<std::int64_t>(m_curGrade) + 1));
            levelledUp = true;
        }
    }
    // A city off screen takes its level-up at once: what is saved is the experience left over, or a
    // restart would hand the threshold back. The city on screen keeps the full value until the
    // player confirms the level-up.
    LocalSave::SetInt(KeyOf(EXP, m_mapId), levelledUp ? m_curExp : value);
    // Subtracted in 64 bits, since two int values can lie further apart than int can hold.
    const float change = static_cast<float>(static_cast<std::int64_t>(value) - previous);
    Send::SendMsg(SendType::ExpChange, Payload{change, m_curExp, m_maxExp});
}

float Grade::GetProgress() {
    MaxExpCalculation();
    return static_cast<float>(m_curExp) / static_cast<float>(m_maxExp);
}

void Grade::LevelUp() {
    // Without a pending offer nothing happens, so a repeated confirmation cannot raise the grade
    // twice.
    if (!isCanUpgrade) return;
    SetCurGrade(Saturate(static_cast<std::int64_t>(m_curGrade) + 1));
    SetCurExp(0);
    SoundMgr::Instance().PlaySound("up");
    isCanUpgrade = false;
    Send::SendMsg(SendType::LevelUp, Payload{m_mapId});
    // Comes after SetCurGrade, so the money follows the raised grade, and before OpenWindow,
    // because the window reads this data when it opens.
    BonusWindowData::Instance().SetData(BonusType::Level, BonusMgr::Instance().GetLevelUpMoney(m_mapId));
    WindowMgr::Instance().OpenWindow<BonusWindow>();
}
