/*
 * Declares the task row, the kinds of count it can refer to and the cache, keyed by TaskId, that
 * RefDataMgr::Init hands to the loader and GetRef searches.
 */
#pragma once
// A row of the task table (template task feature): what a task counts and the count to reach.

#include <utility>

#include "game/data/RefBase.h"

// Tables may hold these numbers instead of names, so renumbering a member changes what such cells
// mean; 0 is also the fallback for an empty or unknown cell.
enum class TaskType {
    Nothing = 0,
    SignInDay = 1,
    GradeNum = 2,
    BestScore = 3,
    GameTimes = 4,
    ReliveTimes = 5
};

// Needs an entry for each member: ParseEnum looks here for names and numbers alike, so "bestscore"
// and "3" both give BestScore.
template <>
struct EnumNames<TaskType> {
    static constexpr std::pair<TaskType, std::string_view> values[] = {
        {TaskType::Nothing, "Nothing"},     {TaskType::SignInDay, "SignInDay"},
        {TaskType::GradeNum, "GradeNum"},   {TaskType::BestScore, "BestScore"},
        {TaskType::GameTimes, "GameTimes"}, {TaskType::ReliveTimes, "ReliveTimes"}};
};

class RefTask : public RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefTask";
    inline static RefCache<int, RefTask> cacheMap;

    int TaskId = 0;
    ::TaskType TaskType = ::TaskType::Nothing;
    int Condition = 0;

    std::string_view GetFirstKeyName() const override { return "TaskId"; }
    std::string_view GetTypeName() const override { return CLASS_NAME; }
    void LoadByLine(const RefRow& row, int lineNumber) override;

    static const RefTask* GetRef(int taskId);
};
