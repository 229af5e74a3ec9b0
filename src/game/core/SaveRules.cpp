/*
 * Matches a save key to one row of a rule table, then judges or mends the value stored under it.
 * CheckValue finds the row, compares the type and then the value, and answers with the first
 * reason for refusal or an empty string. RepairSave puts each entry of a store through the same
 * check and either writes back a clamped value or deletes the key. The two differ in two places:
 * RepairSave passes over unknown keys, and it keeps money spellings that CheckValue refuses.
 */
#include "game/core/SaveRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"

namespace SaveRules {

// The limit counts bytes, and the mark comes on top of it: a text of 64 bytes is returned whole,
// one of 100 becomes its first 64 bytes followed by "... (100 bytes)".
std::string Cut(std::string_view text) {
    if (text.size() <= kShownCharacters) return std::string(text);
    return std::string(text.substr(0, kShownCharacters)) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {

using engine::KeyValueStore;
using Type = KeyValueStore::Type;

// What follows a key's name: nothing, a city id (0 to 3) or a skin or table id.
enum class Suffix { None, City, Id };
// What a key holds. Time stamps are decimal text of whole seconds or milliseconds since 1970.
enum class Kind { Int, Bool, Float, Seconds, Milliseconds, Number, Text };

// How min and max are read depends on the kind: they bound the value of Int, Float and Number,
// while for Text max is the greatest length in bytes. Bool and the two time stamp kinds ignore
// them, because CheckValue has fixed limits for those.
struct Rule {
    std::string_view name;
    Suffix suffix;
    Kind kind;
    double min = 0;
    double max = 0;
    // An enumeration (a city id, a state) outside its range means nothing nearer: it is reset to
    // the default instead of clamped.
    bool enumeration = false;
};

// A double holds every 32-bit int exactly, so the int ranges can share the double fields of Rule
// without rounding at the edges.
constexpr double kIntMax = std::numeric_limits<int>::max();

// Every key the game writes, and the range of every value it can have written: the one source of
// ranges, for an import and for the check of a save at every start.
constexpr std::array kRules{
    Rule{"Map_Index", Suffix::None, Kind::Int, 0, 3, true},
    Rule{"NUMBER_KEYGold", Suffix::City, Kind::Number, 0, 1e15},
    Rule{"UNITS_KEYGold", Suffix::City, Kind::Int, 0, kMaxUnits},
    Rule{"Grade", Suffix::City, Kind::Int, 1, 1000000},
    Rule{"Exp", Suffix::City, Kind::Int, 0, kIntMax},
    Rule{"UnLockMapId", Suffix::City, Kind::Int, 0, 3, true},
    Rule{"Arrest_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"Effect_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"Work_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"PoliceStation_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"Police_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"PoliceCar_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"Income_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"UnlockOrnamentPoliceStation", Suffix::City, Kind::Int, 0, 2, true},
    Rule{"UnlockOrnamentPolice", Suffix::City, Kind::Int, 0, 2, true},
    Rule{"UnlockOrnamentPoliceCar", Suffix::City, Kind::Int, 0, 2, true},
    Rule{"UnlockOrnamentLight", Suffix::City, Kind::Int, 0, 2, true},
    Rule{"Prisoner_Num", Suffix::City, Kind::Int, 0, kMaxWaitingPrisoners},
    Rule{"Doll_Level", Suffix::Id, Kind::Int, 0, kMaxSkinLevel},
    Rule{"Doll_Cur_Exp", Suffix::Id, Kind::Int, 0, kMaxCount},
    Rule{"CATCH_TIME", Suffix::None, Kind::Float, 0, 7200},
    Rule{"OPEN_TIMES", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"SKIN_ACCU_COUNT", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"RAND_BUFF_TIMES", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"ADGoldUpState", Suffix::None, Kind::Bool},
    Rule{"ADSpeedUpState", Suffix::None, Kind::Bool},
    Rule{"GoldUpState", Suffix::None, Kind::Bool},
    Rule{"ADExpUpState", Suffix::None, Kind::Bool},
    Rule{"BuffTimeADGold", Suffix::None, Kind::Seconds},
    Rule{"BuffTimeADSpeed", Suffix::None, Kind::Seconds},
    Rule{"BuffTimeGold", Suffix::None, Kind::Seconds},
    Rule{"BuffTimeADExp", Suffix::None, Kind::Seconds},
    Rule{"Last_Save_Time", Suffix::City, Kind::Milliseconds},
    Rule{"Wall_Mark", Suffix::None, Kind::Milliseconds},
    Rule{"First", Suffix::City, Kind::Bool},
    Rule{"FirstTutorialSlide", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialUpdateBottom", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialMap", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialOrnaments", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialTouch", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialWork", Suffix::None, Kind::Bool},
    Rule{"FirstTutorialTouchPrison", Suffix::None, Kind::Bool},
    Rule{"Music_State", Suffix::None, Kind::Bool},
    Rule{"Virate_State", Suffix::None, Kind::Bool},
    Rule{"FirstTimeKey", Suffix::None, Kind::Seconds},
    Rule{"OpenTimeKey", Suffix::None, Kind::Seconds},
    Rule{"LastRateTimeKey", Suffix::None, Kind::Seconds},
    Rule{"RateCountKey", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"HasRating", Suffix::None, Kind::Bool},
    // Kept by features the game does not show (task counters by task name, shop, sign-in).
    Rule{"Nothing", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"SignInDay", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"GradeNum", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"BestScore", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"GameTimes", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"ReliveTimes", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"LastSignedTime", Suffix::None, Kind::Text, 0, 64},
    Rule{"UseItemID", Suffix::None, Kind::Int, 0, kMaxCount},
    Rule{"UnLockItemId", Suffix::Id, Kind::Bool},
    Rule{"NewItemId", Suffix::Id, Kind::Bool},
    Rule{"TaskComplete", Suffix::Id, Kind::Bool},
    // The desktop window's last plain size and place.
    Rule{"Window_X", Suffix::None, Kind::Int, -65536, 65536},
    Rule{"Window_Y", Suffix::None, Kind::Int, -65536, 65536},
    Rule{"Window_Width", Suffix::None, Kind::Int, 64, 8192},
    Rule{"Window_Height", Suffix::None, Kind::Int, 64, 8192},
    Rule{"OpenMusic", Suffix::None, Kind::Bool},
    Rule{"OpenVirate", Suffix::None, Kind::Bool},
};

// An empty text, a sign or a blank is refused. Hence "-5" is no time stamp, and "Doll_Level"
// without an id matches no rule.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// One rule's name can be the start of another key, so a wrong suffix moves on to the next rule
// instead of ending the search: "FirstTutorialMap" begins with "First", but "TutorialMap" is no
// city, and the later rule with the full name takes it. The pointer refers into kRules and stays
// valid for the whole run; null means an unknown key.
const Rule* RuleFor(std::string_view key) {
    for (const Rule& rule : kRules) {
        if (key.substr(0, rule.name.size()) != rule.name) continue;
        // The key is known here to be at least as long as the name, so this substr cannot throw.
        const std::string_view rest = key.substr(rule.name.size());
        switch (rule.suffix) {
            case Suffix::None:
                if (rest.empty()) return &rule;
                break;
            case Suffix::City:
                if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3') return &rule;
                break;
            case Suffix::Id:
                // Each id has one accepted spelling: "0" and "12" match, "012" does not, nor does
                // an id of seven digits.
                if (AllDigits(rest) && rest.size() <= 6 && (rest.size() == 1 || rest[0] != '0')) return &rule;
                break;
        }
    }
    return nullptr;
}

// Bool shares the store's Int type. Time stamps, money and plain text all take the default branch,
// as would a new Kind without a case of its own.
Type TypeOf(Kind kind) {
    switch (kind) {
        case Kind::Int:
        case Kind::Bool:
            return Type::Int;
        case Kind::Float:
            return Type::Float;
        default:
            return Type::Text;
    }
}

// Fifteen digits keep the int limits readable: 2147483647 appears in full, where the stream's
// usual six digits would give 2.14748e+09.
std::string Shown(double value) {
    std::ostringstream text;
    text.precision(15);
    text << value;
    return text.str();
}

std::string Range(double min, double max) {
    return "from " + Shown(min) + " to " + Shown(max);
}

std::string ShownValue(const KeyValueStore::Value& value) {
    switch (value.type) {
        case Type::Int:
            return std::to_string(value.intValue);
        case Type::Float:
            return Shown(value.floatValue);
        case Type::Text:
            return "\"" + Cut(value.text) + "\"";
    }
    return {};
}

// A money mantissa as the game reads it: blanks around it, a leading '+' and a lone decimal comma
// are accepted.
bool ParseMoneyText(std::string_view text, double& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading '+', so it has to go before the parse.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 64) return false;
    std::string copy(text);
    // Only a single comma with no point counts as decimal: "1,5" becomes 1.5, while "1,234.5" and
    // "1,2,3" keep their commas and fail the test for leftover characters below.
    if (const auto comma = copy.find(','); comma != std::string::npos &&
                                           copy.find('.') == std::string::npos &&
                                           copy.find(',', comma + 1) == std::string::npos)
        copy[comma] = '.';
    const auto [at, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), out);
    // from_chars stops quietly at the first character it cannot use and also reads "inf" and
    // "nan", hence the two further tests. On false, out may already be changed ("12abc" leaves 12
    // in it), so callers must test the result first.
    return ec == std::errc{} && at == copy.data() + copy.size() && std::isfinite(out);
}

// to_chars writes a decimal point whatever the locale, so the text passes CheckValue's strict
// parse later. The upper money limit comes out as "1e+15".
std::string MoneyText(double v) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15).ptr;
    return std::string(text, end);
}

}  // namespace

