#pragma once
// Texts of the redemption windows: reward money in the "{0}$" form (cents shown divided by 100,
// shortest decimal form), the history status names, the city names of the task conditions, and
// the account the player types, trimmed. Whether it is an e-mail address and how it is masked in
// logs is the bridge's one rule (engine/bridge EmailAddress.h and LogMask.h).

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
};
