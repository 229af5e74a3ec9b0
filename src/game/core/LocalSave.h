#pragma once
// The game's save facade: every fact of progress is one key of the process's key-value store,
// written the moment it changes (the store commits at the end of the frame). A getter returns its
// default when the key is absent. Booleans are the integers 1 and 0. Game thread only.

#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/EnumName.h"

class LocalSave {
  public:
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    // True exactly when the stored integer is 1; an absent key reads as 1 for true, 0 for false.
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static bool HasKey(std::string_view key);
    // Removes every entry (the test panel); objects already built keep their in-memory values.
    static void DeleteAll();

    // The key is the member name of the enumeration value ("BestScore").
    template <class E>
    requires std::is_enum_v<E>
    static int GetInt(E value, int defaultValue) {
        return GetInt(std::string_view(EnumName(value)), defaultValue);
    }
    template <class E>
    requires std::is_enum_v<E>
    static void SetInt(E value, int intValue) { SetInt(std::string_view(EnumName(value)), intValue); }
};
