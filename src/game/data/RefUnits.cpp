/*
 * Fills a unit row with its id and suffix text, and finds rows by UnitsID.
 */
#include "game/data/RefUnits.h"

void RefUnits::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
}

const RefUnits* RefUnits::GetRef(int taskId) {
    return RefLookup(cacheMap, taskId);
}
