#pragma once
// Parses the tab-separated reference tables and converts their rows into a row class's cache.
// Format: lines split at line feeds (empty pieces dropped, numbered from 1), line 1 free text, the
// column names on the field line (2), data from the content line (3); cells split at tabs and
// trimmed; a row's key is its first cell as written. Every fault is logged with the table's texts
// and parsing goes on; nothing throws out of these functions.

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "game/core/LocalAssetMgr.h"
#include "game/data/RefBase.h"

// Parsed rows by key, in file order; a key appears once.
class RawTable {
  public:
    using Entry = std::pair<std::string, RefRow>;

    // False (and nothing added) when the key is already there.
    bool Add(std::string key, RefRow row);
    const RefRow* Find(std::string_view key) const;
    const std::vector<Entry>& Rows() const { return m_rows; }
    size_t Size() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }

  private:
    std::vector<Entry> m_rows;
    std::unordered_map<std::string, size_t> m_index;
};

class D2TableMgr {
  public:
    // The message of a rejected duplicate key (the "键" log line starts with it).
    static constexpr std::string_view DUPLICATE_KEY_MESSAGE =
        "An item with the same key has already been added.";

    // A null asset gives an empty table; otherwise LoadTableByText(asset name, asset text, ...).
    static RawTable LoadTable(const TextAsset* asset, int fieldLine, int contentLine);
    static RawTable LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                    int contentLine);

    // Converts every row of tableInfo into a TValue stored in table under its key column's value
    // (a later row with the same key wins); logs a bad row and goes on; logs the end with the count.
    template <class TKey, class TValue>
    static bool LoadByTable(RefCache<TKey, TValue>& table, const RawTable& tableInfo);

    // Converts one row; returns the failure text, or nothing when the row was stored.
    template <class TKey, class TValue>
    static std::optional<std::string> LoadGenericLineBySelf(RefCache<TKey, TValue>& table, const RefRow& row,
                                                            int line);

  private:
    template <class TKey>
    static std::optional<TKey> ConvertKey(const std::string& cell, std::string& failure);
};

template <class TKey>
std::optional<TKey> D2TableMgr::ConvertKey(const std::string& cell, std::string& failure) {
    if constexpr (std::is_same_v<TKey, int>) {
        return ref_text::ParseInt(cell).value_or(0);
    } else if constexpr (std::is_same_v<TKey, std::string>) {
        return cell;
    } else if constexpr (std::is_enum_v<TKey>) {
        std::optional<TKey> value = ref_text::ParseEnum<TKey>(cell);
        if (!value) failure = "ArgumentException: \"" + cell + "\" is not a member of the key enumeration";
        return value;
    } else if constexpr (std::is_floating_point_v<TKey>) {
        std::optional<float> value = ref_text::ParseFloat(cell);
        if (!value) failure = "FormatException: \"" + cell + "\" is not a number";
        if (!value) return std::nullopt;
        return static_cast<TKey>(*value);
    } else {
        static_assert(!sizeof(TKey*), "reference-table keys are int, text, enumerations or numbers");
    }
}

template <class TKey, class TValue>
std::optional<std::string> D2TableMgr::LoadGenericLineBySelf(RefCache<TKey, TValue>& table, const RefRow& row,
                                                             int line) {
    auto value = std::make_unique<TValue>();
    const std::string_view keyName = value->GetFirstKeyName();
    auto keyCell = row.find(keyName);
    if (keyCell == row.end()) {
        return "KeyNotFoundException: the key column \"" + std::string(keyName) + "\" is not in the row";
    }
    std::string failure;
    std::optional<TKey> key = ConvertKey<TKey>(keyCell->second, failure);
    if (!key) return failure;
    value->ClearData();
    value->LoadByLine(row, line);
    // lineValue points into the parsed table, which the caller frees: never leave it set.
    value->ClearData();
    table[*key] = std::move(value);
    return std::nullopt;
}

template <class TKey, class TValue>
bool D2TableMgr::LoadByTable(RefCache<TKey, TValue>& table, const RawTable& tableInfo) {
    const std::string name = RefResourceName(TValue::CLASS_NAME);
    int counter = 3;
    for (const RawTable::Entry& entry : tableInfo.Rows()) {
        std::optional<std::string> failure;
        try {
            failure = LoadGenericLineBySelf<TKey, TValue>(table, entry.second, counter);
        } catch (const std::exception& error) {
            RefBase::lineValue = nullptr;
            failure = error.what();
        }
        if (failure) {
            engine::log::Error(*failure);
            engine::log::Error(ref_text::Format("{0}表第{1}行解析错误 字段填写错误或是枚举不存在或是存在空行",
                                                {name, std::to_string(counter)}));
        }
        ++counter;
    }
    engine::log::Info(
        ref_text::Format("LoadTable:<{0}> end !!! cnt:{1}", {name, std::to_string(table.size())}));
    return true;
}
