/*
 * Maps the service's user and task records to and from JSON. ReadFields fills a record through the
 * reader, and ToJson writes the same keys in the same order. A new field therefore has to be added
 * to both functions of its record, or it is lost in one direction.
 */
#include "game/sdk/GameSDKRecords.h"

// Keys are matched by exact spelling, so a renamed member must keep its string. GameSDK::CanRedeem
// takes rewardAmount and onlineDayNum from this record.
void ReadFields(Kiva::JsonRecordReader& reader, UserInfo& record) {
    reader.Field("userId", record.userId);
    reader.Field("accountId", record.accountId);
    reader.Field("adVideoNum", record.adVideoNum);
    reader.Field("rewardAdVideoNum", record.rewardAdVideoNum);
    reader.Field("dataVer", record.dataVer);
    reader.Field("rewardAmount", record.rewardAmount);
    reader.Field("onlineDayNum", record.onlineDayNum);
    reader.Field("policeSkinNum", record.policeSkinNum);
    reader.Field("randomBuffTimes", record.randomBuffTimes);
}

// The taskId read here decides whether GameSDK::UpdateTasks keeps the task, since one with an
// empty id is removed. The later fields, from targetAmount on, are the minimums CanRedeem checks,
// while rewardAmount takes no part in that test.
void ReadFields(Kiva::JsonRecordReader& reader, TaskItem& record) {
    reader.Field("taskId", record.taskId);
    reader.Field("taskSort", record.taskSort);
    reader.Field("exchangeStatus", record.exchangeStatus);
    reader.Field("rewardAmount", record.rewardAmount);
    reader.Field("targetAmount", record.targetAmount);
    reader.Field("onlineDayNum", record.onlineDayNum);
    reader.Field("countryId", record.countryId);
    reader.Field("countryLevel", record.countryLevel);
    reader.Field("unlockCountry", record.unlockCountry);
    reader.Field("policeSkinNum", record.policeSkinNum);
    reader.Field("randomBuffTimes", record.randomBuffTimes);
}

// The nested braces become a JSON object because each inner pair starts with a string; a single
// entry of another shape would turn the whole value into an array. ordered_json keeps the keys in
// the order written.
nlohmann::ordered_json ToJson(const UserInfo& record) {
    return nlohmann::ordered_json{{"userId", record.userId},
                                  {"accountId", record.accountId},
                                  {"adVideoNum", record.adVideoNum},
                                  {"rewardAdVideoNum", record.rewardAdVideoNum},
                                  {"dataVer", record.dataVer},
                                  {"rewardAmount", record.rewardAmount},
                                  {"onlineDayNum", record.onlineDayNum},
                                  {"policeSkinNum", record.policeSkinNum},
                                  {"randomBuffTimes", record.randomBuffTimes}};
}

// Every field is written whatever its value, so an empty taskId or a zero requirement still
// appears in the output.
nlohmann::ordered_json ToJson(const TaskItem& record) {
    return nlohmann::ordered_json{{"taskId", record.taskId},
                                  {"taskSort", record.taskSort},
                                  {"exchangeStatus", record.exchangeStatus},
                                  {"rewardAmount", record.rewardAmount},
                                  {"targetAmount", record.targetAmount},
                                  {"onlineDayNum", record.onlineDayNum},
                                  {"countryId", record.countryId},
                                  {"countryLevel", record.countryLevel},
                                  {"unlockCountry", record.unlockCountry},
                                  {"policeSkinNum", record.policeSkinNum},
                                  {"randomBuffTimes", record.randomBuffTimes}};
}
