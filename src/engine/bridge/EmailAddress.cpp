/*
 * Splits the address at its single "@" and tests both halves character by character. The total
 * length is checked first, then the local part, then the domain label by label, and the first
 * broken rule ends the check.
 */
#include "engine/bridge/EmailAddress.h"

#include <cctype>

namespace engine {

namespace {

bool IsAlnum(char c) {
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool ValidLocal(std::string_view local) {
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
    static constexpr std::string_view kSpecial = "!#$%&'*+/=?^_`{|}~-.";
    char previous = 0;
    for (char c : local) {
        if (!IsAlnum(c) && kSpecial.find(c) == std::string_view::npos) return false;
        if (c == '.' && previous == '.') return false;
        previous = c;
    }
    return true;
}

bool ValidLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!IsAlnum(c) && c != '-') return false;
    }
    return true;
}

bool ValidDomain(std::string_view domain) {
    if (domain.empty() || domain.size() > 253) return false;
    int labels = 0;
    std::string_view last;
    // A dot at the end leaves an empty last label, so "example.com." is refused by ValidLabel.
    while (true) {
        const std::size_t dot = domain.find('.');
        const std::string_view label = domain.substr(0, dot);
        if (!ValidLabel(label)) return false;
        ++labels;
        last = label;
        if (dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
    }
    // Refuses "localhost" for its single label and "example.c" for its short last one.
    if (labels < 2 || last.size() < 2) return false;
    for (char c : last) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

bool IsValidEmailAddress(std::string_view address) {
    if (address.size() > 254) return false;
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || address.find('@', at + 1) != std::string_view::npos) return false;
    return ValidLocal(address.substr(0, at)) && ValidDomain(address.substr(at + 1));
}

}  // namespace engine
