#pragma once
// Save keys that are plain names. Keys built from a prefix and a city, skin or table id, or from an
// enumeration member name, are built by the classes that own them.

#include <string_view>

namespace SaveKey {

inline constexpr std::string_view MapIndex = "Map_Index";  // int, current city id

// Skins
inline constexpr std::string_view CatchTime = "CATCH_TIME";  // float, seconds left on the skin box timer
inline constexpr std::string_view OpenTimes = "OPEN_TIMES";  // int, skin boxes opened
inline constexpr std::string_view SkinAccuCount = "SKIN_ACCU_COUNT";  // int, accumulated skin count

// Boosts
inline constexpr std::string_view RandBuffTimes = "RAND_BUFF_TIMES";  // int, random boosts used
inline constexpr std::string_view ADGoldUpState = "ADGoldUpState";    // bool
inline constexpr std::string_view ADSpeedUpState = "ADSpeedUpState";  // bool
inline constexpr std::string_view GoldUpState = "GoldUpState";        // bool
inline constexpr std::string_view ADExpUpState = "ADExpUpState";      // bool

// Settings: the live switches
inline constexpr std::string_view MusicState = "Music_State";    // bool, default true
inline constexpr std::string_view VirateState = "Virate_State";  // bool, default true

// Rating prompt; time stamps are decimal text of seconds since 1970-01-01 UTC
inline constexpr std::string_view FirstTimeKey = "FirstTimeKey";
inline constexpr std::string_view OpenTimeKey = "OpenTimeKey";
inline constexpr std::string_view LastRateTimeKey = "LastRateTimeKey";
inline constexpr std::string_view RateCountKey = "RateCountKey";  // int
inline constexpr std::string_view HasRating = "HasRating";        // bool

// Reserved by features the game never shows, so that nothing else reuses them
inline constexpr std::string_view LastSignedTime = "LastSignedTime";  // text date
inline constexpr std::string_view UseItemID = "UseItemID";            // int, shop item in use
inline constexpr std::string_view OpenMusic = "OpenMusic";            // declared, never read or written
inline constexpr std::string_view OpenVirate = "OpenVirate";          // declared, never read or written

}  // namespace SaveKey
