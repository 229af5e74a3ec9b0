#pragma once
// The grades of the four cities, one Grade per city id, and the id of the city on screen (kept in
// step with MapChange). Experience enters the game only through AddExp.

#include <vector>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"
#include "game/economy/Grade.h"

class GradeMgr : public Singleton<GradeMgr> {
  public:
    // Reads the current city from the save, builds the four grades, subscribes to MapChange.
    // Calling it again rebuilds them from the store (a restart in tests).
    void Init();
    void InitList();
    void Clear();
    void OnMapChange(const Payload& objs);

    void AddExp(int addExp, int mapId);
    // The current city's grade += addGrade (the test panel).
    void AddCueGrade(int addGrade);
    int GetCueGrade();
    // The saved grade of city max(i, 0), default 1; equal to the live one since every change is saved.
    int GetGradeById(int i) const;
    // The entry for city max(i, 0); null for an id past the last city.
    Grade* GetGradeDataById(int i);
    float GetProgressById(int mapId);
    float GetCurProgress();
    void LevelUp(int mapId);

    int mapId() const { return m_mapId; }

  private:
    friend class Singleton<GradeMgr>;
    GradeMgr() = default;

    // Null, with an error logged, for an id outside the list.
    Grade* At(int mapId, const char* operation);

    std::vector<Grade> gradeList;
    int m_mapId = 0;
};
