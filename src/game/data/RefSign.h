/*
 * Declares the sign-in row, its reward kinds and the cache, keyed by Day, that RefDataMgr::Init
 * hands to the loader and GetRef searches.
 */
#pragma once
// A row of the daily sign-in table (template sign-in feature): the reward of one day.

#include <utility>

#include "game/data/RefBase.h"

// The member with value 0 is what GetEnum returns for an empty or unknown cell.
enum class RewardType { Coin = 0, Item = 1 };

// ParseEnum searches this list, so "item" and "1" both give Item; a member left out could not be
// read from a table.
template <>
struct EnumNames<RewardType> {
    static constexpr std::pair<RewardType, std::string_view> values[] = {{RewardType::Coin, "Coin"},
                                                                         {RewardType::Item, "Item"}};
};

class RefSign : public RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefSign";
    inline static RefCache<int, RefSign> cacheMap;

    int Day = 0;
    ::RewardType RewardType = ::RewardType::Coin;
    int RewardNum = 0;

    std::string_view GetFirstKeyName() const override { return "Day"; }
    std::string_view GetTypeName() const override { return CLASS_NAME; }
    void LoadByLine(const RefRow& row, int lineNumber) override;

    static const RefSign* GetRef(int day);
};
