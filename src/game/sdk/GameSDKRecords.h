#pragma once
// The reward service's user record and redeemable tasks, as the plug-in's "getUserInfo" and
// "getTaskList" return them. Money is in cents.

#include <string>

#include <nlohmann/json.hpp>

#include "game/sdk/JsonRecord.h"

struct UserInfo {
    int userId = 0;
    std::string accountId;
    int adVideoNum = 0;
    int rewardAdVideoNum = 0;
    int dataVer = 0;
    int rewardAmount = 0;  // the player's balance, cents
    int onlineDayNum = 0;  // active days
    int policeSkinNum = 0;
    int randomBuffTimes = 0;
};

struct TaskItem {
    std::string taskId;  // passed to the exchange and history requests
    int taskSort = 0;
    int exchangeStatus = 0;  // redeemable only while 0 (never) or 3 (last one failed)
    int rewardAmount = 0;    // value of the gift card, cents
    int targetAmount = 0;    // balance required, cents
    int onlineDayNum = 0;
    int countryId = 0;
    int countryLevel = 0;
    int unlockCountry = 0;
    int policeSkinNum = 0;
    int randomBuffTimes = 0;
};

void ReadFields(Kiva::JsonRecordReader& reader, UserInfo& record);
void ReadFields(Kiva::JsonRecordReader& reader, TaskItem& record);
nlohmann::ordered_json ToJson(const UserInfo& record);
nlohmann::ordered_json ToJson(const TaskItem& record);
