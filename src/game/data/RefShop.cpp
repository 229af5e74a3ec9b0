/*
 * Fills a shop row from its cells and finds rows by ItemId; an empty or unknown UnLockType becomes
 * None.
 */
#include "game/data/RefShop.h"

void RefShop::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    ItemId = GetInt("ItemId");
    UnLockType = GetEnum<::UnLockType>("UnLockType", "UnLockType");
    Param = GetInt("Param");
    Desc = GetString("Desc");
}

const RefShop* RefShop::GetRef(int itemID) {
    return RefLookup(cacheMap, itemID);
}
