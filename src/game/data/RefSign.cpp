/*
 * Fills a sign-in row from its cells and finds rows by Day; an empty RewardType becomes Coin.
 */
#include "game/data/RefSign.h"

void RefSign::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Day = GetInt("Day");
    RewardType = GetEnum<::RewardType>("RewardType", "RewardType");
    RewardNum = GetInt("RewardNum");
}

const RefSign* RefSign::GetRef(int day) {
    return RefLookup(cacheMap, day);
}
