/*
 * Stateless text helpers for the redemption windows, working in integers and plain characters,
 * with no locale involved. Unknown ids and blank input give an empty string.
 */
#include "game/ui/RedeemText.h"

#include <cstdlib>

std::string RedeemText::Money(long long cents) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive
    // counterpart does not fit the signed type.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / 100);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    if (fraction != 0) {
        text += '.';
        // The tens digit is written even when zero: 7 cents gives "0.07", while 1250 leaves 50 and
        // stops after the 5.
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text + "$";
}

std::string RedeemText::StatusName(int status) {
    static constexpr std::string_view kNames[] = {"Not",    "Redeeming",  "Success",
                                                  "Failed", "Terminated", "Agreed"};
    // The bound must match the length of kNames.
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
    // Inner blanks stay: for " a b " begin is 1 and end is 3, so three characters are kept.
    return std::string(text.substr(begin, end - begin + 1));
}
