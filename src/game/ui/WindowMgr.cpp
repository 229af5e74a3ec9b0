/*
 * Turns requests to open or close a window or a group into info lines; no window state changes,
 * and the parameters of an open are ignored.
 */
#include "game/ui/WindowMgr.h"

#include <string>

#include "engine/log/Log.h"

void WindowMgr::OpenWindowNamed(std::string_view name, const Payload&) {
    engine::log::Info("ui", "OpenWindow " + std::string(name) + " (no window framework yet)");
}

void WindowMgr::CloseWindowNamed(std::string_view name) {
    engine::log::Info("ui", "CloseWindow " + std::string(name) + " (no window framework yet)");
}

void WindowMgr::CloseGroupWindow(int group) {
    engine::log::Info("ui", "CloseGroupWindow " + std::to_string(group) + " (no window framework yet)");
}
