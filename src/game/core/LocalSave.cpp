/*
 * Passes the game's reads and writes straight to the engine's key-value store and holds no state
 * of its own. Booleans have no form of their own there and travel as integers.
 */
#include "game/core/LocalSave.h"

#include "engine/storage/KeyValueStore.h"

int LocalSave::GetInt(std::string_view key, int defaultValue) {
    return engine::Store().GetInt(key, defaultValue);
}
void LocalSave::SetInt(std::string_view key, int value) {
    engine::Store().SetInt(key, value);
}

float LocalSave::GetFloat(std::string_view key, float defaultValue) {
    return engine::Store().GetFloat(key, defaultValue);
}
void LocalSave::SetFloat(std::string_view key, float value) {
    engine::Store().SetFloat(key, value);
}

std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::Store().GetString(key, defaultValue);
}
void LocalSave::SetString(std::string_view key, std::string_view value) {
    engine::Store().SetString(key, value);
}

bool LocalSave::GetBool(std::string_view key, bool defaultValue) {
    // The default becomes 1 or 0 first, so an absent key goes through the same comparison as a
    // stored one. A stored 2 reads as false, even when the default is true.
    return engine::Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}
void LocalSave::SetBool(std::string_view key, bool value) {
    engine::Store().SetInt(key, value ? 1 : 0);
}

bool LocalSave::HasKey(std::string_view key) {
    return engine::Store().HasKey(key);
}
void LocalSave::DeleteAll() {
    engine::Store().DeleteAll();
}
