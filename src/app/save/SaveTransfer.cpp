/*
 * Moves a save between the key-value store and a JSON document. On export the store's entries
 * become one JSON object, which reaches its final name by way of a temporary file. On import the
 * text is parsed and checked completely into a separate list of entries, and the store is touched
 * only when that list has no problem. Functions that can fail return a text, where empty means
 * success.
 */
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

#include "game/core/SaveRules.h"

namespace app::save {
namespace {

using engine::KeyValueStore;
using Json = nlohmann::json;
using Type = KeyValueStore::Type;

// As a double this limit, 2147483647, is exact, so the comparison with a large unsigned number
// below is not blurred at the edge.
constexpr double kIntMax = std::numeric_limits<int>::max();

}  // namespace

std::string CheckValue(std::string_view key, const KeyValueStore::Value& value) {
    return SaveRules::CheckValue(key, value);
}

std::string ExportText(const KeyValueStore& store) {
    Json keys = Json::object();
    for (const auto& [key, value] : store.AllEntries()) {
        Json item{{"type", KeyValueStore::TypeName(value.type)}};
        switch (value.type) {
            case Type::Int:
                item["value"] = value.intValue;
                break;
            // Infinity and NaN have no JSON form and are written as null, which ParseImport
            // refuses later as not a finite number.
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
    // The temporary file sits beside the target, hence on the same file system, where a rename can
    // replace the old file in one step.
    const std::string temp = file + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ExportText(store);
        // The flush makes a full disk show up in the stream's state before it is tested. The block
        // then closes the stream before the file is synced and renamed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return "cannot write " + file;
        }
    }
    // The data is pushed to the disk before the rename, so that a power cut does not leave the
    // final name on a file whose content never arrived.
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
    // With exceptions turned off, bad JSON comes back as a discarded value instead of being
    // thrown.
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
    // Only a JSON integer passes, so 1 is accepted and 1.0 is not.
    if (version == document.end() || !version->is_number_integer())
        return "expected \"version\": " + std::to_string(VERSION);
    if (version->get<long long>() != VERSION)
        return "version " + version->dump() + " cannot be read, only version " + std::to_string(VERSION);
    const auto keys = document.find("keys");
    if (keys == document.end() || !keys->is_object())
        return "expected \"keys\": an object of the save's keys";

    // Every problem is counted but only the first 20 are spelled out: 25 bad keys give 20 lines
    // and then "and 5 more".
    constexpr int kShownProblems = 20;
    int problems = 0;
    std::string report;
    const auto problem = [&](const std::string& key, const std::string& why) {
        if (problems++ < kShownProblems)
            report += (report.empty() ? "" : "\n") + ("key \"" + key + "\": " + why);
    };
    for (const auto& [key, item] : keys->items()) {
        // Exactly two members, both of them named here, means that an item with an extra field is
        // refused as well.
        if (!item.is_object() || item.size() != 2 || !item.contains("type") || !item.contains("value") ||
            !item["type"].is_string()) {
            problem(key, "expected {\"type\": ..., \"value\": ...}");
            continue;
        }
        const std::string type = item["type"].get<std::string>();
        const Json& raw = item["value"];
        KeyValueStore::Value value;
        if (type == "int") {
            // The last test catches numbers beyond the signed 64-bit range. 18446744073709551615
            // read as a long long becomes -1 and passes the first two comparisons, but as an
            // unsigned number it is far above the int limit.
            if (!raw.is_number_integer() || raw.get<long long>() < std::numeric_limits<int>::min() ||
                raw.get<long long>() > std::numeric_limits<int>::max() ||
                (raw.is_number_unsigned() && raw.get<unsigned long long>() > kIntMax)) {
                problem(key, "expected a whole number that fits an int, found " + raw.dump());
                continue;
            }
            value.type = Type::Int;
            value.intValue = raw.get<int>();
        } else if (type == "float") {
            // Whole numbers are accepted for a float too. The size test is needed because 1e39 is
            // finite as a double but would overflow a float, whose largest value is about 3.4e38.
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
        // The form is right by now; this asks the game's own rules whether the key is known and
        // the value allowed.
        if (std::string why = CheckValue(key, value); !why.empty()) {
            problem(key, why);
            continue;
        }
        // Good entries are collected even after a bad one, so the list can be partly filled when a
        // report is returned, and the caller must test the report first.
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
    // The whole file is judged before the backup is made, so a refused file leaves no new backup
    // behind.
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
