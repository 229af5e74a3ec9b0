#pragma once
// What a save of this game can hold: every key the game writes, its type and the range of every
// value the game can have written. An import is checked against it before it replaces the save,
// and every start repairs what lies outside it before any manager reads the save, so that no
// impossible value (negative money, a grade of a billion, a time stamp before 1970) reaches the
// game's arithmetic.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace SaveRules {

// Counters the game only ever adds one to (boxes, boosts, prompts, days): ten million is centuries
// of play, and leaves every "+ 1" far from the int range. The game stops counting there.
inline constexpr int kMaxCount = 10000000;
// Money's exponent (powers of 1000): one past the last row of the unit table.
inline constexpr int kMaxUnits = 680;
// Thieves handed in and still waiting for a place in the prison: a day of hand-ins at the fastest.
inline constexpr int kMaxWaitingPrisoners = 100000;
// A skin level takes five copies, one a box: two hundred levels of one skin are years of boxes,
// and keep its income bonus (5 % a level) finite.
inline constexpr int kMaxSkinLevel = 200;
// Time stamps up to the year 3000, in seconds and in milliseconds since 1970.
inline constexpr long long kLatestSeconds = 32503680000LL;
inline constexpr long long kLatestMilliseconds = kLatestSeconds * 1000;
// Whether a stored time stamp (seconds or milliseconds) is one the game can have written: never
// before 1970, never past the year 3000, so a difference of two never leaves 64 bits.
inline bool StampInRange(long long stamp, bool milliseconds) {
    return stamp >= 0 && stamp <= (milliseconds ? kLatestMilliseconds : kLatestSeconds);
}
// A stored text for a log line: at most kShownCharacters, marked when cut.
std::string Cut(std::string_view text);

// The log channel of the repairs, and how much of a stored value a log line shows.
inline constexpr std::string_view kChannel = "save";
inline constexpr std::size_t kShownCharacters = 64;

// Why `value` cannot be stored under `key` (an unknown key, another type, not finite, out of
// range); empty when it can. A text in the answer is cut to kShownCharacters.
std::string CheckValue(std::string_view key, const engine::KeyValueStore::Value& value);

// Repairs every known key of `store` whose value the game cannot have written: a number outside
// its range is clamped into it, anything else (another type, not a number, not 0 or 1, a time
// stamp that is none) is deleted, so the game reads its default. One error line per key on channel
// "save" names the key and the value (cut to kShownCharacters). Keys the game does not know are
// left alone. Returns the number of keys repaired.
int RepairSave(engine::KeyValueStore& store);

}  // namespace SaveRules
