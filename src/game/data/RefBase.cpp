/*
 * Supplies the text parsing and the column readers shared by the row classes. LoadByLine sets the
 * static lineValue, the getters fetch their text through Cell, and ClearData drops the pointer
 * again. That pointer is one for all row classes, so only one row can be read at a time. A missing
 * column is logged and reads as a default, which lets the rest of the row load.
 */
#include "game/data/RefBase.h"

#include <charconv>

#include "engine/log/Log.h"

namespace ref_text {

// Works in one pass and never rescans inserted text, so an argument that itself contains "{1}" is
// printed as it is.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                size_t index = 0;
                const std::string_view digits = pattern.substr(i + 1, close - i - 1);
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // The whole text between the braces must be a number with a matching argument;
                // "{1x}", or "{5}" with two arguments, falls through and is copied character by
                // character.
                if (ec == std::errc{} && ptr == digits.data() + digits.size() && index < args.size()) {
                    out += *(args.begin() + index);
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds only A-Z; other bytes, such as those of UTF-8 Chinese text, must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    // std::from_chars accepts a leading minus but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be used: "12.5" stops at the dot and gives nothing, as does a
    // value too large for int.
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float value = 0;
    // std::from_chars ignores the locale, so the decimal separator is a dot on every machine.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace ref_text

void RefBase::LoadByLine(const RefRow& row, int lineNumber) {
    // Keeps the address, not a copy: the row must stay alive until ClearData, and subclasses must
    // call this before any getter.
    lineValue = &row;
    line = lineNumber;
}

void RefBase::ClearData() {
    // Only the shared pointer is reset; the column values already read and the line number stay.
    lineValue = nullptr;
}

const std::string* RefBase::Cell(std::string_view key) const {
    if (lineValue) {
        auto it = lineValue->find(key);
        if (it != lineValue->end()) return &it->second;
    }
    // Reached for an unknown column and also when no row is set; the cell text in the message is
    // then empty.
    LogBadCell(key, {});
    return nullptr;
}

void RefBase::LogBadCell(std::string_view key, std::string_view cell) const {
    const std::string lineText = std::to_string(line);
    engine::log::Error(
        ref_text::Format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}", {GetTypeName(), lineText, key, cell}));
}

void RefBase::LogBadEnum(std::string_view key, std::string_view typeName, std::string_view cell) const {
    engine::log::Error(ref_text::Format("字段名{0}:填写错误 {1}枚举不存在{2}这个值, 将返回一个默认值",
                                        {key, typeName, cell}));
}

// A missing column, an empty cell and text that is no int all give 0; of these only the missing
// column is logged, by Cell.
int RefBase::GetInt(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell || cell->empty()) return 0;
    return ref_text::ParseInt(*cell).value_or(0);
}

float RefBase::GetFloat(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell || cell->empty()) return 0;
    return ref_text::ParseFloat(*cell).value_or(0.0f);
}

bool RefBase::GetBool(std::string_view key) const {
    const std::string* cell = Cell(key);
    if (!cell || cell->empty()) return false;
    if (ref_text::EqualsIgnoreCase(*cell, "true")) return true;
    // Any text other than true or false, "1" included, is logged and reads as false; an empty cell
    // has already returned quietly.
    if (!ref_text::EqualsIgnoreCase(*cell, "false")) LogBadCell(key, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view key) const {
    const std::string* cell = Cell(key);
    return cell ? *cell : std::string();
}

std::string RefResourceName(std::string_view className) {
    // Drops the first three characters without checking that they are "Ref"; a name of three
    // characters or fewer gives an empty string.
    std::string name(className.size() > 3 ? className.substr(3) : std::string_view());
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void LogMissingRef(std::string_view className, int id) {
    engine::log::Error("error " + std::string(className) + " key:" + std::to_string(id));
}
