#include "app/save/SaveTransfer.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace app::save {
namespace {

using engine::KeyValueStore;
using Json = nlohmann::json;
using Type = KeyValueStore::Type;

// What follows a key's name: nothing, a city id (0 to 3) or a skin or table id.
enum class Suffix { None, City, Id };
// What a key holds. Time stamps are decimal text of whole seconds or milliseconds since 1970.
enum class Kind { Int, Bool, Float, Seconds, Milliseconds, Number, Text };

struct Rule {
    std::string_view name;
    Suffix suffix;
    Kind kind;
    double min = 0;
    double max = 0;
};

constexpr double kIntMax = std::numeric_limits<int>::max();
// Time stamps up to the year 3000.
constexpr double kLatestSeconds = 32503680000.0;

// Every key the game writes, and the range of every value it can have written.
constexpr std::array kRules{
    Rule{"Map_Index", Suffix::None, Kind::Int, 0, 3},
    Rule{"NUMBER_KEYGold", Suffix::City, Kind::Number, 0, 1e15},
    Rule{"UNITS_KEYGold", Suffix::City, Kind::Int, 0, 100000},
    Rule{"Grade", Suffix::City, Kind::Int, 1, 1000000},
    Rule{"Exp", Suffix::City, Kind::Int, 0, kIntMax},
    Rule{"UnLockMapId", Suffix::City, Kind::Int, 0, 3},
    Rule{"Arrest_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"Effect_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"Work_Level", Suffix::City, Kind::Int, 1, 64},
    Rule{"PoliceStation_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"Police_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"PoliceCar_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"Income_Level", Suffix::City, Kind::Int, 0, 20},
    Rule{"UnlockOrnamentPoliceStation", Suffix::City, Kind::Int, 0, 2},
    Rule{"UnlockOrnamentPolice", Suffix::City, Kind::Int, 0, 2},
    Rule{"UnlockOrnamentPoliceCar", Suffix::City, Kind::Int, 0, 2},
    Rule{"UnlockOrnamentLight", Suffix::City, Kind::Int, 0, 2},
    Rule{"Prisoner_Num", Suffix::City, Kind::Int, 0, kIntMax},
    Rule{"Doll_Level", Suffix::Id, Kind::Int, 0, kIntMax},
    Rule{"Doll_Cur_Exp", Suffix::Id, Kind::Int, 0, kIntMax},
    Rule{"CATCH_TIME", Suffix::None, Kind::Float, 0, 7200},
    Rule{"OPEN_TIMES", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"SKIN_ACCU_COUNT", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"RAND_BUFF_TIMES", Suffix::None, Kind::Int, 0, kIntMax},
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
    Rule{"RateCountKey", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"HasRating", Suffix::None, Kind::Bool},
    // Kept by features the game does not show (task counters by task name, shop, sign-in).
    Rule{"Nothing", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"SignInDay", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"GradeNum", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"BestScore", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"GameTimes", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"ReliveTimes", Suffix::None, Kind::Int, 0, kIntMax},
    Rule{"LastSignedTime", Suffix::None, Kind::Text, 0, 64},
    Rule{"UseItemID", Suffix::None, Kind::Int, 0, kIntMax},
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

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

const Rule* RuleFor(std::string_view key) {
    for (const Rule& rule : kRules) {
        if (key.substr(0, rule.name.size()) != rule.name) continue;
        const std::string_view rest = key.substr(rule.name.size());
        switch (rule.suffix) {
            case Suffix::None:
                if (rest.empty()) return &rule;
                break;
            case Suffix::City:
                if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3') return &rule;
                break;
            case Suffix::Id:
                if (AllDigits(rest) && rest.size() <= 6 && (rest.size() == 1 || rest[0] != '0')) return &rule;
                break;
        }
    }
    return nullptr;
}

const char* TypeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::Text:
            return "text";
    }
    return "?";
}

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

std::string Shown(double value) {
    std::ostringstream text;
    text.precision(15);
    text << value;
    return text.str();
}

std::string Range(double min, double max) {
    return "from " + Shown(min) + " to " + Shown(max);
}

}  // namespace

std::string CheckValue(std::string_view key, const KeyValueStore::Value& value) {
    const Rule* rule = RuleFor(key);
    if (!rule) return "no such key in a save of this game";
    const Type type = TypeOf(rule->kind);
    if (value.type != type)
        return std::string("expected a value of type ") + TypeName(type) + ", found " + TypeName(value.type);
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
            if (!std::isfinite(value.floatValue)) return "expected a finite number";
            if (value.floatValue < rule->min || value.floatValue > rule->max)
                return "expected a number " + Range(rule->min, rule->max) + ", found " +
                       Shown(value.floatValue);
            return {};
        case Kind::Seconds:
        case Kind::Milliseconds: {
            const double latest = rule->kind == Kind::Seconds ? kLatestSeconds : kLatestSeconds * 1000;
            long long stamp = -1;
            const char* end = value.text.data() + value.text.size();
            const auto [at, ec] = std::from_chars(value.text.data(), end, stamp);
            if (!AllDigits(value.text) || ec != std::errc{} || at != end || stamp > latest)
                return std::string("expected a time stamp (whole ") +
                       (rule->kind == Kind::Seconds ? "seconds" : "milliseconds") +
                       " since 1970 as decimal text, up to the year 3000), found \"" + value.text + "\"";
            return {};
        }
        case Kind::Number: {
            double number = std::numeric_limits<double>::quiet_NaN();
            const char* end = value.text.data() + value.text.size();
            const auto [at, ec] = std::from_chars(value.text.data(), end, number);
            if (ec != std::errc{} || at != end || !std::isfinite(number) || number < rule->min ||
                number > rule->max)
                return "expected a finite number " + Range(rule->min, rule->max) +
                       " as decimal text, found \"" + value.text + "\"";
            return {};
        }
        case Kind::Text:
            if (value.text.size() > rule->max)
                return "expected a text of at most " + Shown(rule->max) + " characters";
            return {};
    }
    return {};
}

