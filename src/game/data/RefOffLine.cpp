/*
 * Reads a row's three int columns; GetRef matches its argument against MinTime, the key column.
 */
#include "game/data/RefOffLine.h"

void RefOffLine::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    MinTime = GetInt("MinTime");
    MaxTime = GetInt("MaxTime");
    Multiple = GetInt("Multiple");
}

const RefOffLine* RefOffLine::GetRef(int taskId) {
    return RefLookup(cacheMap, taskId);
}
