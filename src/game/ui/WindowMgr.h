#pragma once
// The window manager's entry points as the game state switch calls them. There is no window
// framework yet: every call only logs what it would do, on channel "ui". The window framework
// replaces this file (and gives each window class its own name); the call sites stay.

#include <string_view>

#include "game/core/Payload.h"
#include "game/core/Singleton.h"

// The full-screen windows of the game states.
class LoadingWindow;
class MainWindow;
class BattleWindow;
class GameOverWindow;

// A window class's name, as its template "ui/Win_<name>" and the log know it.
template <class T>
struct WindowTypeName;
template <>
struct WindowTypeName<LoadingWindow> {
    static constexpr std::string_view value = "LoadingWindow";
};
template <>
struct WindowTypeName<MainWindow> {
    static constexpr std::string_view value = "MainWindow";
};
template <>
struct WindowTypeName<BattleWindow> {
    static constexpr std::string_view value = "BattleWindow";
};
template <>
struct WindowTypeName<GameOverWindow> {
    static constexpr std::string_view value = "GameOverWindow";
};

class WindowMgr : public Singleton<WindowMgr> {
  public:
    template <class T>
    void OpenWindow(const Payload& parms = {}) {
        OpenWindowNamed(WindowTypeName<T>::value, parms);
    }
    template <class T>
    void CloseWindow() {
        CloseWindowNamed(WindowTypeName<T>::value);
    }
    // Closes every open window whose group is `group`.
    void CloseGroupWindow(int group);

  private:
    friend class Singleton<WindowMgr>;
    WindowMgr() = default;
    void OpenWindowNamed(std::string_view name, const Payload& parms);
    void CloseWindowNamed(std::string_view name);
};
