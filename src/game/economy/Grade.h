#pragma once
// One city's grade (player level) and the experience collected towards the next one. Grade and
// experience are saved at every assignment ("Grade" + city id, "Exp" + city id). The threshold is
// 150 × grade + 100, computed in single precision. Reaching it in the city on screen only offers a
// level-up (CanLevelUp) that the player confirms with LevelUp; in any other city the grade rises at
// once. The saved experience is the last value assigned, before the threshold was taken off.

#include <string_view>

class Grade {
  public:
    static constexpr int DefaultMaxExp = 100;
    static constexpr int GradeMaxExp = 100;
    static constexpr std::string_view GRADE = "Grade";
    static constexpr std::string_view EXP = "Exp";

    explicit Grade(int mapId);

    // trunc(grade × 100 × 1.5) + 100 in single precision; saturates instead of overflowing.
    static int MaxExpOf(int grade);

    int CurGrade() const { return m_curGrade; }
    // Saves, refreshes the threshold, sends GradeChange [new − old, new].
    void SetCurGrade(int value);
    int CurExp() const { return m_curExp; }
    // Takes one threshold off a value at or above it (offer or immediate grade), saves the value as
    // assigned, sends ExpChange [float change, experience after the step, threshold].
    void SetCurExp(int value);

    void MaxExpCalculation();
    // Experience over threshold; above 1 while an offer is pending after a restart.
    float GetProgress();
    int GetMaxExp() const { return m_maxExp; }
    bool IsCanUpgrade() const { return isCanUpgrade; }
    // On the player's confirmation of a pending offer: grade + 1, experience 0, sound "up",
    // LevelUp [city id], then the bonus window with this city's level-up money.
    void LevelUp();

    int mapId() const { return m_mapId; }

  private:
    // A level-up is on offer; not saved.
    bool isCanUpgrade = false;
    int m_mapId;
    int m_curGrade;
    // Always equal to MaxExpOf(m_curGrade) once refreshed.
    int m_maxExp = 0;
    int m_curExp;
};
