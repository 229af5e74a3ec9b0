#pragma once
// Member names of the game's enumerations as text. Save keys and log lines are built from member
// names ("BuffTime" + "ADGold"), so every enumeration that needs them specialises EnumNames<E>:
//
//   template <> struct EnumNames<BuffType> {
//       static constexpr std::pair<BuffType, std::string_view> values[] = {
//           {BuffType::ADGold, "ADGold"}, ...};
//   };
//
// A value without a name reads as its decimal number, as the original platform prints it.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

template <class E>
struct EnumNames;

template <class E>
std::string EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::values) {
        if (member == value) return std::string(name);
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

template <class E>
std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [member, name] : EnumNames<E>::values) {
        if (name == text) return member;
    }
    return std::nullopt;
}

// Number of named members (the original's Enum.GetNames(...).Length).
template <class E>
constexpr int EnumCount() {
    return static_cast<int>(std::size(EnumNames<E>::values));
}
