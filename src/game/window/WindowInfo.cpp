/*
 * Fills a window's settings component from its template fields. The two enumerations go through
 * ReadEnum, which turns a member name into its value; the other settings are read straight into
 * their members.
 */
#include "game/window/WindowInfo.h"

#include <optional>
#include <string>

#include "engine/log/Log.h"

namespace {

// An enumeration field given as its member name; an unknown name keeps the default.
template <class E>
void ReadEnum(const engine::Fields& fields, std::string_view key, E& out) {
    std::string name;
    fields.Read(key, name);
    // Empty text keeps the default silently, while a name that matches no member, such as "Popup"
    // for windowType, keeps it with a warning.
    if (name.empty()) return;
    if (std::optional<E> value = EnumFromName<E>(name)) {
        out = *value;
    } else {
        engine::log::Warning("ui", "WindowInfo." + std::string(key) + ": unknown value \"" + name + "\"");
    }
}

}  // namespace

void WindowInfo::Load(WindowInfo& info, const engine::Fields& fields) {
    ReadEnum(fields, "windowType", info.windowType);
    ReadEnum(fields, "animType", info.animType);
    fields.Read("animTime", info.animTime);
    fields.Read("closeOnEmpty", info.closeOnEmpty);
    fields.Read("mask", info.mask);
    fields.Read("defaultPos", info.defaultPos);
    fields.Read("openPos", info.openPos);
    fields.Read("group", info.group);
}
