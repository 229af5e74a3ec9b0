#pragma once
// Base of every reference-table row class. A row class names its key column (GetFirstKeyName) and
// reads its other columns in LoadByLine with the column readers below, which read the row being
// loaded (lineValue). Bad or missing cells are logged with the table's texts and read as defaults.
// Rows are made by D2TableMgr::LoadByTable and cached by their class (see RefUnits).

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/EnumName.h"

// One parsed row: column name to cell text.
using RefRow = std::map<std::string, std::string, std::less<>>;

// A row class's cache: key to row, filled once at start-up.
template <class TKey, class TValue>
using RefCache = std::map<TKey, std::unique_ptr<TValue>>;

namespace ref_text {
// Replaces "{0}", "{1}"... with the arguments; an index without argument stays as written.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
// Integer text as the tables write it: blanks around, an optional sign, decimal digits, in range.
std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::string_view Trim(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Member of E by case-insensitive name, or by the decimal value of a member.
template <class E>
std::optional<E> ParseEnum(std::string_view text) {
    text = Trim(text);
    for (const auto& [member, name] : EnumNames<E>::values) {
        if (EqualsIgnoreCase(name, text)) return member;
    }
    if (std::optional<int> number = ParseInt(text)) {
        for (const auto& [member, name] : EnumNames<E>::values) {
            if (static_cast<int>(member) == *number) return member;
        }
    }
    return std::nullopt;
}
}  // namespace ref_text

class RefBase {
  public:
    static constexpr std::string_view CLASS_NAME = "RefBase";

    // The row being read by LoadByLine; null outside it.
    inline static const RefRow* lineValue = nullptr;
    // Row number used in messages.
    int line = 0;

    virtual ~RefBase() = default;

    virtual std::string_view GetFirstKeyName() const { return "refbase"; }
    // Subclasses call this first, then read their columns.
    virtual void LoadByLine(const RefRow& row, int lineNumber);
    virtual void ClearData();
    // The row class's name in messages ("RefUnits").
    virtual std::string_view GetTypeName() const { return CLASS_NAME; }

    int GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    // typeName names the enumeration in the message.
    template <class E>
    E GetEnum(std::string_view key, std::string_view typeName) const {
        const std::string* cell = Cell(key);
        if (cell && cell->empty()) return static_cast<E>(0);
        if (cell) {
            if (std::optional<E> value = ref_text::ParseEnum<E>(*cell)) return *value;
        }
        LogBadEnum(key, typeName, cell ? std::string_view(*cell) : std::string_view());
        return static_cast<E>(0);
    }

  protected:
    // The cell of column key in lineValue, or null after logging the missing column.
    const std::string* Cell(std::string_view key) const;
    void LogBadCell(std::string_view key, std::string_view cell) const;
    void LogBadEnum(std::string_view key, std::string_view typeName, std::string_view cell) const;
};

// The resource name of a row class: its name without "Ref", lower-cased ("RefUnits" is "units").
std::string RefResourceName(std::string_view className);

// Logs "error <className> key:<id>" (a lookup of an id that is not loaded).
void LogMissingRef(std::string_view className, int id);

// The cached row for id, or null after the class's key error.
template <class TValue>
const TValue* RefLookup(const RefCache<int, TValue>& cache, int id) {
    auto it = cache.find(id);
    if (it != cache.end()) return it->second.get();
    LogMissingRef(TValue::CLASS_NAME, id);
    return nullptr;
}
