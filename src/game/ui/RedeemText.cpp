#include "game/ui/RedeemText.h"

#include <cstdlib>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLocalChar(char c) {
    return IsLetter(c) || IsDigit(c) ||
           std::string_view("!#$%&'*+/=?^_`{|}~.-").find(c) != std::string_view::npos;
}

bool IsValidLocal(std::string_view local) {
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
    if (local.find("..") != std::string_view::npos) return false;
    for (char c : local)
        if (!IsLocalChar(c)) return false;
    return true;
}

bool IsValidDomain(std::string_view domain) {
    int labels = 0;
    std::string_view last;
    while (true) {
        const size_t dot = domain.find('.');
        const std::string_view label = domain.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
        ++labels;
        last = label;
        if (dot == std::string_view::npos) break;
        domain.remove_prefix(dot + 1);
    }
    if (labels < 2 || last.size() < 2) return false;
    for (char c : last)
        if (!IsLetter(c)) return false;
    return true;
}

}  // namespace

std::string RedeemText::Money(long long cents) {
    const bool negative = cents < 0;
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text + "$";
}

std::string RedeemText::StatusName(int status) {
    static constexpr std::string_view kNames[] = {"Not",    "Redeeming",  "Success",
                                                  "Failed", "Terminated", "Agreed"};
    return status >= 0 && status < 6 ? std::string(kNames[status]) : std::string();
}

std::string RedeemText::CityName(int countryId) {
    static constexpr std::string_view kNames[] = {"USA", "AUS", "ITALY", "France"};
    return countryId >= 0 && countryId < 4 ? std::string(kNames[countryId]) : std::string();
}

std::string RedeemText::TrimAccount(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(begin, end - begin + 1));
}

bool RedeemText::IsValidEmail(std::string_view account) {
    if (account.size() > 254) return false;
    const size_t at = account.find('@');
    if (at == std::string_view::npos || account.find('@', at + 1) != std::string_view::npos) return false;
    return IsValidLocal(account.substr(0, at)) && IsValidDomain(account.substr(at + 1));
}

std::string RedeemText::MaskEmail(std::string_view account) {
    if (!IsValidEmail(account)) return "***";
    const size_t at = account.find('@');
    return std::string(1, account.front()) + "***" + std::string(account.substr(at));
}