std::string CheckValue(std::string_view key, const engine::KeyValueStore::Value& value) {
    const Rule* rule = RuleFor(key);
    if (!rule) return "no such key in a save of this game";
    const Type type = TypeOf(rule->kind);
    // This has to come before the switch, where each case reads just the field that belongs to its
    // kind's type.
    if (value.type != type)
        return std::string("expected a value of type ") + KeyValueStore::TypeName(type) + ", found " +
               KeyValueStore::TypeName(value.type);
    switch (rule->kind) {
        case Kind::Int:
            if (value.intValue < rule->min || value.intValue > rule->max)
                return "expected an int " + Range(rule->min, rule->max) + ", found " +
                       std::to_string(value.intValue);
            return {};
        case Kind::Bool:
            if (value.intValue != 0 && value.intValue != 1)
                return "expected 0 or 1, found " + std::to_string(value.intValue);
            return {};
        case Kind::Float:
            // NaN compares false with both bounds and would slip through the range test below.
            if (!std::isfinite(value.floatValue)) return "expected a finite number";
            if (value.floatValue < rule->min || value.floatValue > rule->max)
                return "expected a number " + Range(rule->min, rule->max) + ", found " +
                       Shown(value.floatValue);
            return {};
        case Kind::Seconds:
        case Kind::Milliseconds: {
            // Both limits lie far below 2^53, so they convert to double exactly and the comparison
            // is sharp: 32503680000 seconds passes, 32503680001 does not.
            const double latest = rule->kind == Kind::Seconds ? kLatestSeconds : kLatestMilliseconds;
            long long stamp = -1;
            const char* end = value.text.data() + value.text.size();
            const auto [at, ec] = std::from_chars(value.text.data(), end, stamp);
            // AllDigits turns away the minus sign that from_chars would accept, and ec catches
            // digit strings too long for 64 bits.
            if (!AllDigits(value.text) || ec != std::errc{} || at != end || stamp > latest)
                return std::string("expected a time stamp (whole ") +
                       (rule->kind == Kind::Seconds ? "seconds" : "milliseconds") +
                       " since 1970 as decimal text, up to the year 3000), found \"" + Cut(value.text) + "\"";
            return {};
        }
        case Kind::Number: {
            double number = std::numeric_limits<double>::quiet_NaN();
            const char* end = value.text.data() + value.text.size();
            const auto [at, ec] = std::from_chars(value.text.data(), end, number);
            // Stricter than ParseMoneyText: "1,5", "+5" and " 5" are all refused here, since
            // from_chars must consume the whole text as it stands.
            if (ec != std::errc{} || at != end || !std::isfinite(number) || number < rule->min ||
                number > rule->max)
                return "expected a finite number " + Range(rule->min, rule->max) +
                       " as decimal text, found \"" + Cut(value.text) + "\"";
            return {};
        }
        case Kind::Text:
            if (value.text.size() > rule->max)
                return "expected a text of at most " + Shown(rule->max) + " characters";
            return {};
    }
    return {};
}

