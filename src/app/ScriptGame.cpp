#include "app/ScriptGame.h"

#include <cmath>
#include <string>

#include "engine/res/Resources.h"
#include "game/data/BigNumber.h"
#include "game/economy/Currency.h"
#include "game/window/WindowMgr.h"

#include <filesystem>

namespace app {

script::GameQueries MakeGameQueries() {
    script::GameQueries queries;
    queries.windowOpen = [](std::string_view name) -> std::optional<bool> {
        // A window is a template "ui/Win_<name>"; any other name is a mistake in the script.
        std::error_code error;
        if (!std::filesystem::exists(engine::res::FullPath("ui/Win_" + std::string(name) + ".json"), error))
            return std::nullopt;
        return WindowMgr::Instance().IsOpen(name);
    };
    queries.money = [](int city) -> std::optional<double> {
        // Money is written to the store the moment it changes; read it as the game reads it back.
        const BigNumber gold(std::string(Currency::GOLD) + std::to_string(city), 0.0);
        return gold.Number() * std::pow(BigNumber::BalanceNum(), gold.Units());
    };
    return queries;
}

}  // namespace app
