#pragma once
// A row of the shop table (template shop feature): an item and what unlocks it.

#include <string>
#include <utility>

#include "game/data/RefBase.h"

enum class UnLockType { None = 0, Gold = 1, Task = 2 };

template <>
struct EnumNames<UnLockType> {
    static constexpr std::pair<UnLockType, std::string_view> values[] = {
        {UnLockType::None, "None"}, {UnLockType::Gold, "Gold"}, {UnLockType::Task, "Task"}};
};

class RefShop : public RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefShop";
    inline static RefCache<int, RefShop> cacheMap;

    int ItemId = 0;
    ::UnLockType UnLockType = ::UnLockType::None;
    // Price in gold, or the task id, depending on UnLockType.
    int Param = 0;
    std::string Desc;

    std::string_view GetFirstKeyName() const override { return "ItemId"; }
    std::string_view GetTypeName() const override { return CLASS_NAME; }
    void LoadByLine(const RefRow& row, int lineNumber) override;

    static const RefShop* GetRef(int itemID);
};