std::string ExportText(const KeyValueStore& store) {
    Json keys = Json::object();
    for (const auto& [key, value] : store.AllEntries()) {
        Json item{{"type", TypeName(value.type)}};
        switch (value.type) {
            case Type::Int:
                item["value"] = value.intValue;
                break;
            case Type::Float:
                // A float's shortest decimal form, so that it reads back as the same float.
                item["value"] = std::isfinite(value.floatValue) ? Json(value.floatValue) : Json(nullptr);
                break;
            case Type::Text:
                item["value"] = value.text;
                break;
        }
        keys[key] = std::move(item);
    }
    const Json document{{"format", FORMAT}, {"version", VERSION}, {"keys", std::move(keys)}};
    // Invalid UTF-8 in a text is written as U+FFFD rather than failing the export.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string ExportToFile(const KeyValueStore& store, const std::string& file) {
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ExportText(store);
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "cannot write " + file;
        }
    }
    if (const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return "cannot write " + file + " (" + ec.message() + ")";
    }
    return {};
}

std::string ParseImport(std::string_view text, KeyValueStore::Entries& entries) {
    entries.clear();
    const Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded()) return "not a JSON document";
    if (!document.is_object()) return "expected a JSON object at the top";
    for (const auto& [field, unused] : document.items()) {
        if (field != "format" && field != "version" && field != "keys")
            return "unknown field \"" + field + "\"";
    }
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() || format->get<std::string>() != FORMAT)
        return "expected \"format\": \"" + std::string(FORMAT) +
               "\" (a save exported by cellblock --export-save)";
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer())
        return "expected \"version\": " + std::to_string(VERSION);
    if (version->get<long long>() != VERSION)
        return "version " + version->dump() + " cannot be read, only version " + std::to_string(VERSION);
    const auto keys = document.find("keys");
    if (keys == document.end() || !keys->is_object())
        return "expected \"keys\": an object of the save's keys";

    constexpr int kShownProblems = 20;
    int problems = 0;
    std::string report;
    const auto problem = [&](const std::string& key, const std::string& why) {
        if (problems++ < kShownProblems)
            report += (report.empty() ? "" : "\n") + ("key \"" + key + "\": " + why);
    };
    for (const auto& [key, item] : keys->items()) {
        if (!item.is_object() || item.size() != 2 || !item.contains("type") || !item.contains("value") ||
            !item["type"].is_string()) {
            problem(key, "expected {\"type\": ..., \"value\": ...}");
            continue;
        }
        const std::string type = item["type"].get<std::string>();
        const Json& raw = item["value"];
        KeyValueStore::Value value;
        if (type == "int") {
            if (!raw.is_number_integer() || raw.get<long long>() < std::numeric_limits<int>::min() ||
                raw.get<long long>() > std::numeric_limits<int>::max() ||
                (raw.is_number_unsigned() && raw.get<unsigned long long>() > kIntMax)) {
                problem(key, "expected a whole number that fits an int, found " + raw.dump());
                continue;
            }
            value.type = Type::Int;
            value.intValue = raw.get<int>();
        } else if (type == "float") {
            if (!raw.is_number() || !std::isfinite(raw.get<double>()) ||
                std::fabs(raw.get<double>()) > std::numeric_limits<float>::max()) {
                problem(key, "expected a finite number, found " + raw.dump());
                continue;
            }
            value.type = Type::Float;
            value.floatValue = raw.get<float>();
        } else if (type == "text") {
            if (!raw.is_string()) {
                problem(key, "expected a text, found " + raw.dump());
                continue;
            }
            value.type = Type::Text;
            value.text = raw.get<std::string>();
        } else {
            problem(key, "unknown type \"" + type + "\" (int, float or text)");
            continue;
        }
        if (std::string why = CheckValue(key, value); !why.empty()) {
            problem(key, why);
            continue;
        }
        entries.emplace_back(key, std::move(value));
    }
    if (problems > kShownProblems) report += "\nand " + std::to_string(problems - kShownProblems) + " more";
    return report;
}

std::string ImportFromFile(KeyValueStore& store, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read " + file;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return "cannot read " + file;
    KeyValueStore::Entries entries;
    if (std::string problems = ParseImport(text.str(), entries); !problems.empty())
        return file + " cannot be imported, the save is unchanged:\n" + problems;
    // The save as it was stays among the backups, so an import can be undone.
    store.Backup();
    std::string error;
    if (!store.ReplaceAll(entries, error))
        return "the save could not be replaced (" + error + "); it is unchanged";
    return {};
}

}  // namespace app::save
