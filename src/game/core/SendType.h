#pragma once
// The keys of the event bus. Every value keeps its number (there is no 0) because the numbers are
// the event's identity in logs. The comment on each value is its payload: the element types in
// position order that senders put in and handlers read with Payload::Get.

#include <cstdint>
#include <string_view>
#include <utility>

#include "game/core/EnumName.h"

enum class SendType : std::int32_t {
    TimeUpdate = 1,          // never sent
    LoadingProgress = 2,     // [float progress 0..1]
    SignChane = 3,           // never sent
    GradeChange = 4,         // [int change, int new grade]
    ExpChange = 5,           // [float change, int current exp, int exp needed]
    GoldChange = 6,          // none
    ScoreChange = 7,         // [int change, int new score]; nobody listens
    RoleChange = 8,          // never sent
    SignDayChange = 9,       // [int sign-in day count]
    TryUnLockItem = 10,      // [int item id]
    UnLockItemSuccess = 11,  // [int item id, ShopItemState]
    UseItemChange = 12,      // [int item id]
    TaskComplete = 13,       // [int task id]
    TaskValueChange = 14,    // [TaskType] from ScoreMgr and SignMgr; none from TaskMgr
    // [string name of the patrol target node, int police id, int police index, int city id, float arrest
    // factor = 1 + skin bonus]
    CreateThief = 15,
    ThiefAppear = 16,  // [int thief id, the thief's scene node (its position handle), int city id]
    // [int arrest number of this officer, the officer's scene node, int police id, int city id]
    ArrestThief = 17,
    RecycleThief = 18,          // [int thief id, the Thief, int city id]
    PrisonerIncrease = 19,      // [int city id]
    RecyclePolice = 20,         // [int city id, the Police]
    ThiefReturn = 21,           // [int police id, int city id]
    RecyclePrisoner = 22,       // [int city id, the Prisoner]
    ChangeQueueToLeave = 23,    // [int city id, the Prisoner]
    DataChange = 24,            // [the BaseData, int city id]
    MapInfoChange = 25,         // [int city id, MapState]
    UnlockNewMap = 26,          // [int city id]; nobody listens
    MapChange = 27,             // [int new city id]
    OrnamentDataChange = 28,    // [the OrnamentData]
    WorkOver = 29,              // [int city id]; nobody listens
    PreMapChange = 30,          // none
    PointerDown = 31,           // [screen position, 2-D vector]
    PoliceSpeedUp = 32,         // none
    WorkSpeedUp = 33,           // none
    PointerUp = 34,             // never sent
    InitPrisonOver = 35,        // never sent
    PrisonerChange = 36,        // none
    CanLevelUp = 37,            // [int city id]
    BuffOver = 38,              // [BuffType]
    UnlockNewOrnament = 39,     // [int city id, OrnamentType]
    AddPrisoner = 40,           // [int city id]
    ChangeQueueToWork = 41,     // [int city id, the Prisoner]
    ChangeQueueToRecycle = 42,  // [int city id, the Prisoner]
    CloseEnterGate = 43,        // [int cell index]
    CloseExportGate = 44,       // [int cell index]
    OpenExportGate = 45,        // [int city id]
    ParticleStart = 46,         // [int prisoner id, int city id]
    ParticleOver = 47,          // [int prisoner id, int city id]
    SaveLastTime = 48,          // [int city id being left]
    CheckOffline = 49,          // none
    CollectOffline = 50,        // [int multiplier]
    GetLevelUpBonus = 51,       // [int multiplier, int current city id]
    LevelUp = 52,               // [int city id]; nobody listens
    BuffStart = 53,             // [BuffType]
    GetGold = 54,               // never sent
    GetExp = 55,                // never sent
    PrisonSpeedUp = 56,         // [int city id, bool sped up]
    ThiefSpeedUp = 57,          // [int city id, bool sped up]
    SwitchPrison = 58,          // never sent
    PoliceSpeed = 59,           // [bool sped up]
    // [int city id, int police id, int count of thieves, the officer's scene node, int route number, float
    // arrest factor]
    CreateThiefOutside = 60,
    EnterGame = 61,            // never sent
    TutorialStart = 62,        // [TutorialType, world position, 3-D vector]
    TutorialEnd = 63,          // [TutorialType]
    GetFlyBonus = 64,          // [int multiplier, int current city id]
    CheckWorldCompleted = 65,  // never sent
    SkinInfoChange = 66,       // [int skin id]
    OpenBoxTimeChange = 67,    // [float seconds]
    ReduceWaitTime = 68,       // none
    UpdateUserInfo = 69,       // none; nobody listens
    ProcessSDKEvent = 70,      // never sent
    UpdateTasks = 71,          // none
    Exchanged = 72,            // never sent
    UpdateExchangeView = 73,   // none
};

