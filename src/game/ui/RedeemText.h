#pragma once
// Texts of the redemption windows: reward money in the "{0}$" form (cents shown divided by 100,
// shortest decimal form), the history status names, the city names of the task conditions, and
// the e-mail account the player types: checked before any request carries it, and masked
// wherever it would reach a log.

#include <string>
#include <string_view>

class RedeemText {
  public:
    // 1250 -> "12.5$", 500 -> "5$", 7 -> "0.07$", -150 -> "-1.5$".
    static std::string Money(long long cents);
    // 0 "Not", 1 "Redeeming", 2 "Success", 3 "Failed", 4 "Terminated", 5 "Agreed"; other: "".
    static std::string StatusName(int status);
    // 0 "USA", 1 "AUS", 2 "ITALY", 3 "France"; other: "".
    static std::string CityName(int countryId);

    // The account without the spaces around it (a common typing slip).
    static std::string TrimAccount(std::string_view text);
    // A plain address local@domain.tld: at most 254 characters; a local part of 1 to 64 of
    // letters, digits and !#$%&'*+/=?^_`{|}~.- without a leading, trailing or doubled dot; a
    // domain of two or more labels of letters, digits and inner hyphens (1 to 63 each), the last
    // one letters only (2 or more). Nothing else (no spaces, quotes, angle brackets or controls),
    // so an accepted account is also safe inside the rich-text message that shows it.
    static bool IsValidEmail(std::string_view account);
    // For logs: the first character of the local part, "***", then "@" and the domain
    // ("j***@example.com"); "***" when the text is not an address.
    static std::string MaskEmail(std::string_view account);
};
