#pragma once
// The main screen's window, open while the game state is Main. For now it is an empty full-screen
// window over the world (the state switch opens and closes it); its panels come with the main
// screen itself.

#include <string_view>

#include "game/ui/BaseWindowWrapper.h"

class MainWindow : public BaseWindowWrapper<MainWindow> {
  public:
    static constexpr std::string_view kTypeName = "MainWindow";
};
