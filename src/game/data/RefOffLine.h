#pragma once
// A row of the offline-multiplier table. The table is declared but never loaded: its cache stays
// empty and every lookup logs its key error.

#include "game/data/RefBase.h"

class RefOffLine : public RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefOffLine";
    inline static RefCache<int, RefOffLine> cacheMap;

    int MinTime = 0;
    int MaxTime = 0;
    int Multiple = 0;

    std::string_view GetFirstKeyName() const override { return "MinTime"; }
    std::string_view GetTypeName() const override { return CLASS_NAME; }
    void LoadByLine(const RefRow& row, int lineNumber) override;

    static const RefOffLine* GetRef(int taskId);
};