// Whatever is written back lies inside its rule's range and passes CheckValue, so a repaired key
// is not repaired again on the next run.
int RepairSave(KeyValueStore& store) {
    int repaired = 0;
    for (const auto& [key, value] : store.AllEntries()) {
        const Rule* rule = RuleFor(key);
        // A key this version does not know stays as it is: the game never reads it.
        if (!rule || CheckValue(key, value).empty()) continue;
        // A money text the game reads although an import would refuse it (a decimal comma, blanks)
        // is left alone when its number is in range.
        double money = 0;
        const bool moneyParses =
            rule->kind == Kind::Number && value.type == Type::Text && ParseMoneyText(value.text, money);
        // Money such as " 1,5 " fails CheckValue but reads as 1.5, so it is kept without a log
        // line or a count. Parsed money that gets past this line is therefore out of range.
        if (moneyParses && money >= rule->min && money <= rule->max) continue;

        std::string repair;
        // Tested first because the branches below read the field of the expected type. Nothing is
        // converted: a text "5" under "Grade0" is deleted, not turned into the int 5.
        if (value.type != TypeOf(rule->kind)) {
            store.DeleteKey(key);
            repair = std::string("a value of type ") + KeyValueStore::TypeName(value.type) +
                     " where one of type " + KeyValueStore::TypeName(TypeOf(rule->kind)) +
                     " belongs; reset to the default";
        } else if (rule->kind == Kind::Int && !rule->enumeration) {
            // A "Grade0" of 0 becomes 1 and a "Police_Level1" of 25 becomes 20. An enumeration
            // such as a "Map_Index" of 7 skips this branch and is deleted at the end.
            const int clamped = static_cast<int>(std::clamp<double>(value.intValue, rule->min, rule->max));
            store.SetInt(key, clamped);
            repair = "outside " + Shown(rule->min) + ".." + Shown(rule->max) + "; using " +
                     std::to_string(clamped);
        } else if (rule->kind == Kind::Float && std::isfinite(value.floatValue)) {
            // A "CATCH_TIME" of 9000 becomes 7200 and one of -3 becomes 0. NaN and infinity are
            // kept out by the branch condition, as clamping NaN would give NaN again.
            const auto clamped =
                static_cast<float>(std::clamp<double>(value.floatValue, rule->min, rule->max));
            store.SetFloat(key, clamped);
            repair = "outside " + Shown(rule->min) + ".." + Shown(rule->max) + "; using " + Shown(clamped);
        } else if (moneyParses) {
            // "-20" is stored as "0" and "2e15" as "1e+15".
            const double clamped = std::clamp(money, rule->min, rule->max);
            store.SetString(key, MoneyText(clamped));
            repair =
                "outside " + Shown(rule->min) + ".." + Shown(rule->max) + "; using " + MoneyText(clamped);
        } else {
            // What is left has no nearest valid value: enumerations out of range, a Bool of 2,
            // floats that are not finite, malformed or too late time stamps, unreadable money and
            // overlong texts.
            store.DeleteKey(key);
            repair = "not a value this key can hold; reset to the default";
        }
        engine::log::Error(kChannel, "save key " + key + " holds " + ShownValue(value) + ", " + repair);
        ++repaired;
    }
    return repaired;
}

}  // namespace SaveRules
