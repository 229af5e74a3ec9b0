#pragma once
// A row of the unit table: the suffix of each power of 1000 in money labels. Row id 0 names
// thousands (exponent 1), id 1 millions, and so on (BigNumber::GetUnit).

#include <string>

#include "game/data/RefBase.h"

class RefUnits : public RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefUnits";
    inline static RefCache<int, RefUnits> cacheMap;

    int UnitsID = 0;
    std::string Part;

    std::string_view GetFirstKeyName() const override { return "UnitsID"; }
    std::string_view GetTypeName() const override { return CLASS_NAME; }
    void LoadByLine(const RefRow& row, int lineNumber) override;

    // The row, or null after "error RefUnits key:" + id.
    static const RefUnits* GetRef(int taskId);
};