template <>
struct EnumNames<SendType> {
    static constexpr std::pair<SendType, std::string_view> values[] = {
        {SendType::TimeUpdate, "TimeUpdate"},
        {SendType::LoadingProgress, "LoadingProgress"},
        {SendType::SignChane, "SignChane"},
        {SendType::GradeChange, "GradeChange"},
        {SendType::ExpChange, "ExpChange"},
        {SendType::GoldChange, "GoldChange"},
        {SendType::ScoreChange, "ScoreChange"},
        {SendType::RoleChange, "RoleChange"},
        {SendType::SignDayChange, "SignDayChange"},
        {SendType::TryUnLockItem, "TryUnLockItem"},
        {SendType::UnLockItemSuccess, "UnLockItemSuccess"},
        {SendType::UseItemChange, "UseItemChange"},
        {SendType::TaskComplete, "TaskComplete"},
        {SendType::TaskValueChange, "TaskValueChange"},
        {SendType::CreateThief, "CreateThief"},
        {SendType::ThiefAppear, "ThiefAppear"},
        {SendType::ArrestThief, "ArrestThief"},
        {SendType::RecycleThief, "RecycleThief"},
        {SendType::PrisonerIncrease, "PrisonerIncrease"},
        {SendType::RecyclePolice, "RecyclePolice"},
        {SendType::ThiefReturn, "ThiefReturn"},
        {SendType::RecyclePrisoner, "RecyclePrisoner"},
        {SendType::ChangeQueueToLeave, "ChangeQueueToLeave"},
        {SendType::DataChange, "DataChange"},
        {SendType::MapInfoChange, "MapInfoChange"},
        {SendType::UnlockNewMap, "UnlockNewMap"},
        {SendType::MapChange, "MapChange"},
        {SendType::OrnamentDataChange, "OrnamentDataChange"},
        {SendType::WorkOver, "WorkOver"},
        {SendType::PreMapChange, "PreMapChange"},
        {SendType::PointerDown, "PointerDown"},
        {SendType::PoliceSpeedUp, "PoliceSpeedUp"},
        {SendType::WorkSpeedUp, "WorkSpeedUp"},
        {SendType::PointerUp, "PointerUp"},
        {SendType::InitPrisonOver, "InitPrisonOver"},
        {SendType::PrisonerChange, "PrisonerChange"},
        {SendType::CanLevelUp, "CanLevelUp"},
        {SendType::BuffOver, "BuffOver"},
        {SendType::UnlockNewOrnament, "UnlockNewOrnament"},
        {SendType::AddPrisoner, "AddPrisoner"},
        {SendType::ChangeQueueToWork, "ChangeQueueToWork"},
        {SendType::ChangeQueueToRecycle, "ChangeQueueToRecycle"},
        {SendType::CloseEnterGate, "CloseEnterGate"},
        {SendType::CloseExportGate, "CloseExportGate"},
        {SendType::OpenExportGate, "OpenExportGate"},
        {SendType::ParticleStart, "ParticleStart"},
        {SendType::ParticleOver, "ParticleOver"},
        {SendType::SaveLastTime, "SaveLastTime"},
        {SendType::CheckOffline, "CheckOffline"},
        {SendType::CollectOffline, "CollectOffline"},
        {SendType::GetLevelUpBonus, "GetLevelUpBonus"},
        {SendType::LevelUp, "LevelUp"},
        {SendType::BuffStart, "BuffStart"},
        {SendType::GetGold, "GetGold"},
        {SendType::GetExp, "GetExp"},
        {SendType::PrisonSpeedUp, "PrisonSpeedUp"},
        {SendType::ThiefSpeedUp, "ThiefSpeedUp"},
        {SendType::SwitchPrison, "SwitchPrison"},
        {SendType::PoliceSpeed, "PoliceSpeed"},
        {SendType::CreateThiefOutside, "CreateThiefOutside"},
        {SendType::EnterGame, "EnterGame"},
        {SendType::TutorialStart, "TutorialStart"},
        {SendType::TutorialEnd, "TutorialEnd"},
        {SendType::GetFlyBonus, "GetFlyBonus"},
        {SendType::CheckWorldCompleted, "CheckWorldCompleted"},
        {SendType::SkinInfoChange, "SkinInfoChange"},
        {SendType::OpenBoxTimeChange, "OpenBoxTimeChange"},
        {SendType::ReduceWaitTime, "ReduceWaitTime"},
        {SendType::UpdateUserInfo, "UpdateUserInfo"},
        {SendType::ProcessSDKEvent, "ProcessSDKEvent"},
        {SendType::UpdateTasks, "UpdateTasks"},
        {SendType::Exchanged, "Exchanged"},
        {SendType::UpdateExchangeView, "UpdateExchangeView"},
    };
};
