#pragma once
// A whole save as a JSON document: `cellblock --export-save FILE` writes every key with its type and
// value; `--import-save FILE` reads such a document, checks every value against the keys the game
// knows (type, finite, range) and only then replaces the save, in one transaction. Anything wrong
// refuses the whole file and leaves the save as it was.
//
//   {"format": "cellblock-save", "version": 1,
//    "keys": {"Exp0": {"type": "int", "value": 175}, "CATCH_TIME": {"type": "float", "value": 6950.2},
//             "Wall_Mark": {"type": "text", "value": "1798138869354"}}}

#include <string>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace app::save {

inline constexpr std::string_view FORMAT = "cellblock-save";
inline constexpr int VERSION = 1;

// The document for every key of `store`.
std::string ExportText(const engine::KeyValueStore& store);
// Writes ExportText to `file` whole (a temporary file renamed into place); empty, or why not.
std::string ExportToFile(const engine::KeyValueStore& store, const std::string& file);

// Why `value` cannot be stored under `key` (an unknown key, another type, not finite, out of
// range); empty when it can.
std::string CheckValue(std::string_view key, const engine::KeyValueStore::Value& value);

// Parses and checks a document; empty with `entries` filled, or every problem found, one a line
// (at most a screenful), `entries` then unspecified.
std::string ParseImport(std::string_view text, engine::KeyValueStore::Entries& entries);

// Reads `file`, checks it and replaces the save of `store` by it; empty, or why nothing changed.
std::string ImportFromFile(engine::KeyValueStore& store, const std::string& file);

}  // namespace app::save
